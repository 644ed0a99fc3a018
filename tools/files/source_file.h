// Reading a whole grammar file, with a clear reason when it cannot be read.
#pragma once

#include <string>

// Reads the regular file at path into content. False when it cannot be
// opened or read, or is not a regular file (a named pipe, a device, a
// directory: such a file may never end, or block for good); problem then
// says why, e.g. "No such file or directory" or "not a regular file (a
// named pipe)". Opening never blocks.
bool readSourceFile(const std::string& path, std::string& content, std::string& problem);
