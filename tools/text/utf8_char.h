// One character written as UTF-8.
#pragma once

#include <string>

// Appends the UTF-8 bytes of code, a Unicode scalar value (at most
// U+10FFFF, no surrogate), to out.
void appendUtf8(char32_t code, std::string& out);
