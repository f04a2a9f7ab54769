# SPDX-License-Identifier: MIT
# Cross-builds the core and the command line for 64-bit Windows with Debian's MinGW-w64 (packages
# g++-mingw-w64-x86-64-posix and mingw-w64-tools): the posix thread model, which std::thread and the
# tests' GoogleTest want. Test programs run under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DIGITSTRIP_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DIGITSTRIP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DIGITSTRIP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DIGITSTRIP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DIGITSTRIP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package alone installs its loader outside PATH.
find_program(DIGITSTRIP_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DIGITSTRIP_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DIGITSTRIP_WINE})
endif()
