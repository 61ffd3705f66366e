# The data file update: its plain steps in the core, its dialog in the UI.
target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DataUpdate.h
    ${CMAKE_CURRENT_LIST_DIR}/DataUpdate.cpp)
target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Tgeteng.h
    ${CMAKE_CURRENT_LIST_DIR}/Tgeteng.cpp)
