// Where output goes when it is not a plain new file: natterix build -o onto
// devices, named pipes, links, existing files and long names, and every
// binary under a file-size limit, which must end with its write error and
// never by a signal, leaving no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string SOURCE = SOURCE_DIR "/data/natterix.txt";

// What build writes for the shipped source: standard output's bytes.
std::string built() {
  ScratchDir dir;
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// The names in dir that a temporary file of build would have.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind(".natterix.", 0) == 0) found.push_back(entry.path().string());
  return found;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(NatterixBuildOutput, WritesThroughADeviceAndLeavesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  ScratchDir dir;
  const std::string node = dir.path() + "/null";
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", node});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(S_ISCHR(modeOf(node)));
  EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(NatterixBuildOutput, WritesThroughANamedPipeToItsReader) {
  ScratchDir dir;
  const std::string pipe = dir.path() + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string expected = built();
  // Open before build starts, so that it finds a reader; read until all
  // of it came (a pipe reads as ended while no writer has opened it yet).
  int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::string received;
  std::thread reader([&] {
    char buf[4096];
    for (int idle = 0; received.size() < expected.size() && idle < 2000;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) received.append(buf, static_cast<std::size_t>(n));
      else ++idle, usleep(10000);
    }
  });
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", pipe}, "", {"LC_ALL=C"}, {"timeout", "20"});
  reader.join();
  close(fd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(S_ISFIFO(modeOf(pipe)));
  EXPECT_TRUE(received == expected) << received.size() << " bytes";
}

TEST(NatterixBuildOutput, RefusesANamedPipeThatNobodyReadsInsteadOfWaiting) {
  ScratchDir dir;
  const std::string pipe = dir.path() + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", pipe}, "", {"LC_ALL=C"}, {"timeout", "20"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "natterix: cannot write " + pipe + ": a named pipe that nobody reads\n");
  EXPECT_TRUE(S_ISFIFO(modeOf(pipe)));
}

TEST(NatterixBuildOutput, ReplacesTheFileALinkPointsToAndKeepsItsMode) {
  ScratchDir dir;
  const std::string target = dir.write("target", "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(symlink("target", link.c_str()), 0);
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", link});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(S_ISLNK(modeOf(link)));
  EXPECT_EQ(modeOf(target) & 07777, 0640u);
  EXPECT_TRUE(readFile(target) == built());
  EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(NatterixBuildOutput, AnExistingFileKeepsItsModeAndANewOneTakesTheUmask) {
  ScratchDir dir;
  const std::string existing = dir.write("existing.dat", "old");
  ASSERT_EQ(chmod(existing.c_str(), 0600), 0);
  EXPECT_EQ(runNatterix(dir.path(), {"build", SOURCE, "-o", existing}).status, 0);
  EXPECT_EQ(modeOf(existing) & 07777, 0600u);
  const std::string fresh = dir.path() + "/fresh.dat";
  EXPECT_EQ(runNatterix(dir.path(), {"build", SOURCE, "-o", fresh}, "", {"LC_ALL=C"},
                        {"sh", "-c", "umask 027; exec \"$0\" \"$@\""})
                .status,
            0);
  EXPECT_EQ(modeOf(fresh) & 07777, 0640u);
}

TEST(NatterixBuildOutput, TakesTheLongestNameAFileMayHave) {
  ScratchDir dir;
  const std::string name = dir.path() + "/" + std::string(255, 'n');
  RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(readFile(name) == built());
}

TEST(NatterixBuildOutput, StandardOutputByDashOrByItsNameAppendsWhereTheCallerAppends) {
  ScratchDir dir;
  const std::string log = dir.write("log", "before\n");
  for (const char* name : {"-", "/dev/stdout", "/dev/fd/1"}) {
    RunResult r = runNatterix(dir.path(), {"build", SOURCE, "-o", name}, "", {"LC_ALL=C"},
                              {"sh", "-c", "exec \"$0\" \"$@\" >>log"});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
  std::string bytes = built();
  EXPECT_TRUE(readFile(log) == "before\n" + bytes + bytes + bytes);
}

// ---- Under a file-size limit: the write error, never SIGXFSZ. ----

// Limits below and around the sizes written (the data file is 26,841 bytes;
// the program writes a few kilobytes a batch), 0 included.
const long LIMITS[] = {0, 1, 511, 512, 4096, 10000, 26840};

// A command line that runs a command (its path and arguments appended)
// under the file-size limit with its standard output in the file out;
// its standard error goes through a pipe, which no limit touches, to the
// test's own capture, which is a file. Ends with the command's status.
std::vector<std::string> underLimit(long bytes) {
  return {"bash", "-c",
          "prlimit --fsize=" + std::to_string(bytes) + " \"$0\" \"$@\" 2>&1 >out | cat >&2; exit ${PIPESTATUS[0]}"};
}

TEST(FileSizeLimit, NatterixReportsItAndLeavesNoTemporaryFile) {
  for (long limit : LIMITS) {
    ScratchDir dir;
    const std::string out = dir.path() + "/Natterix.dat";
    RunResult toFile = runNatterix(dir.path(), {"build", SOURCE, "-o", out}, "", {"LC_ALL=C"}, underLimit(limit));
    EXPECT_EQ(toFile.status, 2) << limit;
    EXPECT_EQ(toFile.err, "natterix: cannot write " + out + ": File too large\n") << limit;
    EXPECT_TRUE(leftovers(dir.path()).empty()) << limit;
    EXPECT_FALSE(std::filesystem::exists(out)) << limit;
    const std::vector<std::string> toStdoutCommands[] = {{"build", SOURCE},
                                                         {"sample", "--seed", "1", "-n", "1000", SOURCE}};
    for (const std::vector<std::string>& args : toStdoutCommands) {
      RunResult toStdout = runNatterix(dir.path(), args, "", {"LC_ALL=C"}, underLimit(limit));
      EXPECT_EQ(toStdout.status, 2) << args[0] << " " << limit << ": " << toStdout.err;
      EXPECT_EQ(toStdout.err, "natterix: write error: File too large\n") << args[0] << " " << limit;
    }
  }
}

TEST(FileSizeLimit, TheProgramAndTheViewerReportIt) {
  for (long limit : LIMITS) {
    ScratchDir dir;
    dir.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
    std::vector<std::string> line = underLimit(limit);
    const char* const program[] = {line[0].c_str(), line[1].c_str(), line[2].c_str(), VELMORAN_BINARY, nullptr};
    // Enough batches that even the shortest screen passes the largest limit.
    RunResult r = runCommand(dir.path(), std::string(400, '\n') + ".\n", program);
    EXPECT_EQ(r.status, 2) << limit << ": " << r.err;
    const std::string lost = "velmoran: write error: File too large\n";
    EXPECT_TRUE(r.err.size() > lost.size() && r.err.compare(r.err.size() - lost.size(), lost.size(), lost) == 0)
        << limit << ": " << r.err;
    const char* const viewer[] = {line[0].c_str(), line[1].c_str(), line[2].c_str(), SJISVIEW_BINARY, nullptr};
    RunResult v = runCommand(dir.path(), readFile(SHIPPED_GRAMMAR), viewer);
    EXPECT_EQ(v.status, 1) << limit << ": " << v.err;
    EXPECT_EQ(v.err, "sjisview: cannot write standard output: File too large\n") << limit;
  }
}

}   // namespace
