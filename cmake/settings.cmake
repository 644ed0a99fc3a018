# Settings shared by the main build and the builds of their own (fuzz, web).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
# Standard C++, no GNU dialect, on every target that asks for a standard.
set(CMAKE_CXX_EXTENSIONS OFF)

# The top of the tree, whichever build includes this.
get_filename_component(VELMORAN_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The C++ standard, the warnings and the one include root, through this
# interface library: every target of ours links it, so that an include
# names the folder it reaches into ("grammar/natterix.h").
add_library(velmoran_settings INTERFACE)
target_compile_features(velmoran_settings INTERFACE cxx_std_20)
target_compile_options(velmoran_settings INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(velmoran_settings INTERFACE ${VELMORAN_ROOT})

# AddressSanitizer and UndefinedBehaviorSanitizer, for the hostile checks:
# the whole main build with -DVELMORAN_SANITIZE=ON, and every fuzz target.
# Any report ends the process at once.
set(VELMORAN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
