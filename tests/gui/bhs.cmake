postrix_add_test(test_bhs ${CMAKE_CURRENT_LIST_DIR}/test_bhs.cpp)
# The mail decoding helper of the SMTP client's tests.
target_include_directories(test_bhs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../unit)
postrix_add_test(test_online_wired ${CMAKE_CURRENT_LIST_DIR}/test_online_wired.cpp)
target_include_directories(test_online_wired PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../unit)
