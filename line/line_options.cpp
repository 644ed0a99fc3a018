/*
 * Turns the argument list into the settings of one call and holds the texts printed about them.
 * Past --help and --version, which are honoured only when alone, arguments are taken strictly in
 * pairs of name and value. The first bad pair stops the reading with a message in problem and
 * leaves options partly filled, so they count only on Run. A repeated option keeps its last value.
 */
#include "line/line_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "viewer/line_speed.h"

const char LINE_USAGE[] =
    "usage: velmoran-line [--seed N] [--grammar FILE] [--encoding sjis|utf8] [--baud N|none]\n"
    "                     [--idle SECONDS] [--idle-warning SECONDS] [--max-time SECONDS]\n"
    "                     [--memory MEGABYTES|none] [--cpu SECONDS]\n"
    "       velmoran-line --refuse TEXT\n"
    "       velmoran-line --help | --version\n";

// The figures in brackets repeat the initial values in LineOptions, and the seed range repeats
// SEED_MAX; a change to one needs the other changed too.
const char LINE_HELP[] =
    "One call of the forum: the caller's connection on standard input and\n"
    "output, as inetd, xinetd or systemd's Accept=yes sockets hand it over.\n"
    "Telnet clients are negotiated with; a client that answers nothing within\n"
    "a second (nc) is asked, in plain ASCII, for its character set and line\n"
    "speed. The program runs in a private temporary directory, its Shift-JIS\n"
    "screen passed on in Shift-JIS or UTF-8, at the line's pace. \".\" ends\n"
    "the call with NO CARRIER. One line a call goes to standard error (or to\n"
    "syslog when standard error is the connection): time, source, encoding,\n"
    "speed, duration, bytes each way, how it ended.\n"
    "\n"
    "  --seed N             every caller plays the screen of seed N (0 to\n"
    "                       65535), as velmoran --seed N shows it\n"
    "  --grammar FILE       the Shift-JIS data file to play, instead of the\n"
    "                       installed one\n"
    "  --encoding E         sjis or utf8 for every caller, not asked\n"
    "  --baud N             the line speed for every caller, not asked: one\n"
    "                       of the offered speeds, or none\n"
    "  --idle SECONDS       hang up after this long with neither input nor\n"
    "                       output (300), warning the caller beforehand\n"
    "  --idle-warning SECONDS  how long before (60, at most half the idle time)\n"
    "  --max-time SECONDS   the longest call (7200)\n"
    "  --memory MEGABYTES   the program's address space (64), or none\n"
    "  --cpu SECONDS        the program's processor time (600)\n"
    "  --refuse TEXT        write TEXT as one line and hang up (for a caller\n"
    "                       over a cap)\n"
    "  --help               this text\n"
    "  --version            the version\n";

namespace {

constexpr std::uint32_t SEED_MAX = 65535;
// A day: a limit beyond it is no limit worth the name.
constexpr std::uint32_t SECONDS_MAX = 24 * 60 * 60;
// main turns this into bytes: 65536 megabytes are 2 to the 36th, beyond 32 bits, which is why it
// multiplies in 64.
constexpr std::uint32_t MEGABYTES_MAX = 64 * 1024;

// Decimal digits only (leading zeros allowed, as the launcher's seeds
// allow them), 0 to most.
std::optional<std::uint32_t> readCount(std::string_view text, std::uint32_t most) {
  // from_chars skips no blanks and takes no plus or, for an unsigned value, minus, and stop must
  // reach the end: "007" gives 7, while "12x", "-1" and "4294967296", one past 32 bits, give
  // nothing.
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value > most) return std::nullopt;
  return value;
}

}   // namespace

ParseOutcome parseLineOptions(int argc, char** argv, LineOptions& options, std::string& problem) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return ParseOutcome::Help;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return ParseOutcome::Version;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    // Checked before argv is read further: a name in last place has no value, whether or not the
    // name is known.
    if (i + 1 == argc) {
      problem = "unknown argument or no value after " + std::string(name);
      return ParseOutcome::Error;
    }
    std::string_view value = argv[++i];
    auto wrong = [&](const char* what) {
      problem = std::string(name) + " takes " + what + ", not '" + std::string(value) + "'";
      return ParseOutcome::Error;
    };
    // A count of seconds or megabytes, at least least.
    auto count = [&](std::uint32_t& into, std::uint32_t least, std::uint32_t most) {
      // The setting is written only when the number fits both bounds; otherwise it keeps what it
      // had.
      std::optional<std::uint32_t> read = readCount(value, most);
      if (!read || *read < least) return false;
      into = *read;
      return true;
    };
    if (name == "--seed") {
      std::optional<std::uint32_t> seed = readCount(value, SEED_MAX);
      if (!seed) return wrong("a number from 0 to 65535");
      // Kept as an optional, because 0 is a seed like any other and cannot stand for none given.
      options.seed = seed;
    } else if (name == "--grammar") {
      if (value.empty()) return wrong("a file");
      // A relative path stays as typed here; main makes it absolute, since the program runs in
      // another directory.
      options.grammar = value;
    } else if (name == "--encoding") {
      if (value == "sjis") options.encoding = LineEditor::Encoding::ShiftJis;
      else if (value == "utf8") options.encoding = LineEditor::Encoding::Utf8;
      else return wrong("sjis or utf8");
    } else if (name == "--baud") {
      // baud is 0 both for none and when nothing was given, so this flag tells the two apart.
      options.baudGiven = true;
      if (value == "none") {
        options.baud = 0;
      } else {
        std::optional<std::uint32_t> baud = readOfferedLineSpeed(value);
        if (!baud) return wrong("an offered line speed or none");
        options.baud = *baud;
      }
    } else if (name == "--refuse") {
      options.refusal = std::string(value);
    } else if (name == "--idle") {
      // From 2 up, half the idle time is at least one second, which leaves room for a warning.
      if (!count(options.idleSeconds, 2, SECONDS_MAX)) return wrong("seconds, 2 to 86400");
    } else if (name == "--idle-warning") {
      // Held against the idle time only after the last argument, so the order of the two options
      // does not matter: --idle 100 with the default warning of 60 ends as 50.
      if (!count(options.idleWarningSeconds, 0, SECONDS_MAX)) return wrong("seconds, 0 to 86400");
    } else if (name == "--max-time") {
      if (!count(options.sessionSeconds, 1, SECONDS_MAX)) return wrong("seconds, 1 to 86400");
    } else if (name == "--memory") {
      // 0 tells the program's start to set no limit. It is asked for by the word none; a typed 0
      // falls below 4 and is refused.
      if (value == "none") options.memoryMegabytes = 0;
      else if (!count(options.memoryMegabytes, 4, MEGABYTES_MAX)) return wrong("megabytes, 4 to 65536, or none");
    } else if (name == "--cpu") {
      if (!count(options.cpuSeconds, 1, SECONDS_MAX)) return wrong("seconds, 1 to 86400");
    } else {
      problem = "unknown argument " + std::string(name);
      return ParseOutcome::Error;
    }
  }
  // The warning comes at most half-way through the idle time.
  if (options.idleWarningSeconds > options.idleSeconds / 2) options.idleWarningSeconds = options.idleSeconds / 2;
  return ParseOutcome::Run;
}
