# Compiles message catalogues into a library, gzip-compressed, behind one generated function that
# returns their table (see src/kit/i18n/embedded_file.hpp), each with its ready table. Everything
# happens on this machine: the build tool below compresses with zlib and reads each catalogue
# with the program's own catalogue reader; a file it cannot read fails the build.
# The tool runs during the build, so it must run on the build machine: a cross build takes it,
# as an imported program, from a native tree (VG_EMBED_RESOURCES_TOOL; scripts/build-arm64 builds
# it in build/, scripts/build-windows in build-windows/host/). What it writes is C++ source, the same for every target.
set(VG_EMBED_RESOURCES_TOOL "" CACHE FILEPATH "vg_embed_resources built for the build machine (cross builds)")
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS "${VG_EMBED_RESOURCES_TOOL}")
    message(FATAL_ERROR "a cross build needs VG_EMBED_RESOURCES_TOOL, the build machine's vg_embed_resources "
                        "(cmake --build build --target vg_embed_resources); it is '${VG_EMBED_RESOURCES_TOOL}'")
  endif()
  add_executable(vg_embed_resources IMPORTED)
  set_target_properties(vg_embed_resources PROPERTIES IMPORTED_LOCATION ${VG_EMBED_RESOURCES_TOOL})
else()
  add_executable(vg_embed_resources ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cpp
                 ${CMAKE_SOURCE_DIR}/src/kit/i18n/catalogue_json.cpp)
  target_link_libraries(vg_embed_resources PRIVATE vg_util nlohmann_json::nlohmann_json ZLIB::ZLIB)
  vg_warnings(vg_embed_resources)
endif()

# vg_embed_resources(TARGET vg_kit FUNCTION vg::kit::i18n::KitEmbeddedFiles
#                    PREFIX "i18n/resources/" GLOB ${CMAKE_SOURCE_DIR}/src/kit/resources/*.all.json
#                    [FILL TOKEN VALUE ...])
function(vg_embed_resources)
  cmake_parse_arguments(E "" "TARGET;FUNCTION;PREFIX;GLOB" "FILL" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${E_GLOB})
  list(SORT files)
  set(fills)
  while(E_FILL)
    list(POP_FRONT E_FILL token value)
    list(APPEND fills --fill ${token} ${value})
  endwhile()
  set(out ${CMAKE_BINARY_DIR}/generated/${E_TARGET}_embedded.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND vg_embed_resources ${out} ${E_FUNCTION} ${E_PREFIX} ${fills} ${files}
    DEPENDS vg_embed_resources $<TARGET_FILE:vg_embed_resources> ${files}
    COMMENT "Embedding ${E_PREFIX}*"
    VERBATIM)
  target_sources(${E_TARGET} PRIVATE ${out})
endfunction()
