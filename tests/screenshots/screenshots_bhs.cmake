# The screens of the BHS account dialogs and the contribution (sorted after
# screenshots.cmake, which creates the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BhsScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/BhsScreens.cpp)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/BhsScreens.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             POSTRIX_TEST_SERVERS="${CMAKE_CURRENT_SOURCE_DIR}/tests/servers")
