target_sources(postrix_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FtpPath.h
    ${CMAKE_CURRENT_LIST_DIR}/FtpPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TftpForm1.h
    ${CMAKE_CURRENT_LIST_DIR}/TftpForm1.cpp)
target_sources(postrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FtpSubmission.h
    ${CMAKE_CURRENT_LIST_DIR}/FtpSubmission.cpp)
