# The unit suite of the Windows build, run under Wine (scripts/test-windows). The programs that
# drive processes, a pseudo-terminal or the HTTPS test server run on Linux only (tests/e2e,
# tests/journeys, tests/faults, tests/tools and any test that includes a POSIX header or that
# support, or calls the C library's POSIX time functions); the Windows pass covers that ground with vg-cli.exe itself against the Linux simulator.
# Tests named *_windows_test.cpp are built here only; *_posix_test.cpp only on Linux.
find_package(GTest CONFIG REQUIRED)

set(linux_only_dirs e2e journeys faults tools layers)
set(linux_only_include
    "#include [<\"](unistd|pty|termios|poll|fcntl|signal|dlfcn|pwd|spawn|sys/[a-z_]+|netinet/[a-z_]+|support/(http_server|process|sim_process|session))\\.h")
# The C library's POSIX time calls, which the time zone tests compare against (zones named by TZ).
set(linux_only_call "[^a-z_](timegm|localtime_r|gmtime_r|tm_gmtoff)[^a-z_]")

add_library(vg_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp)
target_include_directories(vg_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vg_test_support PUBLIC vg_plugin GTest::gtest GTest::gmock Threads::Threads)
target_compile_definitions(vg_test_support PUBLIC
  VG_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" VG_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
# The tests set variables with the POSIX calls; the C runtime names them differently.
target_compile_options(vg_test_support PUBLIC -include ${CMAKE_CURRENT_SOURCE_DIR}/support/windows_env.hpp)
target_compile_options(vg_test_support PRIVATE -O0)
vg_warnings(vg_test_support)

file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
set(groups)
foreach(src ${test_srcs})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
  string(REGEX MATCH "^[^/]+" top ${rel})
  if(top IN_LIST linux_only_dirs OR src MATCHES "_posix_test\\.cpp$")
    continue()
  endif()
  # The test's own text and that of the test headers beside it or in tests/ that it includes.
  file(READ ${src} text)
  get_filename_component(dir ${src} DIRECTORY)
  string(REGEX MATCHALL "#include \"[^\"]+\\.hpp\"" includes "${text}")
  foreach(inc ${includes})
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" inc "${inc}")
    foreach(candidate ${dir}/${inc} ${CMAKE_CURRENT_SOURCE_DIR}/${inc})
      if(EXISTS ${candidate})
        file(READ ${candidate} header)
        string(APPEND text "${header}")
        break()
      endif()
    endforeach()
  endforeach()
  if(text MATCHES "${linux_only_include}" OR text MATCHES "${linux_only_call}")
    continue()
  endif()
  get_filename_component(dir ${rel} DIRECTORY)
  string(REPLACE "/" "_" group ${dir})
  list(APPEND groups ${group})
  list(APPEND srcs_${group} ${src})
endforeach()
list(REMOVE_DUPLICATES groups)
foreach(group ${groups})
  set(exe test_${group})
  add_executable(${exe} ${srcs_${group}})
  target_link_libraries(${exe} PRIVATE vg_test_support GTest::gtest_main)
  target_link_options(${exe} PRIVATE -static)
  # As on Linux, the tests' own code compiles unoptimised; the code under test keeps its flags.
  target_compile_options(${exe} PRIVATE -O0)
  vg_warnings(${exe})
  # One test per program: each start of Wine costs more than most programs' whole run.
  add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
endforeach()
vg_link_third_party_of_tests()
