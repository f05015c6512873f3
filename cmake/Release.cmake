# The shipped build (scripts/release.sh): the installer and its two payload
# programs, nothing for the tests. The test build keeps its symbols and flags.
#
# Small: size-optimised code (the install's hot loops are zlib's inflate and
# the system's SHA-256, neither compiled here); every function and datum in a
# section of its own, so that the link drops what nothing refers to (this
# linker keeps every function that has unwind data, so it is mostly data that
# goes); stripped; the toolkit without its debugging windows and file
# functions; the wizard's font without what its rasteriser never reads.
# Reproducible: no time stamp in the PE header, and no build folder in the
# objects (__FILE__ in the libraries' messages), so two builds of one commit in
# two folders give the same bytes.
#
# No link-time optimisation: g++ 12 of this toolchain stops with an internal
# compiler error (binds_to_current_def_p) on the inline constexpr tables of the
# engine when it links them with -flto.

if(NOT CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  message(FATAL_ERROR "TAMRIK_RELEASE builds with CMAKE_BUILD_TYPE=MinSizeRel")
endif()

# The build folder usually lies inside the source folder: its map comes last so
# that it wins for its own files.
add_compile_options(-ffunction-sections -fdata-sections
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
add_link_options(-s -Wl,--gc-sections -Wl,--no-insert-timestamp)

# The font: the characters of the wizard's glyph ranges, outlines and metrics
# only (cmake/release_font.py). Made again whenever the ranges change.
set(_wizard_fonts "${CMAKE_SOURCE_DIR}/installer/src/wizard/fonts/font_atlas.cpp")
set(_font_script "${CMAKE_SOURCE_DIR}/cmake/release_font.py")
set(TAMRIK_FONT_FILE "${CMAKE_BINARY_DIR}/release-font/NotoSans-Regular.ttf")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/release-font")
execute_process(
  COMMAND /usr/bin/python3 "${_font_script}" --font /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
    --ranges-from "${_wizard_fonts}" --out "${TAMRIK_FONT_FILE}"
  RESULT_VARIABLE _font_result)
if(NOT _font_result EQUAL 0)
  message(FATAL_ERROR "The release font could not be made (python3-fonttools missing?)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_wizard_fonts}" "${_font_script}")

# tamrik_release_finish(<installer target>): what needs the targets. The
# toolkit's options change its headers, so every user of them sees them too.
# The linker writes <build>/<target>.map, which bench/size.sh reads for the
# contributors to the program's size.
function(tamrik_release_finish target)
  target_compile_definitions(imgui PUBLIC
    IMGUI_DISABLE_METRICS_WINDOW IMGUI_DISABLE_FILE_FUNCTIONS IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
  # The toolkit without unwind tables: the linker keeps every function whose
  # unwind entry exists, so without them it drops the toolkit's functions that
  # nothing calls (other languages' glyph ranges, widgets the wizard never
  # draws). Nothing is unwound through the toolkit: the program handles
  # errors as values, and the only exception that could come through (running
  # out of memory while a text field grows) ends the program either way.
  target_compile_options(imgui PRIVATE -fno-asynchronous-unwind-tables -fno-exceptions)
  target_link_options(${target} PRIVATE "-Wl,-Map=${CMAKE_BINARY_DIR}/${target}.map")
endfunction()
