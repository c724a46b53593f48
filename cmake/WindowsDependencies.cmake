# The Windows build's dependencies (cmake/toolchain-mingw64.cmake, scripts/build-windows): the same
# targets as cmake/Dependencies.cmake, from the MinGW tree (zlib) and from what scripts/build-windows
# built from Debian's sources into build-windows/deps/prefix (libcurl with Schannel, RE2,
# GoogleTest). Everything is linked statically: vg-cli.exe is one file that runs from an empty
# folder.
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(ZLIB_INCLUDE_DIR zlib.h REQUIRED)
add_library(vg_zlib INTERFACE)
target_include_directories(vg_zlib INTERFACE ${ZLIB_INCLUDE_DIR})
target_link_libraries(vg_zlib INTERFACE ${ZLIB_STATIC})
# The build tool that embeds the catalogues runs on this machine, so it links the machine's own
# zlib; ZLIB::ZLIB names the MinGW one here only for targets that run on Windows.
if(NOT TARGET ZLIB::ZLIB)
  add_library(ZLIB::ZLIB ALIAS vg_zlib)
endif()

find_package(re2 CONFIG REQUIRED)
add_library(vg_re2 INTERFACE)
target_link_libraries(vg_re2 INTERFACE re2::re2 Threads::Threads)

# libcurl is linked in on Windows (there is no system copy to load): its headers and the library
# with the Windows libraries it uses (Schannel, sockets, certificates), for whichever layer calls it.
find_package(CURL CONFIG REQUIRED)
add_library(vg_curl_headers INTERFACE)
target_link_libraries(vg_curl_headers INTERFACE CURL::libcurl)
add_library(vg_curl INTERFACE)
target_link_libraries(vg_curl INTERFACE CURL::libcurl)
