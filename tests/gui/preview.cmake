postrix_add_test(test_preview ${CMAKE_CURRENT_LIST_DIR}/test_preview.cpp ${CMAKE_CURRENT_LIST_DIR}/RunProfiles.h)
