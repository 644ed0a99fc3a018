# The programs and the grammar, each where the install layout puts it
# (cmake/install_layout.cmake); the launcher, the manual pages and the
# copyright install themselves.
install(TARGETS sjisview natterix RUNTIME DESTINATION ${VELMORAN_COMMAND_DIR})
# Attract mode's player is the launcher's, beside the program: no command
# of its own.
install(TARGETS velmoran velmoran-attract velmoran-gate RUNTIME DESTINATION ${VELMORAN_PROGRAM_DIR})
# The line beside the program, where an engine (inetd, systemd) starts it.
if(TARGET velmoran-line)
  install(TARGETS velmoran-line RUNTIME DESTINATION ${VELMORAN_PROGRAM_DIR})
endif()
install(FILES ${PROJECT_BINARY_DIR}/Natterix.dat DESTINATION ${VELMORAN_DATA_DIR})
# The starter grammar that natterix init writes, for authors to read.
install(FILES ${PROJECT_SOURCE_DIR}/data/starter.txt DESTINATION ${VELMORAN_DOC_DIR}/examples)

# The package's programs stripped as Debian's own tools strip them: the
# symbols (CPACK_STRIP_FILES) and the compiler's notice.
if(VELMORAN_LAYOUT STREQUAL "debian-games" AND CMAKE_STRIP)
  set(stripped ${VELMORAN_COMMAND_DIR}/natterix ${VELMORAN_COMMAND_DIR}/sjisview ${VELMORAN_PROGRAM_DIR}/velmoran
    ${VELMORAN_PROGRAM_DIR}/velmoran-attract ${VELMORAN_PROGRAM_DIR}/velmoran-gate)
  if(TARGET velmoran-line)
    list(APPEND stripped ${VELMORAN_PROGRAM_DIR}/velmoran-line)
  endif()
  foreach(file ${stripped})
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()
