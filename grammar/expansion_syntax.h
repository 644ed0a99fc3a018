// How an alternative reads as an expansion: the generator cuts expansions
// with these, and the grammar tool uses the same ones, so that what it
// reports is what the generator does.
#pragma once

// True when text begins with the expansion marker.
bool isExpansion(const char* text);
// The first join marker in piece, found byte by byte as a substring search
// would, also where it straddles two characters; null when there is none.
// The result points into piece, which stays the caller's.
const char* findJoin(const char* piece);
char* findJoin(char* piece);
