# The CP932 encoder: its table, asked of the system's iconv once per code
# point when the build runs, and the library cp932_encode, which needs no
# other dependency (so that the web page can compile it too). Included by
# the tools' build and by the fuzz build.
add_executable(cp932_table_gen ${CMAKE_CURRENT_LIST_DIR}/cp932_table_gen.cpp)
target_link_libraries(cp932_table_gen PRIVATE velmoran_warnings)
set(CP932_TABLE_DIR ${PROJECT_BINARY_DIR}/generated)
set(CP932_TABLE ${CP932_TABLE_DIR}/cp932_table.inc)
add_custom_command(
  OUTPUT ${CP932_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CP932_TABLE_DIR}
  COMMAND cp932_table_gen ${CP932_TABLE}.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${CP932_TABLE}.tmp ${CP932_TABLE}
  DEPENDS cp932_table_gen
  COMMENT "Asking iconv for the CP932 table"
  VERBATIM)
add_custom_target(cp932_table DEPENDS ${CP932_TABLE})

add_library(cp932_encode STATIC ${CMAKE_CURRENT_LIST_DIR}/cp932_encode.cpp)
add_dependencies(cp932_encode cp932_table)
target_include_directories(cp932_encode PUBLIC ${CMAKE_CURRENT_LIST_DIR} PRIVATE ${CP932_TABLE_DIR})
target_link_libraries(cp932_encode PRIVATE velmoran_warnings)
