# The web preset's toolchain: Emscripten's own toolchain file, wherever
# this machine's Emscripten keeps it (Debian's under /usr/share/emscripten,
# an emsdk's under its own folder), as em-config, which comes with emcc,
# names its root. CMake reads a toolchain file more than once (for each
# check it compiles), so the root is asked once and kept in the cache.
if(NOT VELMORAN_EMSCRIPTEN_ROOT)
  find_program(VELMORAN_EM_CONFIG em-config)
  if(NOT VELMORAN_EM_CONFIG)
    message(FATAL_ERROR "em-config (Emscripten's) is not on PATH: apt-get install emscripten, or put an emsdk's on PATH")
  endif()
  execute_process(COMMAND ${VELMORAN_EM_CONFIG} EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT EXISTS "${root}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "em-config EMSCRIPTEN_ROOT names no Emscripten with its CMake toolchain: '${root}'")
  endif()
  set(VELMORAN_EMSCRIPTEN_ROOT "${root}" CACHE PATH "Emscripten's root, as em-config names it")
endif()
include(${VELMORAN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
