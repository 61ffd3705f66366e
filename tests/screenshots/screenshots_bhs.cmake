# The screens of the BHS account dialogs and the contribution (sorted after
# screenshots.cmake, which creates the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BhsScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/BhsScreens.cpp)
