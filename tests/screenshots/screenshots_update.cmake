# The screens of the data file update (sorted after screenshots.cmake, which
# creates the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UpdateScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/UpdateScreens.cpp)
