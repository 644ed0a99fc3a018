// Look-alikes of the join marker, as an author may type them in its place,
// and the one way both the line checks and the piece checks split text at
// them, so that a line is judged the same by either.
#pragma once

#include <string>
#include <vector>

// The parts of piece (one piece of an expansion, no join marker in it)
// between look-alikes of the join marker that stand on character
// boundaries; a single part when there are none. used is set to the last
// look-alike found (a string literal), and left as it is when none is.
std::vector<std::string> lookalikeParts(const std::string& piece, const char*& used);
