# Third-party libraries: fetched by scripts/setup.sh, the compiled ones built by
# scripts/build-deps.sh into build/third_party/prefix.
set(TAMRIK_THIRD_PARTY "${CMAKE_SOURCE_DIR}/build/third_party" CACHE PATH "Third-party cache")
# The release build links libraries built with its own flags (build-deps.sh).
if(TAMRIK_RELEASE)
  set(TAMRIK_DEPS_PREFIX "${TAMRIK_THIRD_PARTY}/prefix-release")
else()
  set(TAMRIK_DEPS_PREFIX "${TAMRIK_THIRD_PARTY}/prefix")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${TAMRIK_DEPS_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${TAMRIK_DEPS_PREFIX}")

function(tamrik_source_dir out name)
  file(GLOB candidates LIST_DIRECTORIES true "${TAMRIK_THIRD_PARTY}/src/${name}-[0-9]*")
  foreach(c IN LISTS candidates)
    if(IS_DIRECTORY "${c}")
      set(${out} "${c}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Source of ${name} not found under ${TAMRIK_THIRD_PARTY}/src; run scripts/setup.sh")
endfunction()

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(libzip CONFIG REQUIRED)
if(NOT TAMRIK_RELEASE)
  find_package(GTest CONFIG REQUIRED)
endif()

# spdlog and fmt, header-only.
tamrik_source_dir(SPDLOG_DIR spdlog)
tamrik_source_dir(FMT_DIR fmtlib)
add_library(spdlog_headers INTERFACE)
target_include_directories(spdlog_headers SYSTEM INTERFACE "${SPDLOG_DIR}/include" "${FMT_DIR}/include")
target_compile_definitions(spdlog_headers INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY
  # No locale-dependent digits: without it fmt reads std::locale for every
  # number, which links the whole of the C++ library's locale (about 600 KiB).
  "FMT_STATIC_THOUSANDS_SEPARATOR=','")

# Dear ImGui with its Win32 and OpenGL3 backends.
tamrik_source_dir(IMGUI_DIR imgui)
add_library(imgui STATIC
  "${IMGUI_DIR}/imgui.cpp" "${IMGUI_DIR}/imgui_draw.cpp" "${IMGUI_DIR}/imgui_widgets.cpp"
  "${IMGUI_DIR}/imgui_tables.cpp"
  "${IMGUI_DIR}/backends/imgui_impl_win32.cpp" "${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp"
  "${IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp")
target_include_directories(imgui SYSTEM PUBLIC "${IMGUI_DIR}" "${IMGUI_DIR}/backends"
  "${IMGUI_DIR}/misc/cpp")
target_compile_options(imgui PRIVATE -w)
# No gamepads: the window backend would otherwise load XInput at start.
target_compile_definitions(imgui PRIVATE IMGUI_IMPL_WIN32_DISABLE_GAMEPAD)
# Characters beyond the basic plane (typed as UTF-16 surrogate pairs) stay one
# character through editing. Public: every user of the headers must agree on
# the size of ImWchar.
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32)

# stb_image (Debian's libstb-dev).
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE /usr/include/stb)
