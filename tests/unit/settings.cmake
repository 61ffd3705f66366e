postrix_add_test(test_settings ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp)
