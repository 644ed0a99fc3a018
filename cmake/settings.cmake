# Settings shared by the main build and the fuzz build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Warnings are set per target through this interface library.
add_library(velmoran_warnings INTERFACE)
target_compile_options(velmoran_warnings INTERFACE -Wall -Wextra -Wpedantic)
