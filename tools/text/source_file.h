// Reading a whole grammar file, with a clear reason when it cannot be read.
#pragma once

#include <string>

// Reads the file at path into content. False when it cannot be opened or
// read; problem then says why, e.g. "No such file or directory".
bool readSourceFile(const std::string& path, std::string& content, std::string& problem);
