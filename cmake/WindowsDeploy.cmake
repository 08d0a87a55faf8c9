# Windows deployment: after every build, and on install, windeployqt copies the Qt libraries,
# plugins, translations and QML modules the program needs beside it, and libmpv-2.dll is
# copied there too. The DLLs of the other vcpkg libraries (OpenSSL, zlib, QtKeychain, QCoro)
# are copied by vcpkg itself (VCPKG_APPLOCAL_DEPS; X_VCPKG_APPLOCAL_DEPS_INSTALL on install).

function(kavrin_windows_deploy target)
    if(TARGET Qt6::windeployqt)
        set(windeployqt "$<TARGET_FILE:Qt6::windeployqt>")
    else()
        find_program(KAVRIN_WINDEPLOYQT windeployqt
            HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/tools/Qt6/bin" REQUIRED)
        set(windeployqt "${KAVRIN_WINDEPLOYQT}")
    endif()
    # The QML module is compiled into the program; windeployqt reads its imports from the sources.
    set(qmldir "${PROJECT_SOURCE_DIR}/src/ui/qml")

    set(copy_mpv "")
    if(MPV_RUNTIME_DLL)
        set(copy_mpv COMMAND ${CMAKE_COMMAND} -E copy_if_different "${MPV_RUNTIME_DLL}" "$<TARGET_FILE_DIR:${target}>")
    endif()
    add_custom_target(${target}_deploy ALL
        COMMAND "${windeployqt}" --qmldir "${qmldir}" "$<TARGET_FILE:${target}>"
        ${copy_mpv}
        DEPENDS ${target}
        COMMENT "Deploying Qt and libmpv beside ${target}"
        VERBATIM)

    install(TARGETS ${target} RUNTIME DESTINATION .)
    if(MPV_RUNTIME_DLL)
        install(FILES "${MPV_RUNTIME_DLL}" DESTINATION .)
    endif()
    install(CODE "execute_process(COMMAND \"${windeployqt}\" --qmldir \"${qmldir}\"
        \"\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${target}>\" COMMAND_ERROR_IS_FATAL ANY)")
endfunction()
