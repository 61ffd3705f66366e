# Script testing, the engine checker with its mass change, and the default
# scripts: plain logic in the core library, the forms in the UI library.
target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EngineCheck.h
    ${CMAKE_CURRENT_LIST_DIR}/EngineCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DefaultScripts.h
    ${CMAKE_CURRENT_LIST_DIR}/DefaultScripts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../resources/defaults.qrc)
target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TScriptCheckFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TScriptCheckFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEngineCheckFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TEngineCheckFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TMassChangeFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TMassChangeFrm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDefaultScriptFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/TDefaultScriptFrm.cpp)
