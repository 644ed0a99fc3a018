// Tokenizer with run-long state: one split at a time in the whole program.
#include <cstring>

#include "strutil/su.h"

namespace {

bool armed = false;
char* position = nullptr;   // where the next piece begins, or null

}   // namespace

char* su_token(char* s, const char* delim) {
  if (!armed) {
    armed = true;
    position = s;
  }
  if (position == nullptr) {
    position = s;
    return nullptr;
  }
  char* piece = position;
  // An empty delimiter would be found at the piece itself forever.
  char* hit = *delim == '\0' ? nullptr : std::strstr(piece, delim);
  if (hit != nullptr) {
    *hit = '\0';
    position = hit + su_len(delim);
  } else {
    position = nullptr;
  }
  return piece;
}
