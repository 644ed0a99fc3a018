# The programs and the grammar, each where the install layout puts it
# (cmake/install_layout.cmake); the launcher, the manual pages and the
# copyright install themselves.
install(TARGETS sjisview natterix RUNTIME DESTINATION ${VELMORAN_COMMAND_DIR})
install(TARGETS velmoran RUNTIME DESTINATION ${VELMORAN_PROGRAM_DIR})
install(FILES ${PROJECT_BINARY_DIR}/Natterix.dat DESTINATION ${VELMORAN_DATA_DIR})
