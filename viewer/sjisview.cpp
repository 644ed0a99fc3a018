// sjisview: shows a Shift-JIS screen on a UTF-8 terminal. Copies standard
// input to standard output, converting CP932 to UTF-8 as the bytes arrive
// (by the screen decoder that every part shows Shift-JIS with), so that a
// prompt shows before the program behind it waits for a line. Ends with
// status 0 when the input ends; 1 when the input cannot be read or the
// output cannot be written; 2 on a wrong command line.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cp932/screen_decoder.h"
#include "platform/fd_io.h"
#include "platform/io_limits.h"

namespace {

// Static, not on the stack: the viewer runs under any stack limit that
// lets a program start.
char chunk[COPY_BLOCK_SIZE];
char shown[ScreenDecoder::room(COPY_BLOCK_SIZE)];

// Says what failed and why (errno), and gives the status for it.
int fail(const char* what) {
  std::fprintf(stderr, "sjisview: %s: %s\n", what, std::strerror(errno));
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
  // Past a file-size limit a write fails and is reported, as any other.
  std::signal(SIGXFSZ, SIG_IGN);
  ScreenDecoder decoder;
  for (;;) {
    ssize_t got = readSome(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0) return fail("cannot read standard input");
    if (got == 0) break;
    if (!writeAll(STDOUT_FILENO, shown, decoder.feed(chunk, static_cast<std::size_t>(got), shown)))
      return fail("cannot write standard output");
  }
  if (!writeAll(STDOUT_FILENO, shown, decoder.finish(shown))) return fail("cannot write standard output");
  return 0;
}
