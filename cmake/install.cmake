# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the Debian package cpack makes of it. Only the programs, their
# data and the CMake package that runs the command line: the static libraries, tests, benchmarks and
# fuzz targets stay in the build tree.
include(GNUInstallDirs)

install(TARGETS digitstrip-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# cpack -G DEB: the Maintainer field, and the signature of the package's changelog.
set(DIGITSTRIP_PACKAGE_MAINTAINER "digitstrip developers" CACHE STRING
    "The Maintainer field of the Debian package (\"Name <address>\")")
# The day this version was made, as the changelog dates it: change it with the version in project().
set(DIGITSTRIP_RELEASE_DATE "Thu, 17 Dec 2026 00:00:00 +0000")

# Beside the programs (not on Windows, which has no manual pages and keeps no share/doc): the manual
# pages, the licence and the changelog under share/doc/digitstrip, named and compressed as Debian has
# them, so that `cmake --install` and the package put the same files in the same places.
if(NOT WIN32)
    find_program(DIGITSTRIP_GZIP gzip REQUIRED)
    set(compressed)
    # Compresses INPUT into the build tree's file NAME.gz at build time and adds it to `compressed`.
    function(digitstrip_compress input name)
        set(output "${PROJECT_BINARY_DIR}/compressed/${name}.gz")
        add_custom_command(OUTPUT "${output}"
            COMMAND "${CMAKE_COMMAND}" -DGZIP=${DIGITSTRIP_GZIP} -DINPUT=${input} -DOUTPUT=${output}
                    -P "${PROJECT_SOURCE_DIR}/cmake/gzip.cmake"
            DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/gzip.cmake"
            COMMENT "Compressing ${name}"
            VERBATIM)
        set(compressed ${compressed} "${output}" PARENT_SCOPE)
    endfunction()

    digitstrip_compress("${DIGITSTRIP_MAN_PAGE}" digitstrip-cli.1)
    install(FILES "${PROJECT_BINARY_DIR}/compressed/digitstrip-cli.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    if(DIGITSTRIP_APP)
        digitstrip_compress("${PROJECT_SOURCE_DIR}/data/digitstrip.1" digitstrip.1)
        install(FILES "${PROJECT_BINARY_DIR}/compressed/digitstrip.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()

    # The licence in Debian's machine-readable form, made from LICENSE so that the two say the same: its
    # copyright line, and the permission and disclaimer below it as the Expat licence's text.
    file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
    set(copyright "${CMAKE_MATCH_1}")
    string(FIND "${licence}" "Permission is hereby granted" start)
    string(SUBSTRING "${licence}" ${start} -1 terms)
    string(STRIP "${terms}" terms)
    string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REGEX REPLACE "\n" "\n " terms "${terms}")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/copyright" CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: digitstrip

Files: *
Copyright: ${copyright}
License: Expat
 ${terms}
]=])
    install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # The changelog: one entry, this version's. The package is made from this tree itself, with no
    # Debian revision of its own (a native package), so Debian names it changelog.gz.
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/changelog" CONTENT [=[
digitstrip (${PROJECT_VERSION}) unstable; urgency=medium

  * digitstrip ${PROJECT_VERSION}.

 -- ${DIGITSTRIP_PACKAGE_MAINTAINER}  ${DIGITSTRIP_RELEASE_DATE}
]=])
    digitstrip_compress("${PROJECT_BINARY_DIR}/changelog" changelog)
    install(FILES "${PROJECT_BINARY_DIR}/compressed/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})

    add_custom_target(digitstrip-compressed ALL DEPENDS ${compressed})
    # The command line's manual page is written in src/cli: the Makefile generators need the order told.
    add_dependencies(digitstrip-compressed digitstrip-cli-man)
endif()

# find_package(digitstrip) for firmware projects: the program as digitstrip::cli and
# digitstrip_add_font(). Architecture-independent: it only runs the installed digitstrip-cli.
include(CMakePackageConfigHelpers)
set(DIGITSTRIP_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/digitstrip)
configure_package_config_file(cmake/digitstripConfig.cmake.in "${PROJECT_BINARY_DIR}/digitstripConfig.cmake"
    INSTALL_DESTINATION ${DIGITSTRIP_CMAKE_DIR} PATH_VARS CMAKE_INSTALL_BINDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/digitstripConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES "${PROJECT_BINARY_DIR}/digitstripConfig.cmake" "${PROJECT_BINARY_DIR}/digitstripConfigVersion.cmake"
    cmake/digitstrip_add_font.cmake cmake/digitstrip_formats.cmake DESTINATION ${DIGITSTRIP_CMAKE_DIR})

# The desktop file, icon and metainfo describe the window, so they come with it.
if(DIGITSTRIP_APP)
    install(TARGETS digitstrip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES data/${DIGITSTRIP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/${DIGITSTRIP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # Named as the desktop file's Icon= says.
    install(FILES data/digitstrip.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# cpack -G DEB in a release build: digitstrip_VERSION_ARCH.deb, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME digitstrip)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "font digits as one-bit bitmaps for monochrome displays")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "digitstrip turns the digits 0-9 of any font into bitmaps for monochrome LCD and"
    "OLED displays: one-bit BMP cells of 18 x 32 pixels, or 8 x 72 page strips in"
    "which every row is one byte holding eight vertical pixels of one glyph column,"
    "the memory layout of page-addressed display controllers. It also turns a strip"
    "back into its digit."
    ""
    "The window shows the ten digits and lets you nudge them pixel by pixel;"
    "digitstrip-cli writes the same files, and C source, from build scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIGITSTRIP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, where dpkg-shlibdeps cannot see them: librsvg, which reads SVG pictures, and with
# the window Qt's SVG icon engine (the window's icon; the X11 platform plugin comes with libqt6gui6 itself).
set(CPACK_DEBIAN_PACKAGE_DEPENDS librsvg2-2)
if(DIGITSTRIP_APP)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-2, libqt6svg6")
endif()
include(CPack)
