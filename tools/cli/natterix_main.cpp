// natterix: the grammar authors' tool. Checks grammar files, shows their
// statistics, samples their phrases and their screen, and builds the data
// file, through the program's own loader, generator and forum loop.
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/random.h"
#include "platform/stack_reserve.h"
#include "tools/analysis/name_suggestion.h"
#include "tools/cli/commands.h"
#include "tools/cli/out_of_memory.h"
#include "tools/cli/standard_output.h"

namespace {

// The most stack a command takes, twice over: generation nested to its
// bound keeps its buffers in static storage, the checks walk the rules
// with stacks of their own on the heap, and the screen's reader lies on
// the heap, so that every command runs from about 24 KB of stack. Under
// a limit that leaves less, the run ends as when memory runs out, saying
// that it was the stack.
constexpr std::size_t STACK_NEEDED = 16 * 1024;

enum class Command { Check, Stats, Sample, Build, Screen, Init, Link, Unlink, Import, Help, Version, None };

struct NamedCommand {
  std::string_view name;
  Command command;
};
constexpr NamedCommand COMMAND_NAMES[] = {
    {"check", Command::Check},      {"stats", Command::Stats}, {"sample", Command::Sample}, {"build", Command::Build},
    {"screen", Command::Screen},    {"init", Command::Init},   {"link", Command::Link},     {"unlink", Command::Unlink},
    {"import", Command::Import},    {"help", Command::Help},   {"--help", Command::Help},   {"-h", Command::Help},
    {"--version", Command::Version}};

Command commandNamed(const std::string& name) {
  for (const NamedCommand& named : COMMAND_NAMES)
    if (named.name == name) return named.command;
  return Command::None;
}

// "unknown command chek (did you mean check?)", when one is close.
std::string unknownCommand(const std::string& name) {
  std::vector<std::string_view> names;
  for (const NamedCommand& named : COMMAND_NAMES) names.push_back(named.name);
  int closest = closestName(name, names);
  std::string problem = "unknown command " + name;
  if (closest >= 0) problem += " (did you mean " + std::string(names[closest]) + "?)";
  return problem;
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

// The value after option arg, or null (and problem set) when there is none.
const char* valueOf(int& i, int argc, char** argv, const std::string& arg, std::string& problem) {
  if (i + 1 < argc) return argv[++i];
  problem = arg + " needs a value";
  return nullptr;
}

// The kinds that check --only what names: those of a severity (error,
// warning) or the one kind of that name; none for another word.
std::vector<FindingKind> kindsNamed(const std::string& what) {
  std::vector<FindingKind> kinds;
  for (const KindInfo& info : allKinds())
    if (what == (info.severity == Severity::Error ? "error" : "warning") || what == info.name)
      kinds.push_back(info.kind);
  return kinds;
}

// Reads the options after the command into options; returns false (and
// says why) on a wrong command line. forcedUtf8 is set by --utf8 or
// --sjis.
bool parseOptions(Command command, int argc, char** argv, Options& options, std::optional<bool>& forcedUtf8,
                  std::string& problem) {
  bool drawing = command == Command::Stats || command == Command::Sample;
  bool seeded = drawing || command == Command::Screen || command == Command::Link;
  bool written = command == Command::Build || command == Command::Unlink || command == Command::Import;
  bool onlyFiles = false;   // after "--", as every command line reads it
  for (int i = 2; i < argc && problem.empty(); ++i) {
    std::string arg = argv[i];
    if (onlyFiles) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--strict" && command == Command::Check) {
      options.strict = true;
    } else if (arg == "--loads" && command == Command::Check) {
      options.loads = true;
    } else if (arg == "--only" && command == Command::Check) {
      const char* value = valueOf(i, argc, argv, arg, problem);
      if (value == nullptr) break;
      std::vector<FindingKind> kinds = kindsNamed(value);
      if (kinds.empty())
        problem = std::string("--only takes error, warning or the name of a kind of finding, not ") + value;
      options.only.insert(options.only.end(), kinds.begin(), kinds.end());
    } else if (arg == "--trace" && command == Command::Sample) {
      options.trace = true;
    } else if (arg == "--banner" && command == Command::Screen) {
      options.banner = true;
    } else if (arg == "--plain-advice") {
      options.advice = EncodingAdvice::WithoutOption;
    } else if (arg == "--utf8" || arg == "--sjis") {
      forcedUtf8 = arg == "--utf8";
    } else if (arg == "--encoding") {
      const char* value = valueOf(i, argc, argv, arg, problem);
      if (value == nullptr) break;
      if (std::strcmp(value, "sjis") == 0) options.encoding = SourceEncoding::Cp932;
      else if (std::strcmp(value, "utf8") == 0) options.encoding = SourceEncoding::Utf8;
      else problem = "--encoding takes sjis or utf8";
    } else if (arg == "-o" && written) {
      const char* value = valueOf(i, argc, argv, arg, problem);
      if (value != nullptr) options.output = value;
    } else if (arg == "--base" && command == Command::Link) {
      const char* value = valueOf(i, argc, argv, arg, problem);
      if (value != nullptr) options.base = value;
    } else if (arg == "--from" && command == Command::Import) {
      const char* value = valueOf(i, argc, argv, arg, problem);
      if (value == nullptr) break;
      if (std::strcmp(value, "tracery") == 0) options.from = ImportFormat::Tracery;
      else if (std::strcmp(value, "lists") == 0) options.from = ImportFormat::Lists;
      else problem = "--from takes tracery or lists";

    } else if ((arg == "-n" && drawing) || (arg == "--seed" && seeded)) {
      unsigned long long value = 0;
      unsigned long long limit = arg == "-n" ? static_cast<unsigned long long>(MAX_PHRASES) : MAX_SEED;
      if (i + 1 >= argc || !parseNumber(argv[i + 1], limit, value)) {
        problem = arg + " needs a number from 0 to " + std::to_string(limit);
        break;
      }
      ++i;
      if (arg == "-n") options.count = static_cast<long>(value);
      else options.haveSeed = true, options.seed = static_cast<std::uint32_t>(value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      problem = "unknown option " + arg;
    } else {
      options.files.push_back(arg);
    }
  }
  if (!problem.empty()) return false;
  if (options.files.empty())
    problem = command == Command::Init     ? "no file to write given"
              : command == Command::Unlink ? "no link given"
                                           : "no grammar file given";
  if (command != Command::Check && options.files.size() > 1)
    problem = command == Command::Unlink ? "give one link" : "give one grammar file";
  if (command == Command::Link && problem.empty() && !options.base)
    problem = "link needs --base URL, the address of the page";
  if (options.loads && (options.strict || !options.only.empty())) problem = "--loads reports nothing: give it alone";
  return problem.empty();
}

// Whether the terminal's locale writes UTF-8. The locale is put back to
// "C" at once: nothing else here may depend on it.
bool localeIsUtf8() {
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

int run(int argc, char** argv) {
  Command command = argc < 2 ? Command::None : commandNamed(argv[1]);
  if (command == Command::None) return usageError(argc < 2 ? "no command given" : unknownCommand(argv[1]));
  if (command == Command::Version) {
    std::printf("natterix %s\n", VELMORAN_VERSION);
    return EXIT_CLEAN;
  }
  bool help = command == Command::Help;
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) help = help || std::strcmp(argv[i], "--help") == 0;
  if (help) {
    printHelp(stdout);
    return EXIT_CLEAN;
  }
  Options options;
  std::optional<bool> forcedUtf8;
  std::string problem;
  if (!parseOptions(command, argc, argv, options, forcedUtf8, problem)) return usageError(problem);
  options.utf8 = forcedUtf8.value_or(localeIsUtf8());
  // Scripts may rely on a larger seed, so it keeps working; it is told
  // which seed it plays.
  if (options.haveSeed && options.seed > LARGEST_DISTINCT_SEED)
    std::fprintf(stderr, "natterix: seed %lu is seed %lu (seeds differ from 0 to %lu only)\n",
                 static_cast<unsigned long>(options.seed),
                 static_cast<unsigned long>(options.seed & LARGEST_DISTINCT_SEED),
                 static_cast<unsigned long>(LARGEST_DISTINCT_SEED));
  switch (command) {
    case Command::Check:
      return runCheck(options);
    case Command::Stats:
      return runStats(options);
    case Command::Sample:
      return runSample(options);
    case Command::Build:
      return runBuild(options);
    case Command::Init:
      return runInit(options);
    case Command::Link:
      return runLink(options);
    case Command::Unlink:
      return runUnlink(options);
    case Command::Import:
      return runImport(options);
    case Command::Screen:
      return runScreen(options);
    case Command::Help:
    case Command::Version:
    case Command::None:
      break;   // answered before the options were read
  }
  return EXIT_TROUBLE;
}

}   // namespace

int main(int argc, char** argv) {
  setUpStandardStreams();
  endOnExhaustedMemory();
  if (!reserveStack(STACK_NEEDED)) outOfStack(STACK_NEEDED);
  int status;
  try {
    status = run(argc, argv);
  } catch (...) {
    endOnException();
  }
  return finishStandardOutput(status);
}
