// The launcher velmoran on pipes: the grammar it chooses (its own, the
// player's, or a file named on the command line, Shift-JIS or UTF-8), the
// screen raw or through the viewer, the program's exit status passed on,
// signals that end the session at once, no temporary file left behind
// (wherever TMPDIR points), the screen of a seed given as the program shows
// it, the screen at a line's pace, and an installed copy of this build that
// finds its program and grammar from wherever it lies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/screen.h"
#include "cp932/screen_decoder.h"
#include "tests/support/cp932_text.h"
#include "tests/support/frozen_clock.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_count.h"
#include "viewer/line_speed.h"

namespace {

namespace fs = std::filesystem;

// The form every phrase of the test grammars takes on the screen.
constexpr char MARK_UTF8[] = "ねこ";
// A launcher ended by a signal ends within this; one that put the signal
// off would wait for the end of its input, which never comes here.
constexpr auto SIGNAL_BOUND = std::chrono::seconds(1);
// Only a hang takes this long to start a session.
constexpr auto START_BOUND = std::chrono::seconds(30);
// How long a paced screen is watched to tell its pace.
constexpr auto PACE_WATCHED = std::chrono::milliseconds(2500);

// The line speeds offered, as the launcher's help and messages name them.
std::string offeredSpeeds() {
  std::string text;
  for (std::size_t i = 0; i < std::size(LINE_SPEEDS); ++i) {
    if (i > 0) text += i + 1 == std::size(LINE_SPEEDS) ? " or " : ", ";
    text += std::to_string(LINE_SPEEDS[i]);
  }
  return text;
}

// A grammar whose every phrase is ねこ, in UTF-8 source form.
std::string markSource() { return grammarFile({"＠文", MARK_UTF8}); }

// Runs the launcher in a scratch directory with the player's data home and
// the temporary directory in scratch directories of their own, the locale
// unset unless env (NAME=VALUE) sets it.
class LauncherTest : public ::testing::Test {
 protected:
  // The command line that runs the launcher so.
  std::vector<std::string> commandLine(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                                       const std::string& launcher = BUILD_LAUNCHER) const {
    std::vector<std::string> argv{"env",
                                  "-u",
                                  "LC_ALL",
                                  "-u",
                                  "LC_CTYPE",
                                  "-u",
                                  "LANG",
                                  "XDG_DATA_HOME=" + home_.path(),
                                  "TMPDIR=" + tmp_.path()};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(launcher);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& input = "\n.\n", const std::string& launcher = BUILD_LAUNCHER) {
    return runCommand(cwd_.path(), input, commandLine(args, env, launcher));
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

TEST_F(LauncherTest, TellsItsVersionAndUsage) {
  RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("velmoran ") + VELMORAN_VERSION + "\n");
  RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const std::string& text :
       {std::string("usage: velmoran [--grammar FILE | --shipped-grammar] [--utf8 | --sjis]"),
        std::string("[--seed N] [--baud N]"),
        std::string("--shipped-grammar  use the grammar that came with the program"),
        std::string("--seed N           play the screen of seed N, 0 to 65535"),
        "bits a second, " + offeredSpeeds() + " (8N1:", std::string("XDG_DATA_HOME"), std::string("Exit status")})
    EXPECT_NE(help.out.find(text), std::string::npos) << text << " not in:\n" << help.out;
}

TEST_F(LauncherTest, RefusesAWrongCommandLineWithStatus2) {
  for (std::vector<std::string> args : {std::vector<std::string>{"-x"},
                                        {"--grammar"},
                                        {"--grammar="},
                                        {"extra"},
                                        {"--grammar", "Natterix.dat", "--shipped-grammar"},
                                        {"--shipped-grammar", "--grammar=Natterix.dat"},
                                        {"--utf8", "--sjis"},
                                        {"--sjis", "--seed", "1", "--utf8"},
                                        // Seeds are 0 to 65535, line speeds those of the era's modems.
                                        {"--seed"},
                                        {"--seed="},
                                        {"--seed", "65536"},
                                        {"--seed", "-1"},
                                        {"--seed", "1e3"},
                                        {"--seed", "0x10"},
                                        {"--seed", "99999999999999999999"},
                                        {"--baud"},
                                        {"--baud=1201"},
                                        {"--baud", "0"},
                                        {"--baud", "110"},
                                        {"--baud", "38400"},
                                        {"--baud", "+1200"},
                                        {"--baud", "0x12c"},
                                        {"--baud", " 300"},
                                        {"--baud", "300.0"},
                                        {"--baud", "0300"},
                                        // A time limit is attract mode's; a recording needs its file.
                                        {"--exit-after", "5s"},
                                        {"--attract", "--exit-after"},
                                        {"--record"}}) {
    RunResult run = this->run(args);
    const std::string what = ::testing::PrintToString(args);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_NE(run.err.find("velmoran: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Velmoran Version"), std::string::npos) << what << ": the program started";
  }
  // A number that is not a seed or a line speed: the usage, as for an
  // unknown argument.
  for (const char* wrong : {"--seed=70000", "--baud=75"}) {
    RunResult run = this->run({wrong});
    EXPECT_NE(run.err.find("usage: velmoran"), std::string::npos) << wrong << ":\n" << run.err;
  }
  EXPECT_NE(run({"--baud=75"}).err.find("--baud takes " + offeredSpeeds() + ", not '75'"), std::string::npos);
  // Attract mode reads its duration itself, before the program starts.
  for (const char* wrong : {"--exit-after=5x", "--exit-after=0s", "--exit-after=90"}) {
    RunResult run = this->run({"--attract", wrong});
    EXPECT_EQ(run.status, 2) << wrong;
    EXPECT_EQ(run.out, "") << wrong;
    EXPECT_NE(run.err.find("a duration is a whole number with s, m or h"), std::string::npos) << wrong << run.err;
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

// The player's own grammar wins over the build's, unless --shipped-grammar
// asks for the build's (make run plays the grammar it has just built).
TEST_F(LauncherTest, UsesTheBuildsGrammarUnlessThePlayerHasOne) {
  RunResult shipped = run({"--utf8"});
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_GE(promptsIn(shipped.out), 2u);
  EXPECT_NE(shipped.out.find("読む"), std::string::npos);

  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", cp932(markSource()));
  RunResult own = run({"--utf8"});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << own.out;
  RunResult asked = run({"--utf8", "--shipped-grammar"});
  ASSERT_EQ(asked.status, 0) << asked.err;
  EXPECT_GE(promptsIn(asked.out), 2);
  EXPECT_EQ(asked.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << asked.out;

  // Without XDG_DATA_HOME (or with a relative one) it is ~/.local/share.
  ScratchDir user;
  fs::create_directories(user.path() + "/.local/share/velmoran");
  user.write(".local/share/velmoran/Natterix.dat", cp932(markSource()));
  for (const char* data : {"XDG_DATA_HOME=", "XDG_DATA_HOME=relative/path"}) {
    RunResult fromHome = run({"--utf8"}, {data, "HOME=" + user.path()});
    ASSERT_EQ(fromHome.status, 0) << fromHome.err;
    EXPECT_NE(fromHome.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << data;
  }
}

// The player's own grammar may be a UTF-8 source too: converted as a
// --grammar file is.
TEST_F(LauncherTest, ThePlayersOwnGrammarMayBeAUtf8Source) {
  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", markSource());
  RunResult own = run({"--utf8"});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << own.out;
  EXPECT_EQ(leftInTmp(), 0u);
}

// The starter that natterix init writes plays at once.
TEST_F(LauncherTest, PlaysTheStarterGrammarOfNatterixInit) {
  const char* const init[] = {NATTERIX_BINARY, "init", "starter.txt", nullptr};
  ASSERT_EQ(runCommand(cwd().path(), "", init).status, 0);
  RunResult played = run({"--utf8", "--grammar", "starter.txt"}, {}, "\n\n\n.\n");
  EXPECT_EQ(played.status, 0) << played.err;
  // Its phrases end in one of its own lines.
  bool own = false;
  for (const char* phrase : {"ねこさん。", "みなさん。", "シスオペさん。", "また来ます。", "きょうは雨ですね。"})
    own = own || played.out.find(phrase) != std::string::npos;
  EXPECT_TRUE(own) << played.out;
  EXPECT_EQ(played.err, "");
}

// Before a grammar of one's own plays, the checker's errors and a word on
// what the player will see; a grammar that does not load ends there, with
// a line that names the file and natterix check. One row per answer
// natterix gives, and what the launcher makes of it.
TEST_F(LauncherTest, TellsThePlayerWhatIsWrongWithAGrammarOfTheirOwn) {
  const std::string natterix = fs::canonical(std::string(BUILD_DIR) + "/natterix").string();
  struct Case {
    const char* outcome;
    std::string grammar;
    int status;
    std::vector<std::string> told;   // on standard error, in this order
  };
  const Case cases[] = {
      {"loads", markSource(), 0, {}},
      // An unreachable rule.
      {"has a warning",
       grammarFile({"＠文", MARK_UTF8, "＠ねこ", "にゃあ"}),
       0,
       {"velmoran: own.txt has a warning: " + natterix + " check own.txt tells it\n"}},
      {"has warnings",
       grammarFile({"＠文", MARK_UTF8, "＠ねこ", "にゃあ", "＠いぬ", "わん"}),
       0,
       {"velmoran: own.txt has 2 warnings: " + natterix + " check own.txt lists them\n"}},
      // No rule 文: an error, and every phrase is empty, but it plays.
      {"has errors",
       grammarFile({"＠ねこ", "にゃあ"}),
       0,
       {"own.txt:1: error: ", "[no-start]\n",
        "velmoran: every phrase of own.txt is empty, so the screen will be blank\n"}},
      // No header: the checker's error and the launcher's word; the program
      // does not start.
      {"does not load",
       "@not a grammar\n",
       1,
       {"own.txt:1: error: header line", "[header]\n",
        "velmoran: own.txt does not load: " + natterix + " check own.txt says why\n"}},
      // Not UTF-8 after a UTF-8 line: advice the player can follow here.
      {"does not convert",
       grammarFile({"＠文", "ねこ"}) + "\xFF\n",
       1,
       {"own.txt:4:1: error: bytes that are not UTF-8; save the file in UTF-8 [invalid-utf8]\n"}},
  };
  for (const Case& c : cases) {
    cwd().write("own.txt", c.grammar);
    RunResult run = this->run({"--sjis", "--grammar", "own.txt"}, {}, ".\n");
    EXPECT_EQ(run.status, c.status) << c.outcome << ": " << run.err;
    std::size_t at = 0;
    for (const std::string& told : c.told) {
      at = run.err.find(told, at);
      EXPECT_NE(at, std::string::npos) << c.outcome << ": " << told << " not in:\n" << run.err;
    }
    EXPECT_EQ(run.err.find(": warning: "), std::string::npos) << c.outcome << ":\n" << run.err;
    EXPECT_EQ(run.err.find("natterix:"), std::string::npos) << c.outcome << ":\n" << run.err;
    EXPECT_EQ(run.err.find("--encoding"), std::string::npos) << c.outcome << ":\n" << run.err;
    // The program starts only for a grammar that loads.
    EXPECT_EQ(run.err.find("Velmoran Version") != std::string::npos, c.status == 0) << c.outcome << ":\n" << run.err;
    if (c.told.empty()) {
      EXPECT_EQ(run.err.find("velmoran:"), std::string::npos) << run.err;
    }
    EXPECT_EQ(leftInTmp(), 0u) << c.outcome;
  }
  // The player's own kept grammar is named by its whole path.
  fs::create_directories(home().path() + "/velmoran");
  const std::string kept = home().write("velmoran/Natterix.dat", "@not a grammar\n");
  RunResult broken = run({"--sjis"}, {}, ".\n");
  EXPECT_EQ(broken.status, 1) << broken.err;
  EXPECT_TRUE(
      broken.err.ends_with("velmoran: " + kept + " does not load: " + natterix + " check " + kept + " says why\n"))
      << broken.err;
}

// The messages name natterix as the player would type it: by its name when
// it is the natterix of PATH, by its path from where the player is (make
// run: build/natterix), or by its whole path.
TEST_F(LauncherTest, NamesTheNatterixThePlayerHas) {
  const fs::path natterix = fs::canonical(std::string(BUILD_DIR) + "/natterix");
  const std::string grammar = cwd().write("own.txt", "@not a grammar\n");
  const std::string path = std::string("PATH=") + std::getenv("PATH");
  struct Case {
    std::string from;
    std::vector<std::string> env;
    std::string named;
  };
  const Case cases[] = {
      {cwd().path(), {path}, natterix.string()},
      {cwd().path(), {"PATH=" + natterix.parent_path().string() + ":" + std::getenv("PATH")}, "natterix"},
      {natterix.parent_path().parent_path().string(),
       {path},
       (natterix.parent_path().filename() / "natterix").string()},
  };
  for (const Case& c : cases) {
    RunResult run = runCommand(c.from, ".\n", commandLine({"--sjis", "--grammar", grammar}, c.env));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(": " + c.named + " check " + grammar + " says why\n"), std::string::npos)
        << c.named << " not in:\n"
        << run.err;
  }
}

// A grammar file that cannot be read is told in the launcher's words.
TEST_F(LauncherTest, AGrammarFileThatCannotBeReadIsToldSo) {
  fs::create_directories(cwd().path() + "/dir");
  for (const auto& [file, why] : std::vector<std::pair<std::string, std::string>>{
           {"no such file", "no such file"}, {"dir", "a directory"}, {"/dev/null", "not a regular file"}}) {
    RunResult run = this->run({"--grammar", file});
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_EQ(run.err, "velmoran: cannot read the grammar " + file + ": " + why + "\n");
    EXPECT_EQ(leftInTmp(), 0u) << file;
  }
}

TEST_F(LauncherTest, TakesAGrammarFileInShiftJisOrUtf8FromTheCommandLine) {
  // Named relative to the directory the launcher starts in, blanks and all;
  // the player's own grammar does not count then.
  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", "not a grammar\n");
  fs::create_directories(cwd().path() + "/my grammars");
  cwd().write("my grammars/source.txt", markSource());
  cwd().write("my grammars/Natterix.dat", cp932(markSource()));
  for (const char* file : {"my grammars/source.txt", "my grammars/Natterix.dat"}) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--grammar", file}, {std::string("--grammar=") + file}}) {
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
  EXPECT_GE(promptsIn(shipped.out), 2u);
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

// A grammar that does not load stops before the program starts, whether
// the program or natterix screen (for a seed) would have played it.
TEST_F(LauncherTest, AGrammarThatDoesNotLoadStopsBeforeAnyScreen) {
  cwd().write("Natterix.dat", "Natterix Data Format Version 1\n");
  for (const char* screen : {"--sjis", "--utf8"}) {
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--seed", "3"}}) {
      args.insert(args.end(), {"--grammar", "Natterix.dat", screen});
      RunResult failed = run(args);
      const std::string what = ::testing::PrintToString(args);
      EXPECT_EQ(failed.status, 1) << what;
      EXPECT_EQ(failed.out, "") << what;
      EXPECT_NE(failed.err.find("Natterix.dat:1: error: header line"), std::string::npos) << what << failed.err;
      EXPECT_TRUE(failed.err.ends_with(" says why\n")) << what << failed.err;
      EXPECT_EQ(leftInTmp(), 0u);
    }
  }
  // The end of the input ends the run as "." does.
  RunResult ended = run({"--sjis"}, {}, "\n");
  EXPECT_EQ(ended.status, 0);
}

// --seed N: byte for byte the screen that the program shows when started
// at a second whose low 16 bits are N, for the same lines typed: the
// banner on standard error and the screen raw, or both through the viewer.
TEST_F(LauncherTest, PlaysTheScreenOfASeedAsTheProgramShowsItAtThatSecond) {
  if (!haveFaketime()) GTEST_SKIP() << "faketime is not installed";
  ScratchDir shipped;
  shipped.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
  // Batches, lists, a line longer than the program keeps, the end of the
  // input without ".".
  const std::vector<std::string> inputs = {"\n\nl\n.\n", "\n\n\n\n\n\nL\n\n", std::string(600, 'x') + "\n\n.\n", ""};
  for (const char* time : {"2026-01-01 00:00:00", "2026-03-14 15:09:26", "2027-07-07 07:07:07"}) {
    const std::string seed = std::to_string(seedAt(time));
    for (const std::string& input : inputs) {
      RunResult program = programAt(shipped.path(), time, input);
      ASSERT_EQ(program.status, 0) << program.err;
      const std::string what = "seed " + seed + " on " + ::testing::PrintToString(input.substr(0, 12));
      RunResult raw = run({"--seed", seed, "--sjis"}, {}, input);
      EXPECT_EQ(raw.status, 0) << what << raw.err;
      EXPECT_EQ(raw.out, program.out) << what;
      EXPECT_EQ(raw.err, program.err) << what;
      RunResult viewed = run({"--utf8", "--seed", seed}, {}, input);
      EXPECT_EQ(viewed.status, 0) << what << viewed.err;
      EXPECT_EQ(viewed.out, screenUtf8(program.err + program.out)) << what;
      EXPECT_EQ(viewed.err, "") << what;
    }
  }

  // With every grammar the launcher may choose, and at a line speed (when
  // the banner comes over the line with the screen).
  const char* time = "2026-03-14 15:09:26";
  const std::string seed = std::to_string(seedAt(time));
  const std::string input = "\n\nl\n\n.\n";
  RunResult program = programAt(shipped.path(), time, input);
  ASSERT_EQ(program.status, 0) << program.err;
  const std::string whole = program.err + program.out;
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--shipped-grammar", "--seed", seed, "--sjis"}, program.out, program.err},
      {{"--grammar", GRAMMAR_SOURCE, "--seed=" + seed, "--sjis"}, program.out, program.err},
      {{"--seed", seed, "--baud", "19200", "--sjis"}, whole, ""},
      {{"--baud=19200", "--utf8", "--grammar=" GRAMMAR_SOURCE, "--seed", seed}, screenUtf8(whole), ""},
      {{"--seed", "000" + seed, "--utf8"}, screenUtf8(whole), ""},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args, {}, input);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(leftInTmp(), 0u);

  // The player's own grammar.
  ScratchDir own;
  own.write("Natterix.dat", cp932(markSource()));
  fs::create_directories(home().path() + "/velmoran");
  home().write("velmoran/Natterix.dat", cp932(markSource()));
  RunResult ownProgram = programAt(own.path(), time, input);
  RunResult ownSeeded = run({"--seed", seed, "--sjis"}, {}, input);
  EXPECT_EQ(ownSeeded.status, 0) << ownSeeded.err;
  EXPECT_EQ(ownSeeded.out, ownProgram.out);
  EXPECT_NE(ownSeeded.out.find(cp932(MARK_UTF8)), std::string::npos);
  EXPECT_NE(ownSeeded.out, program.out);
}

// The UTF-8 text up to its last whole character.
std::string wholeCharacters(const std::string& utf8) {
  std::size_t lead = utf8.size();
  while (lead > 0 && (static_cast<unsigned char>(utf8[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return utf8;
  auto first = static_cast<unsigned char>(utf8[lead - 1]);
  std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  return utf8.size() - (lead - 1) >= length ? utf8 : utf8.substr(0, lead - 1);
}

// --baud 1200: the screen comes at 120 bytes a second (8N1), within 10%,
// watched while lines typed ahead keep the line busy; with --utf8 the
// bytes counted are those of the Shift-JIS screen behind what shows. What
// comes is the unpaced screen, the banner first.
TEST_F(LauncherTest, PassesTheScreenOnAtTheLineSpeed) {
  const std::string input = "\n\n\n.\n";
  for (bool utf8 : {false, true}) {
    const char* screen = utf8 ? "--utf8" : "--sjis";
    RunResult unpaced = run({"--seed", "42", screen}, {}, input);
    ASSERT_EQ(unpaced.status, 0) << unpaced.err;
    const std::string expected = utf8 ? unpaced.out : unpaced.err + unpaced.out;
    LiveProcess launcher(cwd().path(), commandLine({"--seed", "42", "--baud", "1200", screen}));
    ASSERT_TRUE(launcher.send(input));
    ASSERT_TRUE(launcher.awaitOutput("V", 1, START_BOUND)) << screen << launcher.err();
    auto shiftJisBytes = [&] {
      if (!utf8) return launcher.out().size();
      std::optional<std::string> bytes = convert(wholeCharacters(launcher.out()), "UTF-8", "CP932");
      return bytes ? bytes->size() : std::size_t{0};
    };
    const std::size_t before = shiftJisBytes();
    const auto start = std::chrono::steady_clock::now();
    launcher.readFor(std::chrono::duration_cast<std::chrono::milliseconds>(PACE_WATCHED));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(shiftJisBytes() - before) / seconds;
    std::printf("%s --baud 1200: %.1f bytes a second over %.2f s\n", screen, rate, seconds);
    EXPECT_NEAR(rate, 120.0, 12.0) << screen;
    EXPECT_LT(launcher.out().size(), expected.size()) << screen << ": the line is not watched while busy";
    EXPECT_EQ(launcher.out(), expected.substr(0, launcher.out().size())) << screen;
  }
}

std::uint64_t bitOf(int signal) { return std::uint64_t{1} << (signal - 1); }

std::string nameOf(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

// Expects status (as waitpid gives it) to tell of an end by signal.
void expectKilledBy(const std::optional<int>& status, int signal, const std::string& what) {
  ASSERT_TRUE(status) << what << ": still running after " << SIGNAL_BOUND.count() << " s";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
      << what << ": wait status " << *status << ", not killed by " << nameOf(signal);
}

// SIGTERM, SIGHUP and SIGQUIT sent to the launcher while the game waits
// for input, or to its whole process group (as timeout without
// --foreground does): the program and the viewer end, the temporary
// directory goes, and the launcher ends by that signal at once, with no
// word of its own. SIGINT changes nothing. So too when natterix screen
// plays a seed's screen, and when the viewer paces the line.
TEST_F(LauncherTest, ASignalEndsTheSessionAtOnceAndTheLauncherByIt) {
  cwd().write("source.txt", markSource());
  const std::string program = fs::canonical(VELMORAN_BINARY).string();
  const std::string natterix = fs::canonical(NATTERIX_BINARY).string();
  const std::string viewer = fs::canonical(SJISVIEW_BINARY).string();
  const struct {
    std::vector<std::string> args;
    bool seeded;   // natterix plays the screen
    bool paced;    // through the viewer, even for --sjis
  } ways[] = {{{}, false, false},
              {{"--seed", "7"}, true, false},
              {{"--baud", "19200"}, false, true},
              {{"--seed", "7", "--baud", "9600"}, true, true}};
  for (const auto& [way, seeded, paced] : ways) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
      for (bool utf8 : {false, true}) {
        for (bool toGroup : {false, true}) {
          const std::string what = ::testing::PrintToString(way) + " " + nameOf(signal) +
                                   (utf8 ? " --utf8" : " --sjis") + (toGroup ? " to the process group" : "");
          std::vector<std::string> args{"--grammar", "source.txt", utf8 ? "--utf8" : "--sjis"};
          args.insert(args.end(), way.begin(), way.end());
          LiveProcess launcher(cwd().path(), commandLine(args));
          ASSERT_TRUE(launcher.awaitOutput(INPUT_PROMPT, 1, START_BOUND)) << what << launcher.err();
          kill(toGroup ? -launcher.pid() : launcher.pid(), SIGINT);
          ASSERT_TRUE(launcher.send("\n"));
          ASSERT_TRUE(launcher.awaitOutput(INPUT_PROMPT, 2, START_BOUND)) << what << ": no prompt after SIGINT";

          std::vector<pid_t> programs, viewers;
          for (pid_t pid : sessionProcesses(launcher.pid())) {
            std::string file = executableOf(pid);
            if (file == (seeded ? natterix : program)) programs.push_back(pid);
            if (file == viewer) viewers.push_back(pid);
          }
          EXPECT_EQ(programs.size(), 1u) << what;
          EXPECT_EQ(viewers.size(), utf8 || paced ? 1u : 0u) << what;
          // Both ignore SIGINT (Ctrl-C) and SIGXFSZ (a file-size limit is a
          // write error), and end by the signals that end a session.
          std::vector<pid_t> both = programs;
          both.insert(both.end(), viewers.begin(), viewers.end());
          for (pid_t pid : both) {
            std::uint64_t ignored = ignoredSignals(pid);
            EXPECT_EQ(ignored & (bitOf(SIGINT) | bitOf(SIGXFSZ)), bitOf(SIGINT) | bitOf(SIGXFSZ)) << what;
            EXPECT_EQ(ignored & (bitOf(SIGHUP) | bitOf(SIGQUIT) | bitOf(SIGTERM)), 0u) << what;
          }
          EXPECT_EQ(leftInTmp(), 1u) << what;

          kill(toGroup ? -launcher.pid() : launcher.pid(), signal);
          expectKilledBy(launcher.waitFor(SIGNAL_BOUND), signal, what);
          EXPECT_EQ(sessionProcesses(launcher.pid()), std::vector<pid_t>{}) << what << ": processes left";
          EXPECT_EQ(leftInTmp(), 0u) << what;
          std::string err = launcher.err();
          EXPECT_EQ(err.substr(err.find('\n') + 1), "") << what << ": more than the banner:\n" << err;
        }
      }
    }
  }
}

// timeout --foreground sends SIGTERM to the launcher alone, and SIGKILL
// after -k if it is still there: the launcher ends by the first.
TEST_F(LauncherTest, EndsAtOnceUnderTimeout) {
  cwd().write("source.txt", markSource());
  std::vector<std::string> argv{"timeout", "--foreground", "-k", "20", "2"};
  for (const std::string& word : commandLine({"--grammar", "source.txt", "--utf8"})) argv.push_back(word);
  LiveProcess timeout(cwd().path(), argv);
  ASSERT_TRUE(timeout.awaitOutput(INPUT_PROMPT, 1, START_BOUND)) << timeout.err();
  std::optional<int> status = timeout.waitFor(START_BOUND);
  ASSERT_TRUE(status) << "still running";
  // 124: timed out, and the command ended by the SIGTERM (137 after
  // SIGKILL).
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 124) << "wait status " << *status;
  EXPECT_EQ(sessionProcesses(timeout.pid()), std::vector<pid_t>{});
  EXPECT_EQ(leftInTmp(), 0u);
}

// The launcher of a tree whose natterix stands in for a conversion that
// lasts until it is ended: SIGTERM ends it, and so does SIGINT (Ctrl-C),
// which is ignored only once the game runs.
TEST_F(LauncherTest, ASignalWhileTheGrammarIsConvertedEndsTheConversion) {
  ScratchDir tree;
  fs::create_directories(tree.path() + "/launcher");
  fs::copy_file(BUILD_LAUNCHER, tree.path() + "/launcher/velmoran");
  fs::create_symlink(VELMORAN_BINARY, tree.path() + "/velmoran");
  fs::create_symlink(SJISVIEW_BINARY, tree.path() + "/sjisview");
  // Its check, before the conversion, finds nothing.
  tree.write("natterix", "#!/bin/sh\n[ \"$1\" = check ] && exit 0\necho converting\nexec sleep 600\n");
  fs::permissions(tree.path() + "/natterix", fs::perms::owner_all);
  cwd().write("source.txt", markSource());
  for (int signal : {SIGTERM, SIGINT}) {
    LiveProcess launcher(cwd().path(),
                         commandLine({"--grammar", "source.txt", "--utf8"}, {}, tree.path() + "/launcher/velmoran"));
    ASSERT_TRUE(launcher.awaitOutput("converting\n", 1, START_BOUND)) << nameOf(signal) << launcher.err();
    kill(launcher.pid(), signal);
    expectKilledBy(launcher.waitFor(SIGNAL_BOUND), signal, nameOf(signal));
    EXPECT_EQ(sessionProcesses(launcher.pid()), std::vector<pid_t>{}) << nameOf(signal);
    EXPECT_EQ(leftInTmp(), 0u) << nameOf(signal);
  }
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

// Under a file-size limit, writing past it is a write error that the
// tools report; nothing of the session dies of SIGXFSZ.
TEST_F(LauncherTest, AFileSizeLimitKillsNothing) {
  const std::string limit = "--fsize=4096";
  // natterix cannot write the whole converted grammar: its message, and
  // the launcher's status for a grammar that cannot be converted.
  std::vector<std::string> argv{"prlimit", limit};
  for (const std::string& word : commandLine({"--grammar", GRAMMAR_SOURCE})) argv.push_back(word);
  RunResult converting = runCommand(cwd().path(), "", argv);
  EXPECT_EQ(converting.status, 1) << converting.err;
  EXPECT_NE(converting.err.find("natterix: cannot write "), std::string::npos) << converting.err;
  EXPECT_EQ(leftInTmp(), 0u);

  // The screen of many batches to a file, through the viewer or not: the
  // status and the message of whichever could not write.
  ScratchDir out;
  const struct {
    const char* screen;
    int status;
    const char* said;
  } screens[] = {{"--sjis", 2, "velmoran: write error: File too large\n"},
                 {"--utf8", 1, "sjisview: cannot write standard output: File too large\n"}};
  for (const auto& [screen, status, said] : screens) {
    std::vector<std::string> shell{"sh", "-c", "exec prlimit " + limit + " \"$@\" >'" + out.path() + "/screen'", "sh"};
    for (const std::string& word : commandLine({screen})) shell.push_back(word);
    RunResult capped = runCommand(cwd().path(), std::string(200, '\n'), shell);
    EXPECT_EQ(capped.status, status) << screen << capped.err;
    EXPECT_TRUE(capped.err.ends_with(said)) << screen << capped.err;
    EXPECT_EQ(fs::file_size(out.path() + "/screen"), 4096u) << screen;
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
    EXPECT_GE(promptsIn(shipped.out), 2u) << launcher;
    EXPECT_NE(shipped.out.find("読む"), std::string::npos) << launcher;
    RunResult own = run({"--grammar", "source.txt", "--utf8"}, {}, "\n.\n", launcher);
    EXPECT_EQ(own.status, 0) << launcher << own.err;
    EXPECT_NE(own.out.find(std::string(" ") + MARK_UTF8 + "\n"), std::string::npos) << launcher;
    // natterix for a seed, sjisview for a line speed.
    RunResult seeded = run({"--seed", "5", "--baud", "19200", "--utf8"}, {}, "\n.\n", launcher);
    EXPECT_EQ(seeded.status, 0) << launcher << seeded.err;
    EXPECT_EQ(seeded.out, run({"--seed", "5", "--utf8"}).out) << launcher;
    EXPECT_GE(promptsIn(seeded.out), 2u) << launcher;
  }
  EXPECT_EQ(leftInTmp(), 0u);

  // An installed grammar that does not load, or is gone: an incomplete
  // installation, told before anything plays.
  std::string data;
  for (const auto& entry : fs::recursive_directory_iterator(moved))
    if (entry.path().filename() == "Natterix.dat") data = fs::canonical(entry.path()).string();
  ASSERT_FALSE(data.empty());
  const std::string natterix = fs::canonical(fs::path(moved + "/" + INSTALLED_LAUNCHER).parent_path() / "natterix");
  for (const bool gone : {false, true}) {
    if (gone) fs::remove(data);
    else std::ofstream(data, std::ios::trunc) << "not a grammar\n";
    for (const char* screen : {"--sjis", "--utf8"}) {
      RunResult broken = run({screen}, {}, "\n.\n", moved + "/" + INSTALLED_LAUNCHER);
      EXPECT_EQ(broken.status, 2) << broken.err;
      EXPECT_EQ(broken.out, "");
      EXPECT_EQ(broken.err, gone ? "velmoran: the grammar is missing: " + data + " (an incomplete installation)\n"
                                 : "velmoran: the installed grammar " + data +
                                       " does not load (an incomplete installation): " + natterix + " check " + data +
                                       " says why\n");
    }
  }
}

}   // namespace
