target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SiteSelection.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteSelection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunOutcomes.h
    ${CMAKE_CURRENT_LIST_DIR}/RunOutcomes.cpp)
target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SitesPage.h
    ${CMAKE_CURRENT_LIST_DIR}/SitesPage.cpp)
