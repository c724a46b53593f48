# Cross build for Linux on arm64 (aarch64) with Debian's cross compiler, against Debian's own arm64
# packages of the libraries (multiarch: headers in /usr/include, libraries and pkg-config files in
# /usr/lib/aarch64-linux-gnu). scripts/build-arm64 uses it for build-arm64/.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Found by their triplet names, so the host's binutils never touch a target object (stripping
# included).
set(CMAKE_AR aarch64-linux-gnu-ar CACHE FILEPATH "")
set(CMAKE_RANLIB aarch64-linux-gnu-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP aarch64-linux-gnu-strip CACHE FILEPATH "")
set(CMAKE_OBJCOPY aarch64-linux-gnu-objcopy CACHE FILEPATH "")
set(CMAKE_OBJDUMP aarch64-linux-gnu-objdump CACHE FILEPATH "")

# Libraries and headers only from the target's directories: the cross compiler's own tree and the
# multiarch one. Programs (pkg-config, the host's tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs run here under qemu-user, with the loader and runtime libraries of Debian's arm64
# packages in their multiarch places. Not with the cross compiler's tree as qemu's prefix (-L):
# there, qemu 7.2 leaves the child of every fork hanging.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
