# The payload archive embedded in the installer: the build zips the launcher and
# the uninstaller (built here, or taken from TAMRIK_PAYLOAD_DIR), and an object
# library places the archive and its SHA-256 in read-only data. Every installer
# executable links exactly one payload library; test builds use variants.
set(TAMRIK_PAYLOAD_DIR "" CACHE PATH
  "Folder holding VelmoraLauncher.exe and uninstall.exe (and any further files) to ship instead of the programs built here")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAMRIK_PACK_PAYLOAD "${CMAKE_SOURCE_DIR}/installer/assets/payload/pack_payload.py")
set(TAMRIK_PAYLOAD_OUT "${CMAKE_BINARY_DIR}/payload-zip")
set(TAMRIK_PAYLOAD_ZIP "${TAMRIK_PAYLOAD_OUT}/payload.zip")
file(MAKE_DIRECTORY "${TAMRIK_PAYLOAD_OUT}")

if(TAMRIK_PAYLOAD_DIR)
  set(_launcher "${TAMRIK_PAYLOAD_DIR}/VelmoraLauncher.exe")
  set(_uninstaller "${TAMRIK_PAYLOAD_DIR}/uninstall.exe")
  foreach(f IN ITEMS "${_launcher}" "${_uninstaller}")
    if(NOT EXISTS "${f}")
      message(FATAL_ERROR "TAMRIK_PAYLOAD_DIR: ${f} not found")
    endif()
  endforeach()
  # Every other file of the folder goes into the archive too, below its root.
  file(GLOB_RECURSE _program_deps CONFIGURE_DEPENDS "${TAMRIK_PAYLOAD_DIR}/*")
  set(_extra_args --extra-dir "${TAMRIK_PAYLOAD_DIR}")
else()
  set(_launcher "$<TARGET_FILE:velmora_launcher>")
  set(_uninstaller "$<TARGET_FILE:velmora_uninstaller>")
  set(_program_deps velmora_launcher velmora_uninstaller)
  set(_extra_args)
endif()

add_custom_command(OUTPUT "${TAMRIK_PAYLOAD_ZIP}"
  COMMAND Python3::Interpreter "${TAMRIK_PACK_PAYLOAD}" zip
    --launcher "${_launcher}" --uninstaller "${_uninstaller}" --out "${TAMRIK_PAYLOAD_ZIP}"
    ${_extra_args}
  DEPENDS ${_program_deps} "${TAMRIK_PACK_PAYLOAD}"
  COMMENT "Zipping the payload programs"
  VERBATIM)

# tamrik_payload_library(<name> DATA <file> [DIGEST <hex>]): an object library
# embedding <file> with its own SHA-256, or with DIGEST instead.
function(tamrik_payload_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DATA;DIGEST" "")
  set(asm "${TAMRIK_PAYLOAD_OUT}/${name}.s")
  set(digest_args)
  if(DEFINED arg_DIGEST)
    set(digest_args --digest "${arg_DIGEST}")
  endif()
  add_custom_command(OUTPUT "${asm}"
    COMMAND Python3::Interpreter "${TAMRIK_PACK_PAYLOAD}" embed
      --data "${arg_DATA}" --out "${asm}" ${digest_args}
    DEPENDS "${arg_DATA}" "${TAMRIK_PACK_PAYLOAD}"
    COMMENT "Embedding ${arg_DATA}"
    VERBATIM)
  # .incbin is invisible to dependency scanning: reassemble when the data changes.
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${arg_DATA}")
  add_library(${name} OBJECT "${asm}")
endfunction()

tamrik_payload_library(tamrik_payload DATA "${TAMRIK_PAYLOAD_ZIP}")

# Variants for tests of the failure paths; never shipped.
set(_zero_digest "0000000000000000000000000000000000000000000000000000000000000000")
tamrik_payload_library(tamrik_payload_mismatch DATA "${TAMRIK_PAYLOAD_ZIP}" DIGEST "${_zero_digest}")

set(_empty "${TAMRIK_PAYLOAD_OUT}/empty.bin")
file(TOUCH "${_empty}")
tamrik_payload_library(tamrik_payload_empty DATA "${_empty}")

set(_not_zip "${TAMRIK_PAYLOAD_OUT}/not-zip.bin")
add_custom_command(OUTPUT "${_not_zip}"
  COMMAND Python3::Interpreter "${TAMRIK_PACK_PAYLOAD}" not-zip --out "${_not_zip}"
  DEPENDS "${TAMRIK_PACK_PAYLOAD}" VERBATIM)
tamrik_payload_library(tamrik_payload_not_zip DATA "${_not_zip}")

set(_bad_crc "${TAMRIK_PAYLOAD_OUT}/payload-bad-crc.zip")
add_custom_command(OUTPUT "${_bad_crc}"
  COMMAND Python3::Interpreter "${TAMRIK_PACK_PAYLOAD}" break-crc
    --in "${TAMRIK_PAYLOAD_ZIP}" --out "${_bad_crc}" --entry 1
  DEPENDS "${TAMRIK_PAYLOAD_ZIP}" "${TAMRIK_PACK_PAYLOAD}" VERBATIM)
tamrik_payload_library(tamrik_payload_bad_crc DATA "${_bad_crc}")

# Test builds of an installer executable, one per broken payload above, named
# <base>-<suffix>: the same sources, resources, options and libraries with the
# payload library swapped. Deferred to the end of the calling folder, so that
# whatever that folder adds to <base> later is copied too. Built for the
# end-to-end tests only (EXCLUDE_FROM_ALL), never shipped.
set(TAMRIK_PAYLOAD_VARIANTS
  badpayload:tamrik_payload_mismatch
  emptypayload:tamrik_payload_empty
  notzippayload:tamrik_payload_not_zip
  badcrcpayload:tamrik_payload_bad_crc)

function(tamrik_add_installer_variants base)
  # Deferred arguments are read when the call runs: put the value in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _tamrik_add_installer_variants [[${base}]])")
endfunction()

function(_tamrik_add_installer_variants base)
  get_target_property(sources ${base} SOURCES)
  get_target_property(libs ${base} LINK_LIBRARIES)
  list(REMOVE_ITEM libs tamrik_payload)
  get_target_property(win32 ${base} WIN32_EXECUTABLE)
  foreach(pair IN LISTS TAMRIK_PAYLOAD_VARIANTS)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 suffix)
    list(GET pair 1 payload)
    set(variant ${base}-${suffix})
    add_executable(${variant} EXCLUDE_FROM_ALL ${sources})
    set_target_properties(${variant} PROPERTIES WIN32_EXECUTABLE "${win32}")
    target_link_libraries(${variant} PRIVATE ${libs} ${payload})
    foreach(prop IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_OPTIONS)
      get_target_property(value ${base} ${prop})
      if(value)
        set_target_properties(${variant} PROPERTIES ${prop} "${value}")
      endif()
    endforeach()
  endforeach()
endfunction()
