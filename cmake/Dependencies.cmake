# Every dependency is a Debian package installed by scripts/bootstrap.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
# A program whose VG_STATIC_ZLIB property is true links zlib's archive instead of the shared
# object (every other one, the tests included, keeps the shared object).
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
add_library(vg_zlib INTERFACE)
target_include_directories(vg_zlib INTERFACE ${ZLIB_INCLUDE_DIRS})
target_link_libraries(vg_zlib INTERFACE
  $<IF:$<BOOL:$<TARGET_PROPERTY:VG_STATIC_ZLIB>>,${ZLIB_STATIC},ZLIB::ZLIB>)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
# RE2 is linked statically: its shared object alone doubles the start-up time.
find_library(RE2_STATIC NAMES libre2.a REQUIRED)
pkg_check_modules(RE2_PC REQUIRED re2)
add_library(vg_re2 INTERFACE)
target_include_directories(vg_re2 INTERFACE ${RE2_PC_INCLUDE_DIRS})
target_link_libraries(vg_re2 INTERFACE ${RE2_STATIC} Threads::Threads)
# libcurl's headers only: the library itself is loaded on first use by the transport.
find_path(CURL_INCLUDE_DIR curl/curl.h REQUIRED)
add_library(vg_curl_headers INTERFACE)
target_include_directories(vg_curl_headers INTERFACE ${CURL_INCLUDE_DIR})
