postrix_add_test(test_bhswire ${CMAKE_CURRENT_LIST_DIR}/test_bhswire.cpp)
