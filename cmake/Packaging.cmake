# Install rules and CPack packages (scripts/package).
# Linux: a .deb with the program (its QML and translation table are compiled into it), the legal
# documents, a desktop entry and hicolor icons; its library dependencies are read from the
# program by dpkg-shlibdeps, the QML modules and plugins it loads at run time are named below.
# Windows: a ZIP of the deployed folder (cmake/WindowsDeploy.cmake) and an NSIS installer with a
# Start-menu shortcut.

# Installing (and so packaging) needs the program only, not the tests and benchmarks of `all`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(KAVRIN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
file(GLOB KAVRIN_LEGAL_DOCS ${PROJECT_SOURCE_DIR}/assets/legal/*.md)

if(WIN32)
    # The program and what windeployqt puts beside it are installed by kavrin_windows_deploy.
    install(FILES ${KAVRIN_LEGAL_DOCS} DESTINATION legal)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "KAVRIN 4K")
    set(CPACK_PACKAGE_EXECUTABLES KAVRIN4K "KAVRIN 4K") # the Start-menu shortcut
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_INSTALLED_ICON_NAME KAVRIN4K.exe)
    set(CPACK_NSIS_MUI_ICON ${KAVRIN_PACKAGING_DIR}/icons/kavrin4k.ico)
    set(CPACK_NSIS_MUI_UNIICON ${KAVRIN_PACKAGING_DIR}/icons/kavrin4k.ico)
    set(CPACK_NSIS_DISPLAY_NAME "KAVRIN 4K")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
else()
    include(GNUInstallDirs)
    install(TARGETS kavrin4k RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${KAVRIN_LEGAL_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${KAVRIN_PACKAGING_DIR}/kavrin4k.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 24 32 48 64 128 256 512)
        install(FILES ${KAVRIN_PACKAGING_DIR}/icons/kavrin4k-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kavrin4k.png)
    endforeach()

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION video)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Loaded at run time, so invisible to dpkg-shlibdeps: the QML modules the screens import, the
    # X11/Wayland platform plugins, the Secret Service that keeps passwords, and fonts for Arabic.
    string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
        qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
        qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
        qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qt-labs-platform
        qml6-module-qt-labs-folderlistmodel qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
        "gnome-keyring | kwalletmanager | keepassxc" "fonts-noto-core | fonts-dejavu-core")
endif()

set(CPACK_PACKAGE_NAME kavrin4k)
set(CPACK_PACKAGE_VENDOR "Kavrin")
set(CPACK_PACKAGE_CONTACT "KAVRIN 4K support <support@kavrin4k.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IPTV player for the playlists of your own provider")
set(CPACK_PACKAGE_DESCRIPTION "KAVRIN 4K plays live TV, films and series from your own provider's Xtream Codes account, M3U playlist and XMLTV guide, with catch-up, favorites, a parental PIN and four languages. It provides no content of its own.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KAVRIN_WEBSITE_URL}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "kavrin4k-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
include(CPack)
