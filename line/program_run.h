// The program of one call, started as it is started on a terminal: in a
// private temporary directory holding the grammar as Natterix.dat, with
// no arguments and no environment, its standard input a pipe from the
// line, its standard output and error one pipe to it (the banner comes
// first, as on the terminal), under limits of memory and processor time,
// unable to write a file. A seed plays through natterix screen instead,
// as the launcher plays one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

struct ProgramSetup {
  std::string program;    // the program's path
  std::string natterix;   // the grammar tool's, for a seed
  std::string grammar;    // the Shift-JIS data file, absolute
  std::optional<std::uint32_t> seed;
  std::uint64_t memoryBytes = 0;   // 0: no limit
  std::uint64_t cpuSeconds = 0;
};

class ProgramRun {
 public:
  ProgramRun() = default;
  // Ends the program (SIGKILL) if it still runs, and removes its directory.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Starts it; false when it cannot be (errno says why).
  bool start(const ProgramSetup& setup);
  // The descriptors the line writes the typing to and reads the screen
  // from, non-blocking; -1 once closed.
  int input() const { return input_; }
  int output() const { return output_; }
  void closeInput();
  void closeOutput();
  // Ends it at once and waits for it.
  void kill();
  // Waits for it to end (its output has ended): its wait status.
  int wait();

 private:
  void removeDirectory();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string dir_;
};
