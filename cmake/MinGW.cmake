# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers, the POSIX thread model
# (std::thread and std::mutex need it). ZYZY_MINGW_PREFIX names the folder of the libraries
# tools/build-mingw-libs.sh builds (SDL2, libpng, zlib); only it is searched for them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZYZY_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZYZY_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZYZY_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${ZYZY_MINGW_HOST}-windres)
set(CMAKE_AR ${ZYZY_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZYZY_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{ZYZY_MINGW_PREFIX} AND NOT ZYZY_MINGW_PREFIX)
  set(ZYZY_MINGW_PREFIX $ENV{ZYZY_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${ZYZY_MINGW_HOST} ${ZYZY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
