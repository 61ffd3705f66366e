postrix_add_test(test_enginecheck ${CMAKE_CURRENT_LIST_DIR}/test_enginecheck.cpp)
