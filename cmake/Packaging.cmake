# Installing and packaging: `cmake --install build --prefix DIR` puts a stripped vg-cli in DIR/bin
# and the user's guide in DIR/share/doc/vg-cli; `scripts/package` makes a Debian package of the
# same files with CPack.

# Stripped even when installed without --strip: the line tables the tests' tree is built with
# make up most of the unstripped file, and nobody debugs an installed copy.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS vg-cli RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/docs/USAGE.md ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/vg-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vg-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velora gateway commands (vg) for the kavexcloud command line")
set(CPACK_PACKAGE_CONTACT "vg-cli maintainers <vg-cli@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vg-cli_<version>_<arch>.deb
if(CMAKE_CROSSCOMPILING)
  # The package is for the target, not for this machine: Debian's name of the compiler's triplet
  # (arm64 for aarch64-linux-gnu). scripts/package hands it to dpkg-shlibdeps as well.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE vg_triplet
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-architecture -t ${vg_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# What the binary links (the C library) comes from dpkg-shlibdeps; libcurl is opened at run
# time, so its package is named here: the one that provides libcurl.so.4 (renamed for 64-bit
# time on newer releases).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl4t64")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
