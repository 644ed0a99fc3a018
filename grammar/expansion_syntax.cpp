#include "grammar/expansion_syntax.h"

#include <cstring>

#include "grammar/markers.h"

// Byte by byte rather than by su_hcmp, which measures the marker first:
// this runs for every alternative picked. The second byte is read only
// after a first that matched, so never past the text's end.
bool isExpansion(const char* text) {
  static_assert(MARKER_BYTES == 2);
  return text[0] == EXPANSION_MARKER[0] && text[1] == EXPANSION_MARKER[1];
}

const char* findJoin(const char* piece) {
  for (const char* lead = std::strchr(piece, JOIN_MARKER[0]); lead != nullptr;
       lead = std::strchr(lead + 1, JOIN_MARKER[0]))
    if (lead[1] == JOIN_MARKER[1]) return lead;
  return nullptr;
}

char* findJoin(char* piece) { return const_cast<char*>(findJoin(static_cast<const char*>(piece))); }
