# The program as a desktop program: its shipped guide, the install into a
# temporary prefix, the installed program's first start, the Debian package.
string(JOIN " " postrix_icon_size_text ${POSTRIX_ICON_SIZES})
postrix_add_test(test_install ${CMAKE_CURRENT_LIST_DIR}/test_install.cpp)
add_dependencies(test_install postrix)
target_compile_definitions(test_install PRIVATE
    POSTRIX_BUILD_TREE="${CMAKE_BINARY_DIR}"
    POSTRIX_APP_ID="${POSTRIX_APP_ID}"
    POSTRIX_ICON_SIZES="${postrix_icon_size_text}")
