# Installing and packaging: `cmake --install build --prefix DIR` puts a stripped vg-cli in DIR/bin,
# its manual page in DIR/share/man/man1 and the user's documentation in DIR/share/doc/vg-cli;
# `scripts/package` makes a Debian package of the same files with CPack.

# Who the package names as its maintainer, in the changelog too. The default is a placeholder:
# whoever publishes the package sets their own (-DVG_MAINTAINER="Name <address>").
set(VG_MAINTAINER "vg-cli maintainers <vg-cli-maintainers@example.org>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")

# The manual page is made from the user's guide at every build that changes the guide, so the two
# cannot say different things; the Debian changelog gets the version and maintainer filled in.
# Both are compressed the way Debian installs them (gzip -9n: no name or time stamp inside).
set(vg_doc_out ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${vg_doc_out}/changelog @ONLY)
find_program(VG_AWK NAMES awk REQUIRED)
find_program(VG_GZIP NAMES gzip REQUIRED)
add_custom_command(
  OUTPUT ${vg_doc_out}/vg-cli.1 ${vg_doc_out}/vg-cli.1.gz ${vg_doc_out}/changelog.gz
  COMMAND ${VG_AWK} -v version=${PROJECT_VERSION} -f ${CMAKE_SOURCE_DIR}/cmake/md2man.awk
          ${CMAKE_SOURCE_DIR}/docs/USAGE.md > ${vg_doc_out}/vg-cli.1
  COMMAND ${VG_GZIP} -9nf -k ${vg_doc_out}/vg-cli.1
  COMMAND ${VG_GZIP} -9nf -k ${vg_doc_out}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/USAGE.md ${CMAKE_SOURCE_DIR}/cmake/md2man.awk ${vg_doc_out}/changelog
  COMMENT "Making the manual page vg-cli.1 from docs/USAGE.md")
add_custom_target(vg-cli-docs ALL DEPENDS ${vg_doc_out}/vg-cli.1.gz ${vg_doc_out}/changelog.gz)

# Stripped even when installed without --strip: the line tables the tests' tree is built with
# make up most of the unstripped file, and nobody debugs an installed copy.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS vg-cli RUNTIME DESTINATION bin)
# The compilers' version notes (.comment) are of no use in an installed program; Debian's own
# packaging strips them too.
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/vg-cli\")")
install(FILES ${vg_doc_out}/vg-cli.1.gz DESTINATION share/man/man1)
# The user's README (not the developers'), the guide it links to, the licences and the changelog:
# every link in them resolves inside this folder.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/README.md ${CMAKE_SOURCE_DIR}/docs/USAGE.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright ${vg_doc_out}/changelog.gz
        DESTINATION share/doc/vg-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vg-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velora gateway commands (vg) for the kavexcloud command line")
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vg-cli is a plug-in for the kavexcloud cloud command line. It adds the vg
namespace, through which users manage their Velora gateways, the gateways'
connections to networks (including cross-account connection requests that the
network's owner approves or rejects) and the locations where gateways can live.
.
Results are printed as aligned tables or, with --output json, as JSON for
scripts; messages come in ten languages.")
set(CPACK_PACKAGE_CONTACT "${VG_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VG_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vg-cli_<version>_<arch>.deb
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  # The package is for the target, not for this machine: Debian's name of the compiler's triplet
  # (arm64 for aarch64-linux-gnu). scripts/package hands it to dpkg-shlibdeps as well.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE vg_triplet
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-architecture -t ${vg_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the binary links (the C library) comes from dpkg-shlibdeps; libcurl is opened at run
# time, so its package is named here: the one that provides libcurl.so.4 (renamed for 64-bit
# time on newer releases).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl4t64")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
