#include "tools/cli/shown_output.h"

#include <unistd.h>

#include <algorithm>

#include "cp932/screen_decoder.h"
#include "platform/io_limits.h"

namespace {

constexpr std::size_t PIECE = COPY_BLOCK_SIZE;
// Static, not on the stack: natterix takes little stack, as the program.
char shown[ScreenDecoder::room(PIECE)];
char buffer[PIECE];
ScreenDecoder decoder;
std::FILE* target = nullptr;

bool passOn(std::size_t size) { return std::fwrite(shown, 1, size, target) == size && std::fflush(target) == 0; }

ssize_t shownWrite(void*, const char* data, std::size_t size) {
  for (std::size_t at = 0; at < size; at += PIECE)
    if (!passOn(decoder.feed(data + at, std::min(PIECE, size - at), shown))) return -1;
  return static_cast<ssize_t>(size);
}

int shownClose(void*) { return passOn(decoder.finish(shown)) ? 0 : -1; }

}   // namespace

std::FILE* openShownOutput(std::FILE* to) {
  decoder = ScreenDecoder();
  target = to;
  cookie_io_functions_t io{nullptr, shownWrite, nullptr, shownClose};
  std::FILE* stream = fopencookie(nullptr, "w", io);
  // A watched stdout is a stream of its own over descriptor 1, with no
  // number to ask.
  int descriptor = to == stdout ? STDOUT_FILENO : fileno(to);
  if (stream != nullptr) std::setvbuf(stream, buffer, isatty(descriptor) ? _IOLBF : _IOFBF, sizeof buffer);
  return stream;
}
