# Settings shared by the main build and the fuzz build.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
# Standard C++, no GNU dialect, on every target that asks for a standard.
set(CMAKE_CXX_EXTENSIONS OFF)

# The C++ standard and the warnings, set per target through this interface
# library: every target of ours links it.
add_library(velmoran_warnings INTERFACE)
target_compile_features(velmoran_warnings INTERFACE cxx_std_20)
target_compile_options(velmoran_warnings INTERFACE -Wall -Wextra -Wpedantic)

# AddressSanitizer and UndefinedBehaviorSanitizer, for the hostile checks:
# the whole main build with -DVELMORAN_SANITIZE=ON, and every fuzz target.
# Any report ends the process at once.
set(VELMORAN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
