postrix_add_test(test_run ${CMAKE_CURRENT_LIST_DIR}/test_run.cpp)
postrix_add_test(test_concurrentrun ${CMAKE_CURRENT_LIST_DIR}/test_concurrentrun.cpp)
