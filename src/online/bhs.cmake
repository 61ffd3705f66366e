# The BHS account dialogs and the engine contribution: the wire formats and
# the mail in the core, the dialogs in the UI.
target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BhsWire.h
    ${CMAKE_CURRENT_LIST_DIR}/BhsWire.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Contribution.h
    ${CMAKE_CURRENT_LIST_DIR}/Contribution.cpp)
target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TBHSFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TBHSFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TBHSNewAccountFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TBHSNewAccountFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TContributeFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TContributeFrm.cpp)
