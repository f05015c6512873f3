# The product's version, the one input every versioned thing takes it from:
# the version resources and manifests, DisplayVersion, the installation
# record, the wizard and the launcher. Set it with -DTAMRIK_VERSION=X.Y.Z
# (scripts/release.sh --version X.Y.Z); the header the code reads is
# generated into <build>/generated, which every target sees.
set(TAMRIK_VERSION "1.0.5" CACHE STRING "Product version, X.Y.Z")
if(NOT TAMRIK_VERSION MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
  message(FATAL_ERROR "TAMRIK_VERSION must be X.Y.Z with numbers up to 65535, not \"${TAMRIK_VERSION}\"")
endif()
foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  string(LENGTH "${part}" digits)
  if(digits GREATER 5 OR part GREATER 65535)
    message(FATAL_ERROR "TAMRIK_VERSION: ${part} does not fit a version resource field")
  endif()
endforeach()
set(TAMRIK_PRODUCT_VERSION "${TAMRIK_VERSION}")
set(TAMRIK_PRODUCT_VERSION_QUAD "${TAMRIK_VERSION}.0")
set(TAMRIK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/product_version.h.in" "${TAMRIK_GENERATED_DIR}/product_version.h" @ONLY)
include_directories(BEFORE "${TAMRIK_GENERATED_DIR}")
