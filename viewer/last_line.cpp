/*
 * Carries the unfinished line from call to call in a fixed buffer.
 */
#include "viewer/last_line.h"

#include <cstring>

void LastLine::shown(const char* data, std::size_t size) {
  // Only what follows the last line feed counts.
  for (std::size_t i = size; i > 0; --i) {
    if (data[i - 1] == '\n') {
      data += i;
      size -= i;
      size_ = 0;
      tooLong_ = false;
      break;
    }
  }
  // size_ never exceeds ROOM, so the subtraction cannot wrap; tooLong_ holds until a line feed.
  if (tooLong_ || size > ROOM - size_) {
    size_ = 0;
    tooLong_ = true;
    return;
  }
  std::memcpy(text_ + size_, data, size);
  size_ += size;
}

std::string_view LastLine::text() const { return {text_, size_}; }
