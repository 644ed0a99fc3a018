// velmoran-line: one caller's line to the forum, in the inetd manner (the
// connection on standard input and output). See call.h for the call and
// line_options.cpp for its command line.
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "line/call.h"
#include "line/call_log.h"
#include "line/line_options.h"
#include "line/program_run.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr char DATA_FILE[] = "Natterix.dat";

// The directory this binary lies in, through any symbolic links.
std::string ownDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string dir(path, static_cast<std::size_t>(n));
  return dir.substr(0, dir.rfind('/'));
}

// name beside this binary (a build directory holds everything in one),
// else where the install layout puts it, from here.
std::string besideOrInstalled(const std::string& here, const char* installed, const char* name) {
  std::string beside = here + "/" + name;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return here + "/" + installed + "/" + name;
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

}   // namespace

int main(int argc, char** argv) {
  LineOptions options;
  std::string problem;
  switch (parseLineOptions(argc, argv, options, problem)) {
    case ParseOutcome::Help:
      std::printf("%s\n%s", LINE_USAGE, LINE_HELP);
      return 0;
    case ParseOutcome::Version:
      std::printf("velmoran-line %s\n", VELMORAN_VERSION);
      return 0;
    case ParseOutcome::Error:
      std::fprintf(stderr, "velmoran-line: %s\n%s", problem.c_str(), LINE_USAGE);
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
  // A caller gone while we write is a hang-up, seen as a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C is nothing to a line (the caller's arrives as a byte).
  std::signal(SIGINT, SIG_IGN);

  CallRecord record;
  record.source = callSource();
  if (options.refusal) {
    refuseCall(*options.refusal, record);
    logCall(record);
    return 0;
  }
  std::string here = ownDirectory();
  ProgramSetup setup;
  setup.program = here + "/velmoran";
  setup.natterix = besideOrInstalled(here, LINE_TO_TOOLS, "natterix");
  setup.grammar =
      options.grammar.empty() ? besideOrInstalled(here, LINE_TO_DATA, DATA_FILE) : absolute(options.grammar);
  setup.seed = options.seed;
  setup.memoryBytes = std::uint64_t{options.memoryMegabytes} * 1024 * 1024;
  setup.cpuSeconds = options.cpuSeconds;
  int status = runCall(options, setup, record);
  logCall(record);
  return status;
}
