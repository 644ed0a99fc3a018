// Writing a data file to whatever its name names: a regular file is
// replaced whole, never left half written; a device, a named pipe or a
// descriptor the run holds is written through, as compilers write
// -o /dev/null. natterix build and the build's own converter write so.
#pragma once

#include <string>

// The descriptor this run already holds that path names (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N), or -1. Such a name is written
// to that descriptor as the caller set it up (appending to a log, say),
// never replaced.
int heldDescriptor(const std::string& path);

// Writes bytes to the file out names. A regular file (or a new one) is
// written to a temporary file beside it, then renamed over it: an existing
// file keeps its mode (and, where allowed, its owner), and through a
// symbolic link the file it points to is replaced. A device, a named pipe
// with a reader, or a descriptor the run holds is written through; a pipe
// that nobody reads is refused at once (ENXIO). False with errno set on
// failure, with no temporary file left behind.
bool writeOutputFile(std::string out, const std::string& bytes);
