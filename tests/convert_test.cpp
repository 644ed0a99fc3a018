// tools_convert, the build's converter of the shipped grammar, beside
// natterix build --encoding utf8: the same data file from the same source;
// a source it cannot convert told at natterix's first finding, with the
// output file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the converter with dir as its working directory and nothing on its input. The names stay
// relative, so its messages give them just as the tests wrote them. The argument pointers borrow
// from source and out, which outlive the call.
RunResult convertIn(const std::string& dir, const std::string& source, const std::string& out) {
  const char* const argv[] = {TOOLS_CONVERT_BINARY, source.c_str(), out.c_str(), nullptr};
  return runCommand(dir, "", argv);
}

// Takes the same directory and relative names as convertIn, so the two tools' messages about one
// source can be compared text for text.
RunResult natterixBuild(const std::string& dir, const std::string& source, const std::string& out) {
  return runNatterix(dir, {"build", "--encoding", "utf8", "--utf8", source, "-o", out});
}

TEST(Convert, WritesWhatNatterixBuildWrites) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string source;
  };
  // The line forms differ on purpose: a leading UTF-8 byte order mark, a rule mark in plain ASCII,
  // and CR LF line ends, whose header is written out by hand. Whatever natterix build makes of
  // each, the converter must make the same.
  const Case cases[] = {
      {"shipped.txt", readFile(SOURCE_DIR "/data/natterix.txt")},
      {"bom.txt", "\xEF\xBB\xBF" + grammarFile({"＠文", "ねこ", "＝文＋文"})},
      {"ascii.txt", grammarFile({"@not a rule", "plain text"})},
      {"crlf.txt", "Natterix Data Format Version 0\r\n＠文\r\nいぬ\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.source.empty()) << c.name;
    dir.write(c.name, c.source);
    RunResult converted = convertIn(dir.path(), c.name, "converted.dat");
    RunResult built = natterixBuild(dir.path(), c.name, "built.dat");
    // Both statuses must hold before the files are read: the output names are reused from case to
    // case, so after a failed run the bytes of the case before could be compared instead.
    ASSERT_EQ(converted.status, 0) << c.name << converted.err;
    ASSERT_EQ(built.status, 0) << c.name << built.err;
    EXPECT_EQ(converted.out + converted.err, "") << c.name;
    std::string data = readFile(dir.path() + "/converted.dat");
    // Two empty files would be equal too, so equality alone would not show that anything was
    // written.
    EXPECT_FALSE(data.empty()) << c.name;
    EXPECT_EQ(data, readFile(dir.path() + "/built.dat")) << c.name;
  }
}

TEST(Convert, ReportsWhereTheSourceCannotBeConvertedAndWritesNothing) {
  const std::string emoji = "\xF0\x9F\x98\xBA";   // U+1F63A: no CP932 form
  // findings counts the places natterix build reports, not the bad bytes: the third case has
  // invalid bytes on two lines and counts 1, while an emoji and a cut character in the last count
  // 2.
  struct Case {
    const char* what;
    std::string source;
    std::size_t findings;
  };
  const Case cases[] = {
      {"one character", grammarFile({"＠文", "ねこ" + emoji}), 1},
      {"two, on two lines", grammarFile({"＠文", emoji + "ねこ", "いぬ", "とり" + emoji + "。"}), 2},
      {"bytes that are not UTF-8", grammarFile({"＠文", "ねこ\xFF", "いぬ\xFE\xFE"}), 1},
      {"both", grammarFile({"＠文", "ねこ" + emoji, "いぬ\xC3"}), 2},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that the count of its entries below is this case's alone.
    ScratchDir dir;
    dir.write("bad.txt", c.source);
    // Both tools are given this existing file as their output, so a write by either would show in
    // its text.
    dir.write("Natterix.dat", "the file before\n");
    RunResult converted = convertIn(dir.path(), "bad.txt", "Natterix.dat");
    RunResult built = natterixBuild(dir.path(), "bad.txt", "Natterix.dat");
    EXPECT_EQ(converted.status, 1) << c.what;
    EXPECT_EQ(built.status, 1) << c.what;
    EXPECT_EQ(converted.out, "") << c.what;
    // natterix build's first finding begins "bad.txt:LINE:COL: error: ".
    const std::string where = built.err.substr(0, built.err.find(" error: "));
    // If the build's report began "bad.txt:3:5: error: ", where would be "bad.txt:3:5:" and the
    // converter's whole message would have to start with it. Being compared whole, the message
    // can't name a second finding.
    EXPECT_EQ(converted.err, where + " error: cannot be converted to Shift-JIS; natterix check bad.txt says why\n")
        << c.what << "\n"
        << built.err;
    std::size_t lines = 0;
    // Stepping one past each match keeps the search from finding the same one again.
    for (std::size_t at = 0; (at = built.err.find("bad.txt:", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, c.findings) << c.what << ":\n" << built.err;
    EXPECT_EQ(readFile(dir.path() + "/Natterix.dat"), "the file before\n") << c.what;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    // The two are the source and the old output; a temporary file left behind would be a third.
    EXPECT_EQ(left.size(), 2u) << c.what << ": " << ::testing::PrintToString(left);
  }
}

TEST(Convert, TellsWhatItCannotReadOrWriteWithStatus2) {
  ScratchDir dir;
  dir.write("good.txt", grammarFile({"＠文", "ねこ"}));
  fs::create_directory(dir.path() + "/a directory");
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"missing.txt", "out.dat"}, "tools_convert: cannot read missing.txt: No such file or directory\n"},
      {{"a directory", "out.dat"}, "tools_convert: cannot read a directory: not a regular file (a directory)\n"},
      {{"good.txt", "no such dir/out.dat"},
       "tools_convert: cannot write no such dir/out.dat: No such file or directory\n"},
      {{"good.txt"}, "usage: tools_convert SOURCE OUT\n"},
  };
  for (const Case& c : cases) {
    // The list is built at run time because the last case passes one name instead of two. Its
    // pointers borrow from c.args, and the null pointer ends it.
    std::vector<const char*> argv{TOOLS_CONVERT_BINARY};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    RunResult run = runCommand(dir.path(), "", argv.data());
    EXPECT_EQ(run.status, 2) << c.said;
    EXPECT_EQ(run.err, c.said);
  }
  // Checked once after the loop, since the cases share one directory and the first two name this
  // file as their output.
  EXPECT_FALSE(fs::exists(dir.path() + "/out.dat"));
}

}   // namespace
