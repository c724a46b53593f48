# The layer graph is data (cmake/layer_graph.txt), read here for the libraries' links and by the
# include test (tests/layers) for every #include, so the build and the check cannot drift apart.
set(VG_LAYER_GRAPH ${CMAKE_SOURCE_DIR}/cmake/layer_graph.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VG_LAYER_GRAPH})

# vg_layer_deps(<var> <folder>): the layer libraries that <folder>'s line of the graph names.
function(vg_layer_deps var folder)
  file(STRINGS ${VG_LAYER_GRAPH} lines)
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(POP_FRONT words head)
    if(head STREQUAL folder)
      set(deps)
      foreach(dep ${words})
        if(NOT dep MATCHES "^src/([a-z_]+)$")
          message(FATAL_ERROR "${VG_LAYER_GRAPH}: ${folder} uses ${dep}, which is no layer of src/")
        endif()
        list(APPEND deps vg_${CMAKE_MATCH_1})
      endforeach()
      set(${var} ${deps} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${VG_LAYER_GRAPH} has no line for ${folder}")
endfunction()

# vg_layer(<name> [PUBLIC libs...] [PRIVATE libs...]): the static library vg_<name> from every .cpp
# below src/<name>, linked to the layers the graph allows it and to the third-party libraries given:
# PUBLIC for those its headers include, PRIVATE for those only its sources do. Of the platform
# seam's pairs (src/os: <concern>_posix.cpp, <concern>_windows.cpp) only the target's are built.
if(WIN32)
  set(VG_OTHER_PLATFORM_SOURCES "_posix\\.cpp$")
else()
  set(VG_OTHER_PLATFORM_SOURCES "_windows\\.cpp$")
endif()

function(vg_layer name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "${VG_OTHER_PLATFORM_SOURCES}")
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(vg_${name} STATIC ${srcs})
  target_include_directories(vg_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  vg_layer_deps(deps src/${name})
  target_link_libraries(vg_${name} PUBLIC ${deps} ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  vg_warnings(vg_${name})
endfunction()
