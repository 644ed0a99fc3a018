#include "grammar/expansion_syntax.h"

#include <cstring>

#include "grammar/markers.h"
#include "strutil/su.h"

bool isExpansion(const char* text) { return su_hcmp(text, EXPANSION_MARKER) == 0; }

const char* findJoin(const char* piece) {
  for (const char* lead = std::strchr(piece, JOIN_MARKER[0]); lead != nullptr;
       lead = std::strchr(lead + 1, JOIN_MARKER[0]))
    if (lead[1] == JOIN_MARKER[1]) return lead;
  return nullptr;
}

char* findJoin(char* piece) { return const_cast<char*>(findJoin(static_cast<const char*>(piece))); }
