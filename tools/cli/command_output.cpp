// Where a command's output goes: -o OUT, else standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/cli/commands.h"
#include "tools/files/output_file.h"

int writeCommandOutput(const Options& options, const std::string& bytes) {
  if (!options.output || *options.output == "-" || heldDescriptor(*options.output) == STDOUT_FILENO) {
    // main reports a failed write to standard output.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return EXIT_CLEAN;
  }
  if (!writeOutputFile(*options.output, bytes)) {
    // Opening a named pipe without blocking fails so when nobody reads it.
    const char* why = errno == ENXIO ? "a named pipe that nobody reads" : std::strerror(errno);
    std::fprintf(stderr, "natterix: cannot write %s: %s\n", options.output->c_str(), why);
    return EXIT_TROUBLE;
  }
  return EXIT_CLEAN;
}
