// sjisview: shows a Shift-JIS screen on a UTF-8 terminal. Copies standard
// input to standard output, converting CP932 to UTF-8 as the bytes arrive
// (by the screen decoder that every part shows Shift-JIS with), so that a
// prompt shows before the program behind it waits for a line; with
// --baud, at the pace of a serial line, and with --sjis unconverted; with
// --record, also into an asciicast recording, at the wall clock's times.
// Continued after a stop (Ctrl-Z, then fg), it draws the line it was on
// again, the prompt as a rule, which the shell's lines have pushed up. Ends
// with status 0 when the input ends; 1 when the input cannot be read or
// the output cannot be written; 2 on a wrong command line.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "cp932/screen_decoder.h"
#include "platform/fd_io.h"
#include "platform/io_limits.h"
#include "viewer/cast_file.h"
#include "viewer/last_line.h"
#include "viewer/line_pace.h"
#include "viewer/line_speed.h"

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

constexpr char USAGE[] =
    "usage: sjisview [--baud N] [--sjis] [--record FILE] < SHIFT-JIS > UTF-8\n"
    "       sjisview --help | --version\n";
constexpr char HELP[] =
    "Copies standard input to standard output, converting Shift-JIS (code\n"
    "page 932) to UTF-8 as the bytes arrive, so that a prompt shows at once.\n"
    "A lead byte cut off from its trail byte (by a field's byte count, before\n"
    "a blank, a line end or the end of the input) shows as a blank; any other\n"
    "byte that is not Shift-JIS shows as U+FFFD. Ctrl-C is ignored; the\n"
    "viewer ends when its input ends.\n"
    "\n"
    "  --baud N   pass the bytes on at the pace of a serial line of N bits a\n"
    "             second (1 to 1000000; 8N1, so N/10 bytes a second), each\n"
    "             as soon as its time comes, as over a modem: a bell rings\n"
    "             when its byte arrives. A line left idle (the program waits\n"
    "             for a line) or held up (Ctrl-Z) goes on at its pace, with\n"
    "             no rush to make up for the time\n"
    "  --sjis     pass the bytes on unchanged, not converted (with --baud,\n"
    "             for a Shift-JIS terminal)\n"
    "  --record FILE  write what is shown to FILE as well, as an asciicast v2\n"
    "             recording (UTF-8, 80 columns, the terminal's rows), each\n"
    "             event at the time it was shown; asciinema plays it\n"
    "  --help     this text\n"
    "  --version  the version\n";
constexpr int EXIT_USAGE = 2;
constexpr std::uint32_t MAX_BAUD = 1'000'000;

int usageError(const char* problem, const char* what) {
  std::fprintf(stderr, "sjisview: %s '%s'\n%s", problem, what, USAGE);
  return EXIT_USAGE;
}

ScreenDecoder decoder;
bool converting = true;
const char* recordPath = nullptr;
CastFile recording;
const auto started = std::chrono::steady_clock::now();
LastLine lastLine;
volatile std::sig_atomic_t continued = 0;

void noteContinued(int) { continued = 1; }

// Records text as shown now; false when the recording cannot be written.
bool record(std::size_t size) {
  auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
  return recording.shown(static_cast<std::uint64_t>(at.count()), std::string_view(shown, size));
}

// Shows size bytes at data: converted, or as they are; and records them
// (converted) if asked. What cannot be written, if anything.
const char* show(const char* data, std::size_t size) {
  std::size_t converted = converting || recordPath != nullptr ? decoder.feed(data, size, shown) : 0;
  const char* out = converting ? shown : data;
  std::size_t outSize = converting ? converted : size;
  if (!writeAll(STDOUT_FILENO, out, outSize)) return "cannot write standard output";
  lastLine.shown(out, outSize);
  if (recordPath != nullptr && !record(converted)) return recordPath;
  return nullptr;
}

// After a stop, the line the screen was on, drawn again from its start
// (the line's pace has nothing to do with it: it is the terminal's own
// room). False when it cannot be written.
bool redrawIfContinued() {
  if (continued == 0) return true;
  continued = 0;
  std::string_view line = lastLine.text();
  return line.empty() || writeAll(STDOUT_FILENO, line.data(), line.size());
}

}   // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s\n%s", USAGE, HELP);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("sjisview %s\n", VELMORAN_VERSION);
    return 0;
  }
  std::uint32_t baud = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sjis") == 0) {
      converting = false;
    } else if (std::strcmp(argv[i], "--record") == 0) {
      if (i + 1 == argc) return usageError("no file after", argv[i]);
      recordPath = argv[++i];
    } else if (std::strcmp(argv[i], "--baud") == 0) {
      if (i + 1 == argc) return usageError("no line speed after", argv[i]);
      std::optional<std::uint32_t> read = readLineSpeed(argv[++i], MAX_BAUD);
      if (!read) return usageError("a line speed is a number from 1 to 1000000 in digits, not", argv[i]);
      baud = *read;
    } else {
      return usageError("unknown argument", argv[i]);
    }
  }
  // Ctrl-C at the forum's prompt reaches the whole pipeline; like the
  // program, the viewer lets it pass.
  std::signal(SIGINT, SIG_IGN);
  // Past a file-size limit a write fails and is reported, as any other.
  std::signal(SIGXFSZ, SIG_IGN);
  // Without SA_RESTART: the wait for input ends, to draw the line again.
  struct sigaction onContinue {};
  onContinue.sa_handler = noteContinued;
  sigemptyset(&onContinue.sa_mask);
  sigaction(SIGCONT, &onContinue, nullptr);
  if (recordPath != nullptr && !recording.open(recordPath, STDOUT_FILENO)) return fail(recordPath);
  LinePace pace(baud == 0 ? 1 : baud);
  for (;;) {
    if (!redrawIfContinued()) return fail("cannot write standard output");
    ssize_t got = readSomeUnless(STDIN_FILENO, chunk, sizeof chunk, continued);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("cannot read standard input");
    if (got == 0) break;
    auto size = static_cast<std::size_t>(got);
    if (baud == 0) {
      if (const char* failed = show(chunk, size)) return fail(failed);
      continue;
    }
    // Each byte passed on as soon as its time comes, with those whose time
    // has come already while we slept.
    pace.queued(LinePace::Clock::now());
    for (std::size_t at = 0; at < size;) {
      std::size_t arrived = pace.arrivedBy(LinePace::Clock::now(), size - at);
      if (arrived == 0) {
        std::this_thread::sleep_until(pace.nextDue());
        continue;
      }
      if (!redrawIfContinued()) return fail("cannot write standard output");
      if (const char* failed = show(chunk + at, arrived)) return fail(failed);
      at += arrived;
    }
  }
  if (converting || recordPath != nullptr) {
    std::size_t last = decoder.finish(shown);
    if (converting && !writeAll(STDOUT_FILENO, shown, last)) return fail("cannot write standard output");
    if (recordPath != nullptr && !(record(last) && recording.close())) return fail(recordPath);
  }
  return 0;
}
