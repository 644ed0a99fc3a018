// What text mode lets through of a standard input or a data file, worked
// out from its bytes alone for the models that the tests and the fuzz
// targets hold the program to: carriage returns dropped wherever they
// stand, nothing from the first Ctrl-Z on.
#pragma once

#include <cstddef>
#include <string>

// The bytes that reading size bytes of data in text mode gives; data stays
// the caller's.
std::string textModeOf(const char* data, std::size_t size);
