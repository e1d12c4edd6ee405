# Installs the program with its desktop entry, icons, AppStream metadata and
# manual page, for every user of the machine or for one:
#   cmake --install build --prefix /usr/local     (as root)
#   cmake --install build --prefix ~/.local
# The Debian package (scripts/package.sh) installs the same files under /usr.
#
# An installed program keeps each user's settings in that user's configuration
# folder (core/settingsplace.h), so the install folder need not be writable.
#
# Every rule belongs to the component "ozmel", so the tests can install with
# --component ozmel: that writes install_manifest_ozmel.txt and leaves alone the
# install_manifest.txt of the user's own install, which the uninstall reads.

include(GNUInstallDirs)

# The files that carry the maintainer identity and the version (CMakeLists.txt).
configure_file(${PROJECT_SOURCE_DIR}/desktop/${OZMEL_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/${OZMEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)

install(TARGETS ozmel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ozmel)

# The desktop entry names the executable by its full path, which only the
# install knows: KWin lends its screenshot service (the entry's
# X-KDE-DBUS-Restricted-Interfaces) only to a program whose entry names the file
# that runs. Every Exec line, the main one and the pick action's, starts the
# same file, with or without options.
install(CODE "
    file(READ \"${PROJECT_SOURCE_DIR}/desktop/${OZMEL_APP_ID}.desktop\" entry)
    string(REPLACE \"\nExec=ozmel\" \"\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ozmel\"
        entry \"\${entry}\")
    file(WRITE \"${CMAKE_BINARY_DIR}/installed/${OZMEL_APP_ID}.desktop\" \"\${entry}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
        TYPE FILE FILES \"${CMAKE_BINARY_DIR}/installed/${OZMEL_APP_ID}.desktop\")
    " COMPONENT ozmel)
install(FILES ${CMAKE_BINARY_DIR}/${OZMEL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ozmel)

# The 32-pixel icon is the one the window itself uses, hence its plain name.
foreach(size 16 32 48 64 128 256)
    if(size EQUAL 32)
        set(picture icon.png)
    else()
        set(picture icon-${size}.png)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/images/${picture}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ozmel.png COMPONENT ozmel)
endforeach()

# The manual page and the changelog go compressed, without a time stamp in the
# gzip header, so that two builds of one version give the same files. They are
# made with the program, so that building only the program is enough to install.
set(ozmel_compressed)
foreach(pair "${PROJECT_SOURCE_DIR}/packaging/ozmel.1|ozmel.1.gz"
        "${CMAKE_BINARY_DIR}/changelog|changelog.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 output)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${output}
        COMMAND sh -c "gzip -9nc \"$0\" >\"$1\"" ${source} ${CMAKE_BINARY_DIR}/${output}
        DEPENDS ${source} VERBATIM)
    list(APPEND ozmel_compressed ${CMAKE_BINARY_DIR}/${output})
endforeach()
add_custom_target(ozmel_compressed_docs DEPENDS ${ozmel_compressed})
add_dependencies(ozmel ozmel_compressed_docs)

install(FILES ${CMAKE_BINARY_DIR}/ozmel.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ozmel)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ozmel)

# The manual, which the help command opens: beside the executable in the build
# tree, and in the program's own data folder once installed, where a package
# keeps what it needs to work (share/doc may be stripped by minimal installs).
file(GLOB_RECURSE ozmel_manual_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/*)
set(ozmel_manual_stamp ${CMAKE_CURRENT_BINARY_DIR}/manual.stamp)
add_custom_command(OUTPUT ${ozmel_manual_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:ozmel>/manual
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/manual
        $<TARGET_FILE_DIR:ozmel>/manual
    COMMAND ${CMAKE_COMMAND} -E touch ${ozmel_manual_stamp}
    DEPENDS ${ozmel_manual_files}
    COMMENT "Copying the manual beside the executable")
add_custom_target(ozmel_manual ALL DEPENDS ${ozmel_manual_stamp})
add_dependencies(ozmel ozmel_manual)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ozmel COMPONENT ozmel)

# The package's lintian overrides, each with its reason; only an install into
# /usr, the package's, is where lintian looks.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ozmel COMPONENT ozmel)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
