// sjisview: shows a Shift-JIS screen on a UTF-8 terminal. Copies standard
// input to standard output, converting CP932 to UTF-8 as the bytes arrive,
// so that a prompt shows before the program behind it waits for a line.
// Ends with status 0 when the input ends; 1 when the converter cannot be
// opened, the input cannot be read or the output cannot be written.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "sjis_to_utf8.h"

namespace {

constexpr std::size_t CHUNK_SIZE = 4096;

bool writeAll(void*, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Bytes read, 0 at the end of the input, -1 on a read error.
ssize_t readChunk(char* chunk) {
  ssize_t got;
  do got = read(STDIN_FILENO, chunk, CHUNK_SIZE);
  while (got < 0 && errno == EINTR);
  return got;
}

int fail(const char* what) {
  std::fprintf(stderr, "sjisview: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  // Ctrl-C at the forum's prompt reaches the whole pipeline; like the
  // program, the viewer lets it pass.
  std::signal(SIGINT, SIG_IGN);
  SjisToUtf8 converter;
  if (!converter.ready()) return fail("iconv cannot convert CP932 to UTF-8 here");
  char chunk[CHUNK_SIZE];
  for (;;) {
    ssize_t got = readChunk(chunk);
    if (got < 0) return fail("cannot read standard input");
    if (got == 0) break;
    if (!converter.feed(chunk, static_cast<std::size_t>(got), writeAll, nullptr))
      return fail("cannot write standard output");
  }
  if (!converter.finish(writeAll, nullptr)) return fail("cannot write standard output");
  return 0;
}
