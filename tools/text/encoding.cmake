# The text encodings natterix shares with the web page, none of which needs
# iconv when it runs: the CP932 encoder and decoder, the rule that tells a
# UTF-8 source from a Shift-JIS file with its findings, and how messages
# show text. Their CP932 tables are asked of the system's iconv when the
# build runs. Included by the tools' build, the fuzz build and the web
# build; the web build (Emscripten, which has no iconv to ask) sets
# CP932_TABLE_DIR to the native build's tables.
if(NOT DEFINED CP932_TABLE_DIR)
  add_executable(cp932_table_gen ${CMAKE_CURRENT_LIST_DIR}/cp932_table_gen.cpp)
  target_include_directories(cp932_table_gen PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(cp932_table_gen PRIVATE velmoran_warnings)
  set(CP932_TABLE_DIR ${PROJECT_BINARY_DIR}/generated)
  set(CP932_TABLES ${CP932_TABLE_DIR}/cp932_table.inc ${CP932_TABLE_DIR}/cp932_decode_table.inc)
  add_custom_command(
    OUTPUT ${CP932_TABLES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CP932_TABLE_DIR}
    COMMAND cp932_table_gen ${CP932_TABLE_DIR}/cp932_table.inc.tmp ${CP932_TABLE_DIR}/cp932_decode_table.inc.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${CP932_TABLE_DIR}/cp932_table.inc.tmp ${CP932_TABLE_DIR}/cp932_table.inc
    COMMAND ${CMAKE_COMMAND} -E rename ${CP932_TABLE_DIR}/cp932_decode_table.inc.tmp
            ${CP932_TABLE_DIR}/cp932_decode_table.inc
    DEPENDS cp932_table_gen
    COMMENT "Asking iconv for the CP932 tables"
    VERBATIM)
  add_custom_target(cp932_table DEPENDS ${CP932_TABLES})
endif()

add_library(natterix_encoding STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cp932_encode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp932.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_char.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finding_line.cpp)
if(TARGET cp932_table)
  add_dependencies(natterix_encoding cp932_table)
endif()
target_include_directories(natterix_encoding PUBLIC ${CMAKE_CURRENT_LIST_DIR} PRIVATE ${CP932_TABLE_DIR})
target_link_libraries(natterix_encoding PRIVATE velmoran_warnings)
