# The screens of the Preview Submission dialog (sorted after screenshots.cmake,
# which creates the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PreviewScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/PreviewScreens.cpp)
