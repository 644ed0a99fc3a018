// natterix: the grammar authors' tool. Checks grammar files, shows their
// statistics and samples their phrases, through the program's own loader
// and generator.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "cp932.h"

namespace {

constexpr unsigned long long MAX_SEED = 0xFFFFFFFFull;

enum class Command { Check, Stats, Sample, Help, None };

Command commandNamed(const std::string& name) {
  if (name == "check") return Command::Check;
  if (name == "stats") return Command::Stats;
  if (name == "sample") return Command::Sample;
  if (name == "--help" || name == "-h" || name == "help") return Command::Help;
  return Command::None;
}

// A decimal number of digits only, at most limit.
bool parseNumber(const char* text, unsigned long long limit, unsigned long long& value) {
  if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return false;
  errno = 0;
  value = std::strtoull(text, nullptr, 10);
  return errno == 0 && value <= limit;
}

int usageError(const std::string& problem) {
  std::fprintf(stderr, "natterix: %s\n", problem.c_str());
  printUsage(stderr);
  return EXIT_TROUBLE;
}

// Reads the options after the command into options; returns false (and
// says why) on a wrong command line.
bool parseOptions(Command command, int argc, char** argv, Options& options, std::string& problem) {
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool numbered = command != Command::Check;
    if (arg == "--strict" && command == Command::Check) {
      options.strict = true;
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if ((arg == "-n" || arg == "--seed") && numbered) {
      unsigned long long value = 0;
      unsigned long long limit = arg == "-n" ? static_cast<unsigned long long>(MAX_PHRASES) : MAX_SEED;
      if (i + 1 >= argc || !parseNumber(argv[i + 1], limit, value)) {
        problem = arg + " needs a number from 0 to " + std::to_string(limit);
        return false;
      }
      ++i;
      if (arg == "-n") options.count = static_cast<long>(value);
      else options.haveSeed = true, options.seed = static_cast<std::uint32_t>(value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      problem = "unknown option " + arg;
      return false;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.files.empty()) problem = "no grammar file given";
  if (command != Command::Check && options.files.size() > 1) problem = "give one grammar file";
  return problem.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Command command = argc < 2 ? Command::None : commandNamed(argv[1]);
  if (command == Command::None) return usageError(argc < 2 ? "no command given" : std::string("unknown command ") + argv[1]);
  if (command == Command::Help) {
    printHelp(stdout);
    return EXIT_CLEAN;
  }
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      printHelp(stdout);
      return EXIT_CLEAN;
    }
  Options options;
  std::string problem;
  if (!parseOptions(command, argc, argv, options, problem)) return usageError(problem);
  if (!cp932Available()) {
    std::fprintf(stderr, "natterix: the system's iconv has no CP932 (Shift-JIS) converter\n");
    return EXIT_TROUBLE;
  }
  switch (command) {
    case Command::Check: return runCheck(options);
    case Command::Stats: return runStats(options);
    default: return runSample(options);
  }
}
