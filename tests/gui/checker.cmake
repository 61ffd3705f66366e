postrix_add_test(test_enginechecker ${CMAKE_CURRENT_LIST_DIR}/test_enginechecker.cpp)
