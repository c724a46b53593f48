# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 (the posix thread model, for
# std::thread and std::mutex). scripts/build-windows passes it for the dependencies and vg-cli.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VG_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree and from what scripts/build-windows built into
# build-windows/deps/prefix, never from the build machine; programs the build runs do.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VG_MINGW_TRIPLE})
if(DEFINED ENV{VG_WINDOWS_DEPS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{VG_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built here run under Wine.
find_program(VG_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VG_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VG_WINE})
endif()
