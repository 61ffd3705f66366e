# Installing Postrix as a desktop program and packaging it for Debian.
#
#   bin/postrix
#   share/postrix/{help,defaults,reports}/   the data that comes with the program
#   share/applications/, share/metainfo/     menu entry and AppStream metadata
#   share/icons/hicolor/*/apps/postrix.*     the icon, scalable and 16..256 px
#
# The PNG icons are rendered from the one SVG at build time, so they never
# drift from it; the same PNGs are compiled into the program as its window icon.
include(GNUInstallDirs)

set(POSTRIX_APP_ID com.vantorel.postrix)
set(POSTRIX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(POSTRIX_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/postrix.svg)
set(POSTRIX_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(postrix_icon_pngs)
foreach(size IN LISTS POSTRIX_ICON_SIZES)
    set(png ${POSTRIX_ICON_DIR}/postrix-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${POSTRIX_ICON_DIR}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png} ${POSTRIX_ICON_SVG}
        DEPENDS ${POSTRIX_ICON_SVG}
        COMMENT "Rendering the ${size} px icon" VERBATIM)
    list(APPEND postrix_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME postrix.png)
endforeach()
qt_add_resources(postrix_ui postrix_icons PREFIX /icons BASE ${POSTRIX_ICON_DIR} FILES ${postrix_icon_pngs})

# Where the program looks for its shipped data: next to an installed
# executable, or in the source tree when it runs from this build folder.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/model/HelpFile.cpp PROPERTIES COMPILE_DEFINITIONS
    "POSTRIX_BUILD_DIR=\"${CMAKE_BINARY_DIR}\";POSTRIX_SOURCE_DATA_DIR=\"${CMAKE_SOURCE_DIR}/resources/\";POSTRIX_INSTALL_DATA_SUBDIR=\"${CMAKE_INSTALL_DATADIR}/postrix/\"")

install(TARGETS postrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB postrix_help_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*.html
     ${CMAKE_SOURCE_DIR}/resources/help/*.png)
install(FILES ${postrix_help_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/postrix/help)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/defaults ${CMAKE_SOURCE_DIR}/resources/reports
        DESTINATION ${CMAKE_INSTALL_DATADIR}/postrix)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${POSTRIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${POSTRIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${POSTRIX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cpack -G DEB (or scripts/package): the library dependencies come from
# dpkg-shlibdeps, so they follow whatever the program links against.
set(CPACK_PACKAGE_NAME postrix)
set(CPACK_PACKAGE_VENDOR Vantorel)
set(CPACK_PACKAGE_CONTACT "Vantorel <support@vantorel.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Submit your software to many download sites in one run")
set(CPACK_PACKAGE_DESCRIPTION
    "Postrix submits a shareware or freeware application to many software download sites in one run, by HTTP form, e-mail with attachments and FTP upload, and leaves HTML reports of every submission.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.vantorel.com/postrix/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# QDesktopServices opens the guide, web pages and reports through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
