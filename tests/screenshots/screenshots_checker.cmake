# The screens of the engine checker, the script test and the default script
# editor (sorted after screenshots.cmake, which creates the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CheckerScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/CheckerScreens.cpp)
