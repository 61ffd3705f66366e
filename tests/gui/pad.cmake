postrix_add_test(test_pad_import ${CMAKE_CURRENT_LIST_DIR}/test_pad_import.cpp)
