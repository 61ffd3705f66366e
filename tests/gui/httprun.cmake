postrix_add_test(test_httprun ${CMAKE_CURRENT_LIST_DIR}/test_httprun.cpp ${CMAKE_CURRENT_LIST_DIR}/RunProfiles.h)
