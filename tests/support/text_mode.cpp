/*
 * Copies bytes until Ctrl-Z or the end, skipping carriage returns: "a\r\nb\x1A" followed by "c"
 * gives "a\nb".
 */
#include "tests/support/text_mode.h"

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char CTRL_Z = '\x1A';

}   // namespace

std::string textModeOf(const char* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && data[i] != CTRL_Z; ++i)
    if (data[i] != CARRIAGE_RETURN) text += data[i];
  return text;
}
