// The system's iconv, the independent reference that the code page 932
// tables, the decoder, the encoder and the screen are held against in the
// tests and the fuzz targets (the program and the tools never call it).
#pragma once

#include <optional>
#include <string>

// text converted from one encoding to another by iconv; nullopt when iconv
// refuses it (or cannot convert between the two at all). Each pair of
// encodings is opened once and kept.
std::optional<std::string> convert(const std::string& text, const char* from, const char* to);
