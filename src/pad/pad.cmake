# PAD files: reading, writing and mapping to the profiles in the core; the
# import summary and the File menu actions with the forms.
target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PadDocument.h
    ${CMAKE_CURRENT_LIST_DIR}/PadDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PadMapping.h
    ${CMAKE_CURRENT_LIST_DIR}/PadMapping.cpp)
target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TPadImportFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TPadImportFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PadActions.h
    ${CMAKE_CURRENT_LIST_DIR}/PadActions.cpp)
