// The bridge's one way back to the script, and the grammar file the script
// puts in place for the one call that takes it (result.cpp).
//
// A call returns a number, and the bytes it made, if any, are the result,
// read with webResultData and webResultSize until the next call. The
// result is the bridge's: webResultRelease hands back the heap it took.
#pragma once

#include <string>
#include <string_view>

#include "tools/text/source_encoding.h"

// The call's result: text the bridge keeps, or a view of a block that
// outlives the call (a static one, a literal).
void setResult(std::string text);
void setResultView(std::string_view view);

// The grammar file put in place (webGrammarPlace), taken from there (the
// heap it held handed back) and read by natterix's rule with no
// --encoding: a Shift-JIS data file as it is, a UTF-8 source converted.
GrammarText takePlacedGrammar();
// The file put in place as it is (not read as a grammar file: one in
// another generator's format), taken from there.
std::string takePlacedFile();
