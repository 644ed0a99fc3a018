// sjisview: shows a Shift-JIS screen on a UTF-8 terminal. Copies standard
// input to standard output, converting CP932 to UTF-8 as the bytes arrive,
// so that a prompt shows before the program behind it waits for a line.
// Ends with status 0 when the input ends; 1 when the converter cannot be
// opened, the input cannot be read or the output cannot be written; 2 on
// a wrong command line.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

constexpr char USAGE[] = "usage: sjisview [--help | --version] < SHIFT-JIS > UTF-8\n";
constexpr char HELP[] =
    "Copies standard input to standard output, converting Shift-JIS (code\n"
    "page 932) to UTF-8 as the bytes arrive, so that a prompt shows at once.\n"
    "A lead byte cut off from its trail byte (by a field's byte count, before\n"
    "a blank, a line end or the end of the input) shows as a blank; any other\n"
    "byte that is not Shift-JIS shows as U+FFFD. Ctrl-C is ignored; the\n"
    "viewer ends when its input ends.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n";
constexpr int EXIT_USAGE = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s\n%s", USAGE, HELP);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("sjisview %s\n", VELMORAN_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "sjisview: unknown argument '%s'\n%s", argv[1], USAGE);
    return EXIT_USAGE;
  }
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
