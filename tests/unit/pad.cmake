postrix_add_test(test_pad ${CMAKE_CURRENT_LIST_DIR}/test_pad.cpp)
