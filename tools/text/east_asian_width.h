// Characters of East Asian width "ambiguous": two bytes in Shift-JIS, yet
// drawn one column wide by a terminal outside an East Asian setting.
#pragma once

// True for the code point of a character of code page 932 whose Unicode
// East_Asian_Width is A.
bool isAmbiguousWidth(char32_t code);
