// The launcher velmoran on pipes: the grammar it chooses (its own, the
// player's, or a file named on the command line, Shift-JIS or UTF-8), the
// screen raw or through the viewer, the program's exit status passed on,
// no temporary file left behind (wherever TMPDIR points), and an installed
// copy of this build that finds its program and grammar from wherever it
// lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/screen.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

// The form every phrase of the test grammars takes on the screen.
constexpr char MARK_UTF8[] = "ねこ";

// A grammar whose every phrase is ねこ, in UTF-8 source form.
std::string markSource() { return grammarFile({"＠文", MARK_UTF8}); }

// Runs the launcher in a scratch directory with the player's data home and
// the temporary directory in scratch directories of their own, the locale
// unset unless env (NAME=VALUE) sets it.
class LauncherTest : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& input = "\n.\n", const std::string& launcher = BUILD_LAUNCHER) {
    std::vector<std::string> argv{"env", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG",
                                  "XDG_DATA_HOME=" + home_.path(), "TMPDIR=" + tmp_.path()};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(launcher);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<const char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    return runCommand(cwd_.path(), input, pointers.data());
  }
  // Entries left in the temporary directory.
  std::size_t leftInTmp() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(tmp_.path()), fs::directory_iterator()));
  }
  const ScratchDir& home() const { return home_; }
  const ScratchDir& cwd() const { return cwd_; }

 private:
  ScratchDir home_;
  ScratchDir tmp_;
  ScratchDir cwd_;
};

int promptsIn(const std::string& screen) {
  int count = 0;
  for (std::size_t at = screen.find(INPUT_PROMPT); at != std::string::npos; at = screen.find(INPUT_PROMPT, at + 1))
    ++count;
  return count;
}

TEST_F(LauncherTest, TellsItsVersionAndUsage) {
  RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("velmoran ") + VELMORAN_VERSION + "\n");
  RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"usage: velmoran [--grammar FILE] [--utf8 | --sjis]", "XDG_DATA_HOME", "Exit status"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text << " not in:\n" << help.out;
}

TEST_F(LauncherTest, RefusesAWrongCommandLineWithStatus2) {
  for (std::vector<std::string> args : {std::vector<std::string>{"-x"}, {"--grammar"}, {"--grammar="}, {"extra"}}) {
    RunResult run = this->run(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_NE(run.err.find("velmoran: "), std::string::npos) << run.err;
  }
}

// The screen follows the locale's character set unless an option says.
TEST_F(LauncherTest, ShowsTheScreenThroughTheViewerOnlyForUtf8) {
  struct Case {
    std::vector<std::string> env;
    std::vector<std::string> args;
    bool utf8;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"LANG=C.UTF-8"}, {}, true},
      {{"LANG=ja_JP.utf8"}, {}, true},
      {{"LANG=C.UTF-8", "LC_CTYPE=ja_JP.SJIS"}, {}, false},
      {{"LC_ALL=en_US.UTF-8", "LC_CTYPE=C"}, {}, true},
      {{"LANG=C.UTF-8"}, {"--sjis"}, false},
      {{}, {"--utf8"}, true},
  };
  const std::string promptUtf8 = *convert(PROMPT_LINE, "CP932", "UTF-8");
  for (const Case& c : cases) {
    std::string what = ::testing::PrintToString(c.env) + ::testing::PrintToString(c.args);
    RunResult run = this->run(c.args, c.env);
    EXPECT_EQ(run.status, 0) << what << run.err;
    EXPECT_NE(run.out.find(c.utf8 ? promptUtf8 : std::string(PROMPT_LINE)), std::string::npos) << what;
    // Through the viewer the banner comes with the screen, converted too.
    EXPECT_EQ(run.out.find("Velmoran Version 最初") != std::string::npos, c.utf8) << what;
    EXPECT_EQ(run.err.find("Velmoran Version \x8D\xC5\x8F\x89") != std::string::npos, !c.utf8) << what;
  }
}

TEST_F(LauncherTest, UsesTheBuildsGrammarUnlessThePlayerHasOne) {
  RunResult shipped = run({"--utf8"});
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_GE(promptsIn(shipped.out), 2);
  EXPECT_NE(shipped.out.find("読む"), std::string::npos);

  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", sjis(markSource()));
  RunResult own = run({"--utf8"});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << own.out;

  // Without XDG_DATA_HOME (or with a relative one) it is ~/.local/share.
  ScratchDir user;
  fs::create_directories(user.path() + "/.local/share/velmoran");
  user.write(".local/share/velmoran/Natterix.dat", sjis(markSource()));
  for (const char* data : {"XDG_DATA_HOME=", "XDG_DATA_HOME=relative/path"}) {
    RunResult fromHome = run({"--utf8"}, {data, "HOME=" + user.path()});
    ASSERT_EQ(fromHome.status, 0) << fromHome.err;
    EXPECT_NE(fromHome.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << data;
  }
}

TEST_F(LauncherTest, TakesAGrammarFileInShiftJisOrUtf8FromTheCommandLine) {
  // Named relative to the directory the launcher starts in, blanks and all;
  // the player's own grammar does not count then.
  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", "not a grammar\n");
  fs::create_directories(cwd().path() + "/my grammars");
  cwd().write("my grammars/source.txt", markSource());
  cwd().write("my grammars/Natterix.dat", sjis(markSource()));
  for (const char* file : {"my grammars/source.txt", "my grammars/Natterix.dat"}) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--grammar", file},
                                          {std::string("--grammar=") + file}}) {
      args.push_back("--utf8");
      RunResult run = this->run(args);
      EXPECT_EQ(run.status, 0) << file << run.err;
      EXPECT_NE(run.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << file << run.out;
      EXPECT_EQ(leftInTmp(), 0u) << file;
    }
  }
  // The shipped source itself, converted on the fly.
  RunResult shipped = run({"--grammar", GRAMMAR_SOURCE, "--utf8"});
  EXPECT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_GE(promptsIn(shipped.out), 2);
  EXPECT_EQ(leftInTmp(), 0u);
}

TEST_F(LauncherTest, AGrammarThatCannotBeConvertedStopsBeforeTheProgramStarts) {
  // Line 3 holds a character that CP932 cannot hold (an emoji).
  cwd().write("bad.txt", grammarFile({"＠文", "ねこ\xF0\x9F\x98\xBA"}));
  RunResult bad = run({"--grammar", "bad.txt"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("bad.txt:3:"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("U+1F63A"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find("Velmoran Version"), std::string::npos) << "the program started:\n" << bad.err;
  EXPECT_EQ(leftInTmp(), 0u);

  RunResult missing = run({"--grammar", "no such file"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
  EXPECT_EQ(leftInTmp(), 0u);
}

TEST_F(LauncherTest, PassesTheProgramsExitStatusOn) {
  cwd().write("Natterix.dat", "Natterix Data Format Version 1\n");
  for (const char* screen : {"--sjis", "--utf8"}) {
    RunResult failed = run({"--grammar", "Natterix.dat", screen});
    EXPECT_EQ(failed.status, 1) << screen;
    EXPECT_NE((failed.out + failed.err).find("Error : Incorrect Natterix Data file."), std::string::npos) << screen;
    EXPECT_EQ(leftInTmp(), 0u);
  }
  // The end of the input ends the run as "." does.
  RunResult ended = run({"--sjis"}, {}, "\n");
  EXPECT_EQ(ended.status, 0);
}

// A relative TMPDIR is taken from the directory the launcher starts in,
// even one whose name begins with "-"; one that does not exist is the
// launcher's error, before the program starts.
TEST_F(LauncherTest, TakesARelativeTmpdirFromWhereItStarts) {
  for (const char* tmpdir : {"reltmp", "-x", "a/../reltmp"}) {
    std::string dir = cwd().path() + "/" + tmpdir;
    fs::create_directories(dir);
    RunResult run = this->run({"--grammar", GRAMMAR_SOURCE, "--utf8"}, {std::string("TMPDIR=") + tmpdir});
    EXPECT_EQ(run.status, 0) << tmpdir << run.err;
    EXPECT_GE(promptsIn(run.out), 2) << tmpdir;
    EXPECT_TRUE(fs::is_empty(dir)) << tmpdir << ": the converted grammar was left behind";
    fs::remove_all(cwd().path() + "/" + tmpdir);
  }
  for (const char* tmpdir : {"missing", "-x"}) {
    RunResult run = this->run({"--grammar", GRAMMAR_SOURCE, "--utf8"}, {std::string("TMPDIR=") + tmpdir});
    EXPECT_EQ(run.status, 2) << tmpdir;
    EXPECT_EQ(run.out, "") << tmpdir;
    std::string message = "velmoran: cannot make a temporary directory in " + cwd().path() + "/" + tmpdir + "\n";
    EXPECT_TRUE(run.err.ends_with(message)) << tmpdir << ":\n" << run.err;
    EXPECT_FALSE(fs::exists(cwd().path() + "/" + tmpdir)) << tmpdir;
  }
}

// This build installed into a directory whose path holds blanks, then
// moved, and started through a symbolic link from elsewhere: it finds its
// program, viewer, grammar tool and grammar wherever it lies.
TEST_F(LauncherTest, AnInstalledCopyIsRelocatable) {
  ScratchDir root;
  std::string prefix = root.path() + "/installed here";
  const char* const install[] = {"cmake", "--install", BUILD_DIR, "--prefix", prefix.c_str(), nullptr};
  RunResult installed = runCommand(root.path(), "", install);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

  std::string moved = root.path() + "/moved away";
  fs::rename(prefix, moved);
  fs::create_directories(root.path() + "/bin");
  fs::create_symlink(moved + "/" + INSTALLED_LAUNCHER, root.path() + "/bin/velmoran");
  cwd().write("source.txt", markSource());
  for (const std::string& launcher : {moved + "/" + INSTALLED_LAUNCHER, root.path() + "/bin/velmoran"}) {
    RunResult shipped = run({"--utf8"}, {}, "\n.\n", launcher);
    EXPECT_EQ(shipped.status, 0) << launcher << shipped.err;
    EXPECT_GE(promptsIn(shipped.out), 2) << launcher;
    EXPECT_NE(shipped.out.find("読む"), std::string::npos) << launcher;
    RunResult own = run({"--grammar", "source.txt", "--utf8"}, {}, "\n.\n", launcher);
    EXPECT_EQ(own.status, 0) << launcher << own.err;
    EXPECT_NE(own.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << launcher;
  }
  EXPECT_EQ(leftInTmp(), 0u);
}

}  // namespace
