# Installs the program for one user with its desktop entry, icons and AppStream
# metadata:  cmake --install build --prefix ~/.local
#
# Only a prefix the user can write to is supported: the settings file lies
# beside the executable and is rewritten at every close, so <prefix>/bin must
# stay writable for the user who runs the program.
#
# Every rule belongs to the component "ozmel", so the tests can install with
# --component ozmel: that writes install_manifest_ozmel.txt and leaves alone the
# install_manifest.txt of the user's own install, which the uninstall reads.

include(GNUInstallDirs)

# The application id: the names of the desktop entry and the metadata, and the
# desktop file name the program announces on its windows (Application).
set(OZMEL_APP_ID org.ozmel.Ozmel)

install(TARGETS ozmel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ozmel)

install(FILES ${PROJECT_SOURCE_DIR}/desktop/${OZMEL_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ozmel)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${OZMEL_APP_ID}.metainfo.xml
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
