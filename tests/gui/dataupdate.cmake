postrix_add_test(test_dataupdate ${CMAKE_CURRENT_LIST_DIR}/test_dataupdate.cpp)
