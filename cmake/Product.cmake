# Reads the product constants from their one definition in the source, for the
# build steps that need them (resource script, payload programs).
file(STRINGS "${CMAKE_SOURCE_DIR}/installer/src/common/product.h" _product_lines ENCODING UTF-8
     REGEX "^inline constexpr std::string_view [A-Z_]+ = \".*\";")
foreach(line IN LISTS _product_lines)
  string(REGEX MATCH "std::string_view ([A-Z_]+) = \"(.*)\";" _ "${line}")
  set(TAMRIK_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.cmake)
if(NOT TAMRIK_PRODUCT_NAME OR NOT TAMRIK_PRODUCT_VERSION_QUAD)
  message(FATAL_ERROR "product constants not found in installer/src/common/product.h")
endif()
