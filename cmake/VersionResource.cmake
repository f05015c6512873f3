# Gives a program of the project its Windows resources: the version record
# (company, description, product name and version from the product constants),
# and optionally the product icon and an application manifest.
#
#   tamrik_add_version_resource(<target>
#       FILE_DESCRIPTION <text>        # shown by Explorer as the file description
#       [ICON <file.ico>]              # becomes icon group 1
#       [MANIFEST <file>])             # becomes manifest 1; @VAR@ references are
#                                      # replaced, e.g. @TAMRIK_PRODUCT_VERSION_QUAD@
#
# Relative paths are taken from the calling folder. Every resource gets id 1
# and language 1033; the version record has the one string table "000004b0"
# with CompanyName, FileDescription, FileVersion, ProductName, ProductVersion.
# Needs cmake/Product.cmake included first.

set(_TAMRIK_VERSION_RC_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/../installer/resources/version.rc.in")

# A text as the inside of a resource-script string: quotes are doubled there.
function(_tamrik_rc_string out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tamrik_add_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE_DESCRIPTION;ICON;MANIFEST" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_FILE_DESCRIPTION)
    message(FATAL_ERROR "tamrik_add_version_resource(${target} FILE_DESCRIPTION <text> [ICON <ico>] [MANIFEST <file>])")
  endif()

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
  set(inputs "")

  set(TAMRIK_RC_MANIFEST_LINE "")
  if(arg_MANIFEST)
    get_filename_component(manifest_in "${arg_MANIFEST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    configure_file("${manifest_in}" "${out_dir}/app.manifest" @ONLY)
    set(TAMRIK_RC_MANIFEST_LINE "1 24 \"${out_dir}/app.manifest\"  // RT_MANIFEST")
    list(APPEND inputs "${out_dir}/app.manifest")
  endif()

  set(TAMRIK_RC_ICON_LINE "")
  if(arg_ICON)
    get_filename_component(icon "${arg_ICON}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(TAMRIK_RC_ICON_LINE "1 ICON \"${icon}\"")
    list(APPEND inputs "${icon}")
  endif()

  set(TAMRIK_RC_TARGET "${target}")
  string(REPLACE "." "," TAMRIK_RC_VERSION_COMMAS "${TAMRIK_PRODUCT_VERSION_QUAD}")
  _tamrik_rc_string(TAMRIK_RC_COMPANY_NAME "${TAMRIK_PUBLISHER_NAME}")
  _tamrik_rc_string(TAMRIK_RC_FILE_DESCRIPTION "${arg_FILE_DESCRIPTION}")
  _tamrik_rc_string(TAMRIK_RC_FILE_VERSION "${TAMRIK_PRODUCT_VERSION}")
  _tamrik_rc_string(TAMRIK_RC_PRODUCT_NAME "${TAMRIK_PRODUCT_NAME}")
  configure_file("${_TAMRIK_VERSION_RC_TEMPLATE}" "${out_dir}/version.rc" @ONLY)

  target_sources(${target} PRIVATE "${out_dir}/version.rc")
  # The resource compiler reports no dependencies: rebuild when a picture or
  # the manifest changes.
  set_source_files_properties("${out_dir}/version.rc" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${inputs}")
endfunction()
