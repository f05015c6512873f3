# The installer's layers, each a library of its own. A library sees the
# headers of its own layer and of the layers it links, nothing more: every
# layer has an include root of its own in the build folder that holds one link
# named like the layer's folder. An engine source that writes
# "system/registry.h" therefore fails to compile, in every build.
#
# Shared by the cross build (installer/CMakeLists.txt) and the native sanitizer
# build (tests/host), which links the two pure layers from here.
#
#   tamrik_layer(<target> <folder> [PURE] [LINKS <libraries...>] [SOURCES <extra...>]
#                [EXCLUDE <file names...>])
#
# A PURE layer makes no system call: its sources find a <windows.h> of their
# own first, which stops the compilation.
#
# TAMRIK_SRC is the folder of the layers; TAMRIK_LAYER_OPTIONS are the compile
# options of their C++ sources.
function(tamrik_layer target folder)
  cmake_parse_arguments(LAYER "PURE" "" "LINKS;SOURCES;EXCLUDE" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${TAMRIK_SRC}/${folder}" "${root}/${folder}" SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS "${TAMRIK_SRC}/${folder}/*.cpp")
  foreach(excluded IN LISTS LAYER_EXCLUDE)
    list(REMOVE_ITEM sources "${TAMRIK_SRC}/${folder}/${excluded}")
  endforeach()
  add_library(${target} STATIC ${sources} ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC "${root}")
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${TAMRIK_LAYER_OPTIONS}>)
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  if(LAYER_PURE)
    set(guard "${CMAKE_BINARY_DIR}/layers/pure-guard")
    file(MAKE_DIRECTORY "${guard}")
    file(WRITE "${guard}/windows.h"
      "#error \"a pure layer (common/, engine/) includes no Windows header\"\n")
    target_include_directories(${target} BEFORE PRIVATE "${guard}")
  endif()
endfunction()

# The two layers without Windows calls. TAMRIK_ZIP_LIBRARIES names the ZIP
# reader of the build at hand.
macro(tamrik_pure_layers)
  # Results, error types, exit codes, the product's identity, text and quoting.
  tamrik_layer(tamrik_common common PURE)
  # The installation's rules: paths, folders, the record, the archive reader.
  tamrik_layer(tamrik_engine engine PURE LINKS tamrik_common ${TAMRIK_ZIP_LIBRARIES})
endmacro()
