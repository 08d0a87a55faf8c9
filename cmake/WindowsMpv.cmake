# libmpv on Windows. vcpkg has no libmpv: take the mpv-dev package (headers, libmpv-2.dll and an
# import library made from it, see README.md) and either describe it in an mpv.pc that pkg-config
# finds, or point MPV_INCLUDEDIR (the folder holding mpv/client.h) and MPV_LIBDIR (the folder
# holding mpv.lib and libmpv-2.dll) at it. Either way the result is the target PkgConfig::MPV,
# as on Linux, and MPV_RUNTIME_DLL names the DLL to ship beside the program.

set(MPV_INCLUDEDIR "" CACHE PATH "Folder holding mpv/client.h (instead of pkg-config)")
set(MPV_LIBDIR "" CACHE PATH "Folder holding the mpv import library and libmpv-2.dll")

if(NOT MPV_INCLUDEDIR)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(MPV QUIET IMPORTED_TARGET mpv)
    endif()
endif()

if(NOT TARGET PkgConfig::MPV)
    find_path(MPV_HEADER_DIR mpv/client.h HINTS "${MPV_INCLUDEDIR}" "${MPV_LIBDIR}/include" REQUIRED)
    find_library(MPV_IMPORT_LIBRARY NAMES mpv libmpv libmpv.dll HINTS "${MPV_LIBDIR}" REQUIRED)
    add_library(PkgConfig::MPV UNKNOWN IMPORTED)
    set_target_properties(PkgConfig::MPV PROPERTIES
        IMPORTED_LOCATION "${MPV_IMPORT_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${MPV_HEADER_DIR}")
    get_filename_component(MPV_LIBDIR "${MPV_IMPORT_LIBRARY}" DIRECTORY)
endif()

# Linking needs only the import library; running needs the DLL, found beside it or in bin/.
find_file(MPV_RUNTIME_DLL NAMES libmpv-2.dll mpv-2.dll libmpv-1.dll mpv-1.dll
    HINTS "${MPV_LIBDIR}" "${MPV_LIBDIR}/../bin" ${MPV_LIBRARY_DIRS} "${MPV_PREFIX}/bin")
if(NOT MPV_RUNTIME_DLL)
    message(WARNING "libmpv-2.dll was not found: set MPV_RUNTIME_DLL, or copy it beside KAVRIN4K.exe")
endif()
