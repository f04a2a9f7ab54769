# What `cmake --install` puts where, and the Debian package cpack makes of it. Only the programs, their
# data and the CMake package that runs the command line: the static libraries, tests, benchmarks and
# fuzz targets stay in the build tree.
include(GNUInstallDirs)

install(TARGETS digitstrip-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(DIGITSTRIP_MAN_PAGE)
    install(FILES "${DIGITSTRIP_MAN_PAGE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
    cmake/digitstrip_add_font.cmake DESTINATION ${DIGITSTRIP_CMAKE_DIR})

# The desktop file, icon and metainfo describe the window, so they come with it.
if(DIGITSTRIP_APP)
    install(TARGETS digitstrip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES data/${DIGITSTRIP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/${DIGITSTRIP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # Named as the desktop file's Icon= says.
    install(FILES data/digitstrip.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# cpack -G DEB in a release build: digitstrip_VERSION_ARCH.deb, its dependencies found by dpkg-shlibdeps.
set(DIGITSTRIP_PACKAGE_MAINTAINER "digitstrip developers" CACHE STRING
    "The Maintainer field of the Debian package (\"Name <address>\")")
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
if(DIGITSTRIP_APP)
    # Loaded by Qt at run time, where dpkg-shlibdeps cannot see them: the SVG icon engine (the window's
    # icon). The X11 platform plugin comes with libqt6gui6 itself.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
endif()
include(CPack)
