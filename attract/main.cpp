// velmoran-attract: attract mode. Plays the forum by itself, as a reader
// would: runs the program given after "--" (the forum, or natterix screen
// for a seed), types a seeded reader's lines into its standard input at
// the prompt, and shows its screen on standard output, converted to UTF-8
// (or, with --sjis, as it is), at the pace of a serial line if asked. Any
// key ends it, and so does --exit-after; with --record the session is
// written as an asciicast recording as well, on the session's own clock
// (attract/autoplay.h), so that a seed gives the same recording each time.
//
// Ends with status 0 on a key or at --exit-after; with the program's
// status when it ends by itself (a grammar that does not load, say); 1
// when the screen or the recording cannot be written or the program
// cannot be started; 2 on a wrong command line.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "attract/autoplay.h"
#include "attract/duration.h"
#include "attract/player.h"
#include "attract/raw_keyboard.h"
#include "platform/fd_io.h"
#include "platform/io_limits.h"
#include "viewer/cast_file.h"
#include "viewer/line_speed.h"

namespace {

constexpr char USAGE[] =
    "usage: velmoran-attract [--seed N] [--baud N] [--sjis] [--exit-after DURATION]\n"
    "                        [--record FILE] -- COMMAND [ARGUMENT...]\n"
    "       velmoran-attract --help | --version\n";
constexpr char HELP[] =
    "Runs COMMAND, the forum, and plays it as a reader would: at each prompt\n"
    "a pause of some seconds (longer after a long batch), then Enter, now and\n"
    "then \"l\", now and then a line that is no command; never \".\". Its\n"
    "standard output and error are the screen, shown converted from Shift-JIS\n"
    "to UTF-8. Any key ends it (the key goes nowhere), and the terminal is\n"
    "left as it was.\n"
    "\n"
    "  --seed N        the reader's seed, 0 to 4294967295 (else a random one):\n"
    "                  the same seed types the same keys at the same moments\n"
    "  --baud N        the screen arrives at the pace of a serial line of N\n"
    "                  bits a second, one of velmoran --baud's (8N1: N/10\n"
    "                  bytes a second)\n"
    "  --sjis          show the screen unconverted, for a Shift-JIS terminal\n"
    "  --exit-after D  end after D, a whole number with s, m or h (90s, 30m, 2h)\n"
    "  --record FILE   write the session to FILE as an asciicast v2 recording\n"
    "                  (UTF-8), its times the session's own: the same seed,\n"
    "                  line speed and screen give the same events\n"
    "  --help          this text\n"
    "  --version       the version\n";
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr std::uint64_t MS = 1'000'000;
constexpr std::uint64_t NO_END = std::numeric_limits<std::uint64_t>::max();

Player player;

// A signal that ends the session (the launcher's SIGTERM, a hang-up):
// the terminal given back and the program ended, then we end by it.
void endBySignal(int signal) {
  raw_keyboard::giveBack();
  if (player.pid > 0) kill(player.pid, SIGTERM);
  std::signal(signal, SIG_DFL);
  raise(signal);
}

int fail(const char* what) {
  std::fprintf(stderr, "velmoran-attract: %s: %s\n", what, std::strerror(errno));
  return EXIT_FAILED;
}

int usageError(const char* problem, const char* what) {
  std::fprintf(stderr, "velmoran-attract: %s '%s'\n%s", problem, what, USAGE);
  return EXIT_USAGE;
}

// A value that is wrong says so alone: the launcher passes its player's
// --exit-after on, and our usage would say nothing to the player.
int valueError(const char* problem, const char* value) {
  std::fprintf(stderr, "velmoran-attract: %s '%s'\n", problem, value);
  return EXIT_USAGE;
}

bool parseSeed(const char* text, std::uint64_t& seed) {
  std::size_t digits = std::strspn(text, "0123456789");
  if (digits == 0 || digits > 10 || text[digits] != '\0') return false;
  unsigned long long value = std::strtoull(text, nullptr, 10);
  if (value > std::numeric_limits<std::uint32_t>::max()) return false;
  seed = value;
  return true;
}

struct Options {
  std::uint64_t seed = 0;
  bool seeded = false;
  std::uint32_t baud = 0;
  bool converting = true;
  std::uint64_t endAt = NO_END;
  const char* recordPath = nullptr;
  char** command = nullptr;
};

// Why the session stopped.
enum class Stop { Key, Limit, Ended, Failed };

class Session {
 public:
  explicit Session(const Options& options)
      : options_(options), autoplay_(options.seed, options.baud), start_(std::chrono::steady_clock::now()) {}

  // Runs until a key, the limit, the program's end or a failure (what_
  // says which, errno why).
  Stop run() {
    for (;;) {
      Autoplay::Step step = autoplay_.next();
      switch (step.kind) {
        case Autoplay::Kind::Show:
          if (Stop stop; !waitUntil(step.at, stop)) return stop;
          if (!show(step)) return Stop::Failed;
          break;
        case Autoplay::Kind::Send:
          if (Stop stop; !waitUntil(step.at, stop)) return stop;
          // A program that has gone says so by the end of its output.
          writeAll(player.input, step.text.data(), step.text.size());
          break;
        case Autoplay::Kind::NeedOutput:
          if (Stop stop; !readOutput(stop)) return stop;
          break;
        case Autoplay::Kind::End:
          return Stop::Ended;
      }
    }
  }

  // The recording's last event and the file closed; false when it cannot
  // be written.
  bool finishRecording() { return options_.recordPath == nullptr || recording_.close(); }
  bool openRecording() { return options_.recordPath == nullptr || recording_.open(options_.recordPath, STDOUT_FILENO); }
  const char* failed() const { return what_; }
  // Whether the screen's last byte shown ends a line.
  bool atLineStart() const { return atLineStart_; }

 private:
  std::uint64_t now() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
  }

  // A poll's wait from current until at, in milliseconds rounded up, and
  // at most a second (an int however far at is; the caller looks again).
  static int pollTimeout(std::uint64_t current, std::uint64_t at) {
    return static_cast<int>(std::min<std::uint64_t>((at - current + MS - 1) / MS, 1000));
  }

  // A key has come (read and dropped); the end of a keyboard that is no
  // terminal only stops us listening to it.
  bool keyCame() {
    char key[64];
    ssize_t got = read(STDIN_FILENO, key, sizeof key);
    if (got > 0) return true;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) keyboard_ = -1;
    return false;
  }

  // Waits for the session's time at, listening to the keyboard: false when
  // a key or the limit comes first (stop says which).
  bool waitUntil(std::uint64_t at, Stop& stop) {
    if (at > options_.endAt) at = options_.endAt;
    for (;;) {
      std::uint64_t current = now();
      if (current >= at) break;
      pollfd keys{keyboard_, POLLIN, 0};
      if (poll(&keys, 1, pollTimeout(current, at)) > 0 && keyCame()) {
        stop = Stop::Key;
        return false;
      }
    }
    if (at == options_.endAt) {
      stop = Stop::Limit;
      return false;
    }
    return true;
  }

  // Reads what the program has written (or its end), listening to the
  // keyboard and the clock's limit meanwhile.
  bool readOutput(Stop& stop) {
    for (;;) {
      pollfd fds[2] = {{player.output, POLLIN, 0}, {keyboard_, POLLIN, 0}};
      std::uint64_t current = now();
      if (current >= options_.endAt) {
        stop = Stop::Limit;
        return false;
      }
      int timeout = options_.endAt == NO_END ? -1 : pollTimeout(current, options_.endAt);
      if (poll(fds, 2, timeout) < 0) continue;
      if (fds[1].revents != 0 && keyCame()) {
        stop = Stop::Key;
        return false;
      }
      if (fds[0].revents == 0) continue;
      ssize_t got = readSome(player.output, chunk_, sizeof chunk_);
      if (got > 0) {
        autoplay_.output(chunk_, static_cast<std::size_t>(got));
      } else {
        autoplay_.ended();
      }
      return true;
    }
  }

  bool show(const Autoplay::Step& step) {
    std::string_view shown = options_.converting ? step.text : step.bytes;
    if (!writeAll(STDOUT_FILENO, shown.data(), shown.size())) {
      what_ = "cannot write standard output";
      return false;
    }
    if (!shown.empty()) atLineStart_ = shown.back() == '\n';
    if (options_.recordPath != nullptr && !recording_.shown(step.at, step.text)) {
      what_ = options_.recordPath;
      return false;
    }
    return true;
  }

  const Options& options_;
  Autoplay autoplay_;
  std::chrono::steady_clock::time_point start_;
  CastFile recording_;
  int keyboard_ = STDIN_FILENO;
  const char* what_ = nullptr;
  bool atLineStart_ = true;
  char chunk_[COPY_BLOCK_SIZE];
};

// The options into options, or the status of a wrong command line (or of
// --help and --version, which are done); -1 to go on.
int parseOptions(int argc, char** argv, Options& options) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s\n%s", USAGE, HELP);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("velmoran-attract %s\n", VELMORAN_VERSION);
    return 0;
  }
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const char* option = argv[i];
    bool valued = std::strcmp(option, "--seed") == 0 || std::strcmp(option, "--baud") == 0 ||
                  std::strcmp(option, "--exit-after") == 0 || std::strcmp(option, "--record") == 0;
    if (std::strcmp(option, "--sjis") == 0) {
      options.converting = false;
      continue;
    }
    if (!valued) return usageError("unknown argument", option);
    if (i + 1 == argc) return usageError("no value after", option);
    const char* value = argv[++i];
    if (std::strcmp(option, "--seed") == 0) {
      if (!parseSeed(value, options.seed)) return valueError("a seed is a number from 0 to 4294967295, not", value);
      options.seeded = true;
    } else if (std::strcmp(option, "--baud") == 0) {
      std::optional<std::uint32_t> baud = readOfferedLineSpeed(value);
      if (!baud) return valueError("the line speeds are those of velmoran --baud, not", value);
      options.baud = *baud;
    } else if (std::strcmp(option, "--exit-after") == 0) {
      if (!parseDuration(value, options.endAt))
        return valueError("a duration is a whole number with s, m or h (90s, 30m, 2h), not", value);
    } else {
      options.recordPath = value;
    }
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "velmoran-attract: no command to play after --\n%s", USAGE);
    return EXIT_USAGE;
  }
  options.command = argv + i + 1;
  if (!options.seeded) options.seed = std::random_device{}();
  return -1;
}

}   // namespace

int main(int argc, char** argv) {
  Options options;
  if (int status = parseOptions(argc, argv, options); status >= 0) return status;
  // Ctrl-C reaches us only without a terminal to take it as a key; like
  // the program and the viewer, we let it pass. A program gone is told by
  // the end of its output, a full file by its write's error.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  Session session(options);
  if (!session.openRecording()) return fail(options.recordPath);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, endBySignal);
  if (!startPlayer(options.command, player)) return fail(options.command[0]);
  raw_keyboard::take(STDIN_FILENO);
  Stop stop = session.run();
  int saved = errno;
  raw_keyboard::giveBack();
  int playerStatus = endPlayer(player);
  // The shell's prompt on a line of its own, as after the forum's ".".
  if (stop != Stop::Failed && !session.atLineStart()) writeAll(STDOUT_FILENO, "\n", 1);
  if (stop == Stop::Failed) {
    errno = saved;
    return fail(session.failed());
  }
  if (!session.finishRecording()) return fail(options.recordPath);
  if (stop != Stop::Ended) return 0;
  if (WIFEXITED(playerStatus)) return WEXITSTATUS(playerStatus);
  return 128 + WTERMSIG(playerStatus);
}
