# Facts the C++ headers define, read from them for what is not C++ (the
# launcher, the manual pages), so that each fact is written once. A header
# whose line no longer has the form read here stops the configuration
# rather than leaving a stale copy; a change to one configures anew.

# Sets out to the group matched in the line `inline constexpr TYPE PATTERN;`
# of header (relative to the top of the tree); form names the line in the
# error.
function(velmoran_header_line out header pattern form)
  set(path ${VELMORAN_ROOT}/${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  # The line's own semicolon would split it as a CMake list: matched as a
  # whole string, never listed.
  file(READ ${path} text)
  if(NOT text MATCHES "\ninline constexpr [a-z:_0-9]+ ${pattern}\;\n")
    message(FATAL_ERROR "${header}: no line `inline constexpr TYPE ${form};`")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Sets out to the values of the line `inline constexpr TYPE name[] = {...};`
# of header, as a CMake list.
function(velmoran_header_array out header name)
  velmoran_header_line(values ${header} "${name}\\[\\] = \\{([0-9, ]*)\\}" "${name}[] = {...}")
  string(REPLACE "," ";" values "${values}")
  list(TRANSFORM values STRIP)
  set(${out} ${values} PARENT_SCOPE)
endfunction()

# Sets out to the value of the line `inline constexpr TYPE name = VALUE;`
# of header.
function(velmoran_header_constant out header name)
  velmoran_header_line(value ${header} "${name} = ([^\;\n]+)" "${name} = VALUE")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The line speeds offered (viewer/line_speed.h): VELMORAN_LINE_SPEEDS, the
# words "300 1200 ...", and VELMORAN_LINE_SPEEDS_TEXT, "300, 1200 ... or
# 19200" for prose.
velmoran_header_array(speeds viewer/line_speed.h LINE_SPEEDS)
list(JOIN speeds " " VELMORAN_LINE_SPEEDS)
list(POP_BACK speeds last)
list(JOIN speeds ", " VELMORAN_LINE_SPEEDS_TEXT)
set(VELMORAN_LINE_SPEEDS_TEXT "${VELMORAN_LINE_SPEEDS_TEXT} or ${last}")
unset(speeds)
unset(last)

# The exit statuses (platform/exit_status.h), as VELMORAN_EXIT_CLEAN and
# the like, for the launcher.
foreach(status CLEAN FINDINGS TROUBLE NO_MEMORY)
  velmoran_header_constant(VELMORAN_EXIT_${status} platform/exit_status.h EXIT_${status})
endforeach()

# The bounds of natterix's derivations (tools/analysis/derivation.h) and of
# its links (tools/link/link_fragment.h), for natterix(1): VELMORAN_ and
# the constant's name.
foreach(fact DERIVATION_STEPS DERIVATION_INDENT_LEVELS DERIVATION_QUOTE_BYTES)
  velmoran_header_constant(VELMORAN_${fact} tools/analysis/derivation.h ${fact})
endforeach()
velmoran_header_constant(VELMORAN_LONGEST_LINK tools/link/link_fragment.h LONGEST_LINK)
# The page's memory, and its largest grammar reckoned from it as the header
# reckons it, for the web build and natterix(1).
velmoran_header_constant(VELMORAN_PAGE_MEMORY_MB tools/link/link_fragment.h PAGE_MEMORY_MB)
velmoran_header_constant(largest tools/link/link_fragment.h LARGEST_LINKED_GRAMMAR)
string(REPLACE "PAGE_MEMORY_MB" "${VELMORAN_PAGE_MEMORY_MB}" largest "${largest}")
math(EXPR VELMORAN_LARGEST_LINKED_GRAMMAR "${largest}")
unset(largest)
# natterix import's bound (tools/checks/import_limits.h) and the grammar's
# limits it names (grammar/grammar_limits.h), for natterix(1).
velmoran_header_constant(VELMORAN_IMPORT_MAX_DEPTH tools/checks/import_limits.h IMPORT_MAX_DEPTH)
