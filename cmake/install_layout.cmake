# Where `cmake --install` puts each part. The public commands (the launcher
# velmoran, natterix, sjisview) go to one directory, the program itself to a
# private one, the grammar to a data directory. The launcher finds the
# program and the grammar from its own location through the relative paths
# between these, so an installed tree can be staged or moved whole.
#   gnu           GNUInstallDirs: bin, libexec/velmoran, share/velmoran
#   debian-games  the Debian games layout: games, lib/games/velmoran,
#                 share/games/velmoran (used for the package)
include(GNUInstallDirs)

set(VELMORAN_LAYOUT gnu CACHE STRING "Install layout: gnu or debian-games")
set_property(CACHE VELMORAN_LAYOUT PROPERTY STRINGS gnu debian-games)
if(VELMORAN_LAYOUT STREQUAL "gnu")
  set(VELMORAN_COMMAND_DIR ${CMAKE_INSTALL_BINDIR})
  set(VELMORAN_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmoran)
  set(VELMORAN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmoran)
elseif(VELMORAN_LAYOUT STREQUAL "debian-games")
  set(VELMORAN_COMMAND_DIR games)
  set(VELMORAN_PROGRAM_DIR lib/games/velmoran)
  set(VELMORAN_DATA_DIR share/games/velmoran)
else()
  message(FATAL_ERROR "VELMORAN_LAYOUT must be gnu or debian-games, not '${VELMORAN_LAYOUT}'")
endif()
set(VELMORAN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmoran)

foreach(dir VELMORAN_COMMAND_DIR VELMORAN_PROGRAM_DIR VELMORAN_DATA_DIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the prefix, for a relocatable install")
  endif()
endforeach()

# The paths from the command directory to the others, for the launcher.
file(RELATIVE_PATH VELMORAN_COMMAND_TO_PROGRAM /${VELMORAN_COMMAND_DIR} /${VELMORAN_PROGRAM_DIR})
file(RELATIVE_PATH VELMORAN_COMMAND_TO_DATA /${VELMORAN_COMMAND_DIR} /${VELMORAN_DATA_DIR})

# Manual pages and the changelog are installed compressed, as Debian has
# them; gzip -n keeps the name and time out, so the bytes depend only on
# the text.
find_program(GZIP gzip REQUIRED)
function(velmoran_gzip output input)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
