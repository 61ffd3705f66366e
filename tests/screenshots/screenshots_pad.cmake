# The summary of a PAD import (sorted after screenshots.cmake, which creates
# the library).
target_sources(postrix_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PadScreens.h
    ${CMAKE_CURRENT_LIST_DIR}/PadScreens.cpp)
