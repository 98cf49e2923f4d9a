# The Debian package: `cmake --build build --target package` writes
# merovix_VERSION_amd64.deb into the build folder. The program goes to /usr/bin, its
# menu entry, icons, AppStream metadata and manual page to their places under /usr/share,
# the database script to /usr/share/merovix.
set(dist ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS merovix RUNTIME DESTINATION bin)
install(FILES ${dist}/merovix.desktop DESTINATION share/applications)
install(FILES ${dist}/merovix.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${dist}/icons/merovix-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME merovix.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/db/schema.sql DESTINATION share/merovix)

# Files that carry the version, and the compressed ones Debian's policy asks for.
configure_file(${dist}/br.com.merovix.Merovix.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/br.com.merovix.Merovix.metainfo.xml
               @ONLY)
configure_file(${dist}/merovix.1.in ${CMAKE_BINARY_DIR}/dist/merovix.1 @ONLY)
configure_file(${dist}/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/br.com.merovix.Merovix.metainfo.xml DESTINATION share/metainfo)
foreach(file merovix.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${file}.gz
                     COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/dist/${file} > ${CMAKE_BINARY_DIR}/dist/${file}.gz
                     DEPENDS ${CMAKE_BINARY_DIR}/dist/${file})
endforeach()
add_custom_target(dist_files ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/merovix.1.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/merovix.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz ${dist}/copyright DESTINATION share/doc/merovix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merovix)
set(CPACK_PACKAGE_VENDOR "Merovix Sistemas Ltda.")
set(CPACK_PACKAGE_CONTACT "Merovix Sistemas Ltda. <contato@merovix.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "commercial system for small manufacturers")
set(CPACK_PACKAGE_DESCRIPTION
    "Merovix keeps a small manufacturer's customers, suppliers, products and stock,\n"
    "enters sales and purchase orders and invoices with their taxes, prints invoices\n"
    "on the firm's own form, prints management reports and backs its database up.\n"
    "It works on a local Firebird database file or on a Firebird server.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.merovix.com.br")
# The libraries the program links come from dpkg-shlibdeps. Listed by hand: what it loads
# at run time (the embedded Firebird engine, Qt's platform plugins, the fonts the print
# models measure with, xdg-utils for mail and links, xmlsec's OpenSSL engine) and the
# electronic invoice's libraries (XML, signature, TLS, web services), which shlibdeps
# finds as well wherever the program links them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, qt6-qpa-plugins, fonts-liberation, xdg-utils, libxml2, libxmlsec1, libxmlsec1-openssl, libssl3, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, firebird3.0-utils")
include(CPack)
