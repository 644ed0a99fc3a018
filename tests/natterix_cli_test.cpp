// The natterix binary: its exit statuses and output format, `sample`
// against the library's own generator, `stats`, and --help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cp932/screen_decoder.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/io_limits.h"
#include "tests/support/cp932_text.h"
#include "tests/support/frozen_clock.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/synthetic_grammar.h"
#include "tools/analysis/derivation.h"
#include "tools/checks/finding.h"

namespace {

// Runs the natterix binary in scratch directories and compares its exit status, standard output
// and standard error with exact text or with results computed here. A typical test writes grammars
// into a ScratchDir, calls runNatterix with names relative to it and checks the RunResult. The
// phrases expected of `sample` and `stats` come from libraryPhrases, which links the generator
// directly, so binary and library must draw alike for a seed. Across the tests status 0 means
// success, 1 a grammar that fails the question asked, and 2 wrong use or a file that cannot be
// read or written. The screen test goes further and compares with the program run under a fixed
// clock.
const std::string CLEAN = cp932Grammar({"＠文", "＝あいさつ＋相手", "＝相手", "＠あいさつ", "こんにちは、",
                                        "おはよう、", "＠相手", "ねこさん", "いぬさん"});
const std::string WARNED = cp932Grammar({"＠文", "＝相手＋ない", "＠相手", "ねこ"});
const std::string BROKEN = marker::HEADER + " \n";
// The UTF-8 sources of CLEAN and WARNED.
const std::string CLEAN_UTF8 = grammarFile({"＠文", "＝あいさつ＋相手", "＝相手", "＠あいさつ", "こんにちは、",
                                            "おはよう、", "＠相手", "ねこさん", "いぬさん"});
// Must stay line for line the same text as WARNED, since the encoding test expects equal findings,
// phrases and counts from both.
const std::string WARNED_UTF8 = grammarFile({"＠文", "＝相手＋ない", "＠相手", "ねこ"});

// The phrases of compose after seedRandom(seed), from the library itself.
std::string libraryPhrases(const std::string& file, std::uint32_t seed, int count) {
  // The argument is the content of a grammar, not a path, so a test can pass the same string it
  // wrote to the scratch directory.
  GrammarPtr grammar = loadGrammar(file);
  // The seed goes to the generator, not to the grammar, so it is shared state. It is set once,
  // before the first phrase: each later phrase continues the same run of draws, and seeding inside
  // the loop would repeat one phrase count times.
  seedRandom(seed);
  std::string out;
  for (int i = 0; i < count; ++i) {
    char phrase[LINE_SIZE];
    grammar->compose(phrase);
    // Appends up to the terminating NUL that compose leaves in the buffer, so a phrase may be
    // shorter than LINE_SIZE or empty; an empty one still gives a line of its own.
    out += phrase;
    out += '\n';
  }
  return out;
}

// Covers the three outcomes of a check: nothing found is silent with status 0, a warning is
// printed but keeps status 0 unless --strict is given, and an error gives 1 without it.
TEST(NatterixCheck, ExitStatusesAndOutput) {
  ScratchDir dir;
  dir.write("clean.dat", CLEAN);
  dir.write("warned.dat", WARNED);
  dir.write("broken.dat", BROKEN);
  RunResult clean = runNatterix(dir.path(), {"check", "clean.dat"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--strict", "clean.dat"}).status, 0);

  RunResult warned = runNatterix(dir.path(), {"check", "warned.dat"});
  EXPECT_EQ(warned.status, 0);
  // The whole output is compared, so a second finding would fail the test too. Only the quoted
  // piece needs cp932: the rest is ASCII, which has the same bytes in both encodings.
  EXPECT_EQ(warned.out,
            "warned.dat:3: warning: piece " + cp932("\"ない\"") + " names no rule, so it adds nothing [undefined]\n");
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--strict", "warned.dat"}).status, 1);

  // The status is that of the whole run, so a clean first file does not hide the broken second
  // one.
  RunResult broken = runNatterix(dir.path(), {"check", "clean.dat", "broken.dat"});
  EXPECT_EQ(broken.status, 1);
  // rfind with position 0 can match at index 0 only, which makes it a test for a prefix; the same
  // idiom serves throughout. Here it also shows that clean.dat, checked first, printed nothing.
  EXPECT_EQ(broken.out.rfind("broken.dat:1: error: header line has a trailing blank", 0), 0u) << broken.out;
}

// The questions a script asks by the status alone: does the program load
// it (--loads), are there findings of a kind or a severity (--only), with
// only those reported.
TEST(NatterixCheck, AnswersByItsStatusWhetherItLoadsAndWhetherItHasFindingsOfAKind) {
  ScratchDir dir;
  dir.write("clean.dat", CLEAN);
  dir.write("warned.dat", WARNED);
  dir.write("nostart.dat", cp932Grammar({"＠ねこ", "にゃあ"}));
  dir.write("broken.dat", BROKEN);
  // The four bytes are one character outside Shift-JIS. The source cannot be converted, so it
  // neither loads nor passes as free of errors, but it is no case of no-start.
  dir.write("emoji.txt", grammarFile({"＠文", "ねこ\xF0\x9F\x98\xBA"}));
  struct Case {
    const char* file;
    int loads, errors, warnings, noStart;   // the status of each question
  };
  // Loading and having errors are separate questions: nostart.dat loads, giving 0, although its
  // missing start rule is an error, giving 1. For broken.dat and emoji.txt both answers are 1.
  const Case cases[] = {
      {"clean.dat", 0, 0, 0, 0},  {"warned.dat", 0, 0, 1, 0}, {"nostart.dat", 0, 1, 0, 1},
      {"broken.dat", 1, 1, 0, 0}, {"emoji.txt", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    RunResult loads = runNatterix(dir.path(), {"check", "--loads", c.file});
    EXPECT_EQ(loads.status, c.loads) << c.file;
    // Joining the two streams checks both at once, as the sum is empty only if each is. --loads
    // answers by its status alone, even for a file that does not load.
    EXPECT_EQ(loads.out + loads.err, "") << c.file;
    // The last column is the text that proves a reported line belongs to the question: a severity
    // stands between colons, a kind in brackets at the line end. The newline in the kind's text is
    // why the loop below puts back the one getline removed.
    const struct {
      const char* what;
      int status;
      const char* reported;   // in every line reported
    } questions[] = {{"error", c.errors, ": error: "},
                     {"warning", c.warnings, ": warning: "},
                     {"no-start", c.noStart, " [no-start]\n"}};
    for (const auto& q : questions) {
      RunResult only = runNatterix(dir.path(), {"check", "--only", q.what, c.file});
      EXPECT_EQ(only.status, q.status) << c.file << " --only " << q.what << ":\n" << only.out;
      // Output and status must agree: lines are printed exactly when the status says something was
      // found.
      EXPECT_EQ(only.out.empty(), q.status == 0) << c.file << " --only " << q.what;
      std::istringstream lines(only.out);
      for (std::string line; std::getline(lines, line);)
        EXPECT_NE((line + "\n").find(q.reported), std::string::npos) << c.file << " --only " << q.what << ": " << line;
    }
  }
  // Given twice, each; a word that names nothing is a wrong command line.
  RunResult both = runNatterix(dir.path(), {"check", "--only", "undefined", "--only", "no-start", "warned.dat"});
  // warned.dat has an undefined finding but no no-start. Status 1 therefore shows that the two
  // options add up; if the later one replaced the earlier, the answer would be 0.
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.out.find("[undefined]"), std::string::npos);
  // Wrong in turn: a word that is neither kind nor severity, --only without its word, --loads
  // together with --strict or with --only, and --loads given to a command other than check.
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"check", "--only", "errors", "clean.dat"},
                                             {"check", "--only"},
                                             {"check", "--loads", "--strict", "clean.dat"},
                                             {"check", "--loads", "--only", "error", "clean.dat"},
                                             {"sample", "--loads", "clean.dat"}}) {
    RunResult r = runNatterix(dir.path(), wrong);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(wrong);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << testing::PrintToString(wrong);
  }
}

TEST(NatterixCheck, AnUnreadableFileExitsWith2AndSaysWhy) {
  ScratchDir dir;
  dir.write("broken.dat", BROKEN);
  RunResult missing = runNatterix(dir.path(), {"check", "broken.dat", "missing.dat"});
  // Two results compete here: broken.dat alone would give 1, but the file that cannot be read
  // decides the status, whatever the order of severity among findings.
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read missing.dat: No such file or directory"), std::string::npos) << missing.err;
  // The readable file is still checked.
  EXPECT_NE(missing.out.find("broken.dat:1: error:"), std::string::npos);
  // A directory can be named like a file but not read as one, so it counts as unreadable and not
  // as an empty grammar.
  EXPECT_EQ(runNatterix(dir.path(), {"check", "."}).status, 2);
}

TEST(NatterixCheck, Utf8ConvertsTheQuotedText) {
  ScratchDir dir;
  dir.write("warned.dat", WARNED);
  RunResult warned = runNatterix(dir.path(), {"check", "--utf8", "warned.dat"});
  // The literal is used without cp932, since this source is itself UTF-8. Apart from the bytes of
  // the quoted piece it is the finding that the plain check prints.
  EXPECT_EQ(warned.out, "warned.dat:3: warning: piece \"ない\" names no rule, so it adds nothing [undefined]\n");
}

TEST(NatterixCommandLine, WrongUseExitsWith2) {
  ScratchDir dir;
  dir.write("clean.dat", CLEAN);
  // The rows cover no command, an unknown one, missing files or option values, too many files, and
  // options that belong to another command. 4294967296 is 2 to the power 32, one past the largest
  // 32-bit seed, and must be refused and not wrapped to 0.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"check"},
                                             {"check", "--bogus", "clean.dat"},
                                             {"sample", "clean.dat", "-n"},
                                             {"sample", "clean.dat", "-n", "-3"},
                                             {"sample", "clean.dat", "--seed", "4294967296"},
                                             {"sample", "clean.dat", "clean.dat"},
                                             {"check", "--seed", "1", "clean.dat"},
                                             {"check", "--encoding", "latin1", "clean.dat"},
                                             {"check", "clean.dat", "--encoding"},
                                             {"check", "-o", "x.dat", "clean.dat"},
                                             {"build"},
                                             {"build", "clean.dat", "clean.dat"},
                                             {"build", "clean.dat", "-o"},
                                             {"screen", "clean.dat", "-n", "5"}}) {
    RunResult r = runNatterix(dir.path(), args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
}

TEST(NatterixCommandLine, AMistypedCommandSuggestsTheCommandMeant) {
  // The typing slips are of different sorts: chek and scren lack a letter, while smaple, biuld and
  // --verison have two neighbours swapped.
  const std::pair<const char*, const char*> cases[] = {
      {"chek", "check"}, {"scren", "screen"}, {"smaple", "sample"}, {"biuld", "build"}, {"--verison", "--version"}};
  for (const auto& [typed, meant] : cases) {
    RunResult r = runNatterix(".", {typed, "x.txt"});
    EXPECT_EQ(r.status, 2);
    // Only the first line is compared, because the usage text follows it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              std::string("natterix: unknown command ") + typed + " (did you mean " + meant + "?)");
  }
  RunResult far = runNatterix(".", {"frobnicate"});
  // frobnicate is near no command. Comparing the whole first line proves that no suggestion is
  // appended, which a search for the prefix would not.
  EXPECT_EQ(far.err.substr(0, far.err.find('\n')), "natterix: unknown command frobnicate");
}

// The help is read where natterix is installed, away from the source tree.
TEST(NatterixHelp, NamesNoPathOfTheSourceTree) {
  std::string help = runNatterix(".", {"--help"}).out;
  // Walks only the top level of the source tree, so a folder added there later is covered without
  // a change here.
  for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR)) {
    std::string folder = entry.path().filename().string() + "/";
    // The slash appended above keeps an ordinary word of the help from matching a folder of the
    // same name, and also makes folder[0] valid for any entry. Hidden folders are left out.
    if (entry.is_directory() && folder[0] != '.') {
      EXPECT_EQ(help.find(folder), std::string::npos) << folder;
    }
  }
}

TEST(NatterixHelp, ExplainsEveryFinding) {
  RunResult help = runNatterix(".", {"--help"});
  EXPECT_EQ(help.status, 0);
  // The list comes from the checks themselves, so a new kind of finding fails this test until the
  // help has an entry of the form "  name (".
  for (const KindInfo& info : allKinds())
    EXPECT_NE(help.out.find(std::string("  ") + info.name + " ("), std::string::npos) << info.name;
  // --help is honoured after a command as well, even where the command would otherwise demand a
  // file.
  EXPECT_EQ(runNatterix(".", {"check", "--help"}).out, help.out);
}

TEST(NatterixSample, PrintsExactlyThePhrasesOfTheGeneratorForTheSeed) {
  ScratchDir dir;
  std::string shipped = readFile(SHIPPED_GRAMMAR);
  dir.write("shipped.dat", shipped);
  dir.write("clean.dat", CLEAN);
  // The seeds include both ends: 0, and the largest seed that still plays phrases of its own.
  // 65535 is the upper end of what the clock can give.
  for (std::uint32_t seed : {0u, 1u, 4242u, 65535u, LARGEST_DISTINCT_SEED}) {
    RunResult r = runNatterix(dir.path(), {"sample", "shipped.dat", "-n", "200", "--seed", std::to_string(seed)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, libraryPhrases(shipped, seed, 200)) << "seed " << seed;
    EXPECT_EQ(r.err, "");
  }
  RunResult small = runNatterix(dir.path(), {"sample", "clean.dat", "--seed", "9"});
  // Without -n the command prints ten phrases, which is where the 10 comes from.
  EXPECT_EQ(small.out, libraryPhrases(CLEAN, 9, 10));
}

// sample writes its phrases a block at a time: over many blocks, with
// phrases of every length up to the cut at 511 bytes (which may leave half
// a character), the output is still the generator's phrases, and in UTF-8
// those phrases converted as one text.
TEST(NatterixSample, ManyBlocksOfPhrasesAreTheGeneratorsInBothEncodings) {
  ScratchDir dir;
  // In the second grammar two of four alternatives call 文 again, once and twice, so a call makes
  // 0.75 further calls on average and phrases stay finite but often long. Two 151-byte lines and
  // eleven of the 20-byte line make 522 bytes: the kana begin after byte 302, so the cut after
  // byte 511 leaves the first half of a character.
  const std::string grammars[] = {readFile(SHIPPED_GRAMMAR),
                                  cp932Grammar({"＠文", "＝文＋長", "＝長", "＝長", "＝文＋文", "＠長",
                                                std::string(151, 'x'), "あいうえおかきくけこ"})};
  for (const std::string& grammar : grammars) {
    dir.write("g.dat", grammar);
    for (std::uint32_t seed : {1u, 31337u}) {
      std::string phrases = libraryPhrases(grammar, seed, 6000);
      // A precondition of the test: with less than several blocks of output, no phrase need lie
      // across a block border and the comparisons below would show little.
      ASSERT_GT(phrases.size(), 4u * COPY_BLOCK_SIZE);
      RunResult sjis = runNatterix(dir.path(), {"sample", "g.dat", "-n", "6000", "--seed", std::to_string(seed)});
      EXPECT_EQ(sjis.out, phrases) << "seed " << seed;
      RunResult utf8 =
          runNatterix(dir.path(), {"sample", "g.dat", "-n", "6000", "--seed", std::to_string(seed), "--utf8"});
      // The expected text is converted in one go, so a character whose two bytes fall into
      // different output blocks, or a half character before a line end, must come out the same as
      // if there were no blocks.
      EXPECT_EQ(utf8.out, screenUtf8(phrases)) << "seed " << seed;
    }
  }
}

// The generator never uses the state's top bit: a seed past 2147483647
// plays the seed 2147483648 below it, and says so; below, the highest bit
// still counts.
TEST(NatterixSample, ASeedPastTheLargestPlaysTheSeedBelowItAndSaysSo) {
  ScratchDir dir;
  dir.write("shipped.dat", readFile(SHIPPED_GRAMMAR));
  auto sample = [&](std::uint64_t seed) {
    return runNatterix(dir.path(), {"sample", "shipped.dat", "-n", "200", "--seed", std::to_string(seed)});
  };
  // The largest pair is 2147483647 and 4294967295, the highest seed the command line takes. The
  // values are 64 bits wide here so that the sums and the printed numbers are exact.
  for (std::uint64_t seed : {0ull, 5ull, 2147483647ull}) {
    RunResult own = sample(seed);
    RunResult high = sample(seed + 2147483648ull);
    EXPECT_EQ(high.status, 0);
    EXPECT_EQ(high.out, own.out) << seed;
    EXPECT_EQ(high.err, "natterix: seed " + std::to_string(seed + 2147483648ull) + " is seed " + std::to_string(seed) +
                            " (seeds differ from 0 to 2147483647 only)\n");
    // The note belongs to the high seed only; one within the distinct range is played without a
    // word.
    EXPECT_EQ(own.err, "");
  }
  // 1073741824 is 2 to the power 30, the highest bit that counts. Seeds 5 and 1073741829 must
  // differ, otherwise the range stated in the note would be too large.
  EXPECT_NE(sample(5).out, sample(5 + 1073741824ull).out);
}

TEST(NatterixSample, Utf8IsTheSamePhrasesConverted) {
  ScratchDir dir;
  dir.write("clean.dat", CLEAN);
  RunResult r = runNatterix(dir.path(), {"sample", "clean.dat", "-n", "50", "--seed", "3", "--utf8"});
  // Lists the six phrases CLEAN can make, no greeting or one of two before either of two names,
  // keyed by their Shift-JIS bytes. The expected text thus comes from the literals and not from
  // the decoder that other tests use.
  std::map<std::string, std::string> utf8Of;
  for (const char* greeting : {"", "こんにちは、", "おはよう、"})
    for (const char* whom : {"ねこさん", "いぬさん"})
      utf8Of[cp932(std::string(greeting) + whom)] = std::string(greeting) + whom;
  std::string expected;
  std::istringstream lines(libraryPhrases(CLEAN, 3, 50));
  for (std::string line; std::getline(lines, line);) {
    // Stops at a phrase not in the table; operator[] below would otherwise insert an empty string
    // for it and hide the cause.
    ASSERT_EQ(utf8Of.count(line), 1u);
    expected += utf8Of[line] + "\n";
  }
  EXPECT_EQ(r.out, expected);
}

TEST(NatterixSample, WithoutSeedTellsTheSeedItTookFromTheClock) {
  ScratchDir dir;
  dir.write("clean.dat", CLEAN);
  RunResult r = runNatterix(dir.path(), {"sample", "clean.dat", "-n", "20"});
  // An assertion that ends the test, because the substr below skips the 15 characters of this
  // prefix and would throw on a shorter text.
  ASSERT_EQ(r.err.rfind("natterix: seed ", 0), 0u) << r.err;
  // stoul stops at the first character that is no digit, here the line end.
  unsigned long seed = std::stoul(r.err.substr(15));
  EXPECT_LE(seed, 0xFFFFu);
  // The printed seed is enough to repeat the run: fed to the library, it gives the very phrases
  // the command printed.
  EXPECT_EQ(r.out, libraryPhrases(CLEAN, static_cast<std::uint32_t>(seed), 20));
}

TEST(NatterixSample, AGrammarThatFailsToLoadExitsWith1) {
  ScratchDir dir;
  dir.write("broken.dat", BROKEN);
  RunResult r = runNatterix(dir.path(), {"sample", "broken.dat"});
  EXPECT_EQ(r.status, 1);
  // sample keeps standard output for phrases, so the finding goes to standard error, unlike with
  // check, whose output is its findings.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("broken.dat:1: error: header line"), std::string::npos) << r.err;
}

// "N of WHOLE (P%)", the form of every count of `stats`.
std::string shareOf(long part, long whole) {
  char share[96];
  // %.3g gives three significant digits without trailing zeros, so 5 of 2000 reads 0.25%, none
  // reads 0% and the whole reads 100%. The factor 100.0 makes the division one of doubles; whole
  // must not be 0.
  std::snprintf(share, sizeof share, "%ld of %ld (%.3g%%)", part, whole, 100.0 * part / whole);
  return share;
}

TEST(NatterixStats, CountsTheGrammarAndItsSample) {
  ScratchDir dir;
  // 文 picks a 4-byte name (half the time) or a 44-byte title-sized line.
  dir.write("g.dat", cp932Grammar({"＠文", "abcd", std::string(44, 't')}));
  RunResult r = runNatterix(dir.path(), {"stats", "g.dat", "-n", "1000", "--seed", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::string phrases = libraryPhrases(cp932Grammar({"＠文", "abcd", std::string(44, 't')}), 5, 1000);
  long longOnes = 0;
  // Steps over each match by its full 44 bytes. A newline ends every phrase, so no run of t is
  // longer than 44 and each match is one phrase.
  for (std::size_t at = 0; (at = phrases.find(std::string(44, 't'), at)) != std::string::npos; at += 44) ++longOnes;
  char mean[64];
  // The mean follows from the count alone: with 500 long phrases it would be (4 * 500 + 44 * 500)
  // / 1000 = 24.0. The line ends that libraryPhrases adds are not counted.
  std::snprintf(mean, sizeof mean, "%.1f", (4.0 * (1000 - longOnes) + 44.0 * longOnes) / 1000);
  // The 44-byte line is over both field sizes and the 4-byte one over neither, so one count serves
  // both fields. With single-byte characters only, no cut can fall inside one, and 44 stays far
  // below 511.
  EXPECT_EQ(r.out, std::string("rules: 1\n") + "alternatives: 2\n" + "longest possible phrase: 44 bytes\n" +
                       "sample: 1000 phrases\n" + "mean length: " + mean + " bytes\n" +
                       "longest in the sample: 44 bytes\n" + "distinct: 2 of 1000 (0.2%)\n" +
                       "longer than 8 bytes (name field): " + shareOf(longOnes, 1000) + "\n" +
                       "  cut inside a character: 0 of 1000 (0%)\n" +
                       "longer than 40 bytes (title field): " + shareOf(longOnes, 1000) + "\n" +
                       "  cut inside a character: 0 of 1000 (0%)\n" + "cut at 511 bytes: 0 of 1000 (0%)\n");
}

TEST(NatterixStats, CountsTheFieldCutsThatSplitACharacter) {
  // Each phrase with what the 8-byte name field and the 40-byte title
  // field make of it, worked out by hand: over the field, and cut right
  // after the lead byte of a double-byte character.
  struct Phrase {
    std::string utf8;
    bool overName, splitName, overTitle, splitTitle;
  };
  // Twenty double-byte characters are 40 bytes, exactly the title field. One single byte in front
  // shifts each character to an odd offset, so both even cuts split one; two in front keep the
  // cuts between characters.
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "あ";
  const Phrase kinds[] = {
      {"ab", false, false, false, false},
      {"あいうえお", true, false, false, false},   // 10 bytes: 8 is the end of う
      {"aあいうえ", true, true, false, false},     // byte 8 begins え
      {"a" + twenty, true, true, true, true},      // 41 bytes: 8 and 40 each begin an あ
      {"bb" + twenty, true, false, true, false},   // 42 bytes: both cuts end an あ
  };
  // Each kind becomes one alternative of the start rule, so every phrase is exactly one of the
  // kinds and can be recognised by comparing it whole.
  std::vector<std::string> lines{"＠文"};
  for (const Phrase& k : kinds) lines.push_back(k.utf8);
  const std::string file = cp932Grammar(lines);
  ScratchDir dir;
  dir.write("g.dat", file);
  RunResult r = runNatterix(dir.path(), {"stats", "g.dat", "-n", "2000", "--seed", "11"});
  std::istringstream phrases(libraryPhrases(file, 11, 2000));
  long overName = 0, splitName = 0, overTitle = 0, splitTitle = 0;
  for (std::string phrase; std::getline(phrases, phrase);)
    for (const Phrase& k : kinds)
      if (phrase == cp932(k.utf8)) {
        // A true flag adds 1 and a false one 0. The phrases of the table differ from each other,
        // so a line is counted for one kind only.
        overName += k.overName, splitName += k.splitName, overTitle += k.overTitle, splitTitle += k.splitTitle;
      }
  // Guards against a sample without a split name, for which a command that never counts splits
  // would pass as well.
  EXPECT_GT(splitName, 0);
  // Shows that each of the five kinds occurred at least once, so the four counts below are tested
  // by all of them.
  EXPECT_NE(r.out.find("distinct: 5 of 2000 (0.25%)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("longer than 8 bytes (name field): " + shareOf(overName, 2000) + "\n" +
                       "  cut inside a character: " + shareOf(splitName, 2000) + "\n" +
                       "longer than 40 bytes (title field): " + shareOf(overTitle, 2000) + "\n" +
                       "  cut inside a character: " + shareOf(splitTitle, 2000) + "\n"),
            std::string::npos)
      << r.out;
}

TEST(NatterixStats, TellsTheSeedOnceOnStandardErrorOnly) {
  ScratchDir dir;
  // The README's example: three phrases.
  dir.write("g.dat", cp932Grammar({"；挨拶と相手", "＠文", "＝挨拶＋相手", "＝相手", "＠挨拶", "こんにちは、",
                                   "おはよう、", "＠相手", "ねこさん"}));
  RunResult r = runNatterix(dir.path(), {"stats", "g.dat"});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.err.rfind("natterix: seed ", 0), 0u) << r.err;
  // The first line end is also the last character, so standard error holds one line and the seed
  // is told once.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.out.find("seed"), std::string::npos) << r.out;
  // Without -n, stats draws 10000 phrases, where sample prints ten.
  EXPECT_NE(r.out.find("sample: 10000 phrases\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("distinct: 3 of 10000 (0.03%)\n"), std::string::npos) << r.out;
}

TEST(NatterixStats, ReportsAGrammarCutAtTheBufferAndItsCutPhrases) {
  ScratchDir dir;
  // Half of the choices call 文 three times, 1.5 further calls on average, so expansion tends to
  // grow and some phrases fill the buffer.
  dir.write("g.dat", cp932Grammar({"＠文", "xy", "＝文＋文＋文"}));
  RunResult r = runNatterix(dir.path(), {"stats", "g.dat", "-n", "500", "--seed", "1"});
  EXPECT_NE(r.out.find("longest possible phrase: 511 bytes, cut there from longer ones\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("longest in the sample: 511 bytes\n"), std::string::npos) << r.out;
  // Searches for a count of zero and expects not to find it: at least one phrase must be counted
  // as cut, without tying the test to the exact number.
  EXPECT_EQ(r.out.find("cut at 511 bytes: 0 of"), std::string::npos) << r.out;
}

TEST(NatterixStats, TheLongestPhraseHonoursTheNestingBound) {
  // 文, R1 .. R299, then text at level 301: every phrase is empty.
  ScratchDir dir;
  dir.write("g.dat", grammarFile(nestingChain(300)));
  RunResult r = runNatterix(dir.path(), {"stats", "g.dat", "-n", "10", "--seed", "1"});
  // The text at the chain's end is never reached, so the figure worked out from the grammar must
  // be 0 like the sample's. Ignoring the bound would give the length of that text.
  EXPECT_NE(r.out.find("longest possible phrase: 0 bytes\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("longest in the sample: 0 bytes\n"), std::string::npos) << r.out;
}

// ---- Either encoding in; natterix build. ----

// r's output with every mention of name made "FILE", to compare two runs
// that differ only in the file they were given.
std::string namedAway(std::string text, const std::string& name) {
  // The search resumes where FILE was just put in, so name must be neither empty nor a part of
  // FILE, or the loop would not end. The file names passed here contain a dot and meet this.
  for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos;) text.replace(at, name.size(), "FILE");
  return text;
}

// A character stored as another's form is told where it was written, and
// a finding on what the screen shows names what was written.
TEST(NatterixEncoding, ACharacterShownAsAnotherIsToldAsWritten) {
  ScratchDir dir;
  dir.write("yen.txt", grammarFile({"＠文", "値段は¥100です", "あ—い"}));
  RunResult r = runNatterix(dir.path(), {"check", "--utf8", "yen.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "yen.txt:3: warning: the U+00A5 written here is stored as 0x5C, which the screen shows as \"\\\" "
            "(U+005C) [remapped]\n"
            "yen.txt:4: warning: the U+2014 written here is stored as 0x81 0x5C, which the screen shows as \"―\" "
            "(U+2015) [remapped]\n"
            "yen.txt:4: warning: \"―\" (U+2015, from the U+2014 written) takes two bytes but a modern terminal "
            "draws it one column wide, which skews the screen's columns [ambiguous-width]\n");
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--strict", "yen.txt"}).status, 1);
  // Converted all the same: the screen shows the backslash.
  std::string phrases = runNatterix(dir.path(), {"sample", "--utf8", "--seed", "1", "-n", "20", "yen.txt"}).out;
  // The doubled backslash is a single one in the text. With two alternatives and twenty phrases,
  // the seed given makes the price line appear at least once.
  EXPECT_NE(phrases.find("値段は\\100です\n"), std::string::npos) << phrases;
}

TEST(NatterixEncoding, AUtf8SourceGivesTheResultsOfItsShiftJisConversion) {
  ScratchDir dir;
  dir.write("warned.txt", WARNED_UTF8);
  dir.write("warned.dat", WARNED);
  dir.write("clean.txt", CLEAN_UTF8);
  dir.write("clean.dat", CLEAN);
  // Each command stands without its file, which is appended last for both runs. Options with
  // values come complete, so the file name is never taken for a value.
  const std::vector<std::vector<std::string>> commands = {{"check"},
                                                          {"check", "--strict"},
                                                          {"check", "--utf8"},
                                                          {"stats", "-n", "300", "--seed", "7"},
                                                          {"sample", "-n", "40", "--seed", "2"},
                                                          {"sample", "-n", "40", "--seed", "2", "--utf8"}};
  for (const char* name : {"warned", "clean"}) {
    for (std::vector<std::string> args : commands) {
      std::vector<std::string> utf8Args = args, cp932Args = args;
      utf8Args.push_back(std::string(name) + ".txt");
      cp932Args.push_back(std::string(name) + ".dat");
      RunResult fromUtf8 = runNatterix(dir.path(), utf8Args);
      RunResult fromCp932 = runNatterix(dir.path(), cp932Args);
      std::string what = testing::PrintToString(utf8Args);
      EXPECT_EQ(fromUtf8.status, fromCp932.status) << what;
      // The file names differ in their extension, which findings mention, so both are made FILE
      // first. All else must match, including line numbers and the bytes of quoted text.
      EXPECT_EQ(namedAway(fromUtf8.out, std::string(name) + ".txt"),
                namedAway(fromCp932.out, std::string(name) + ".dat"))
          << what;
      EXPECT_EQ(fromUtf8.err, fromCp932.err) << what;
    }
  }
  // The finding names the file given, at its own line.
  EXPECT_EQ(runNatterix(dir.path(), {"check", "warned.txt"}).out.rfind("warned.txt:3: warning: piece", 0), 0u);
}

TEST(NatterixEncoding, TheRuleReadsEachShippedFileInItsOwnEncoding) {
  ScratchDir dir;
  std::string source = readFile(SOURCE_DIR "/data/natterix.txt");
  std::string data = readFile(SHIPPED_GRAMMAR);
  // Both clean under --strict: either one read in the other encoding would
  // not be (no rule header, bytes that are not Shift-JIS).
  for (const std::string& file : {std::string(SOURCE_DIR "/data/natterix.txt"), std::string(SHIPPED_GRAMMAR)}) {
    RunResult r = runNatterix(dir.path(), {"check", "--strict", file});
    // The output is shortened because a file read in the wrong encoding could give findings for a
    // great many lines.
    EXPECT_EQ(r.status, 0) << file << "\n" << r.out.substr(0, 500);
  }
  // build converts the one and keeps the other as it is.
  EXPECT_EQ(runNatterix(dir.path(), {"build", SOURCE_DIR "/data/natterix.txt"}).out,
            convert(source, "UTF-8", "CP932").value());
  // Data already in Shift-JIS passes through byte for byte, so running build on its own output
  // changes nothing.
  EXPECT_EQ(runNatterix(dir.path(), {"build", SHIPPED_GRAMMAR}).out, data);
  // Forced the wrong way, each is refused or flagged.
  EXPECT_EQ(runNatterix(dir.path(), {"build", "--encoding", "utf8", SHIPPED_GRAMMAR}).status, 1);
  EXPECT_EQ(
      runNatterix(dir.path(), {"check", "--strict", "--encoding", "sjis", SOURCE_DIR "/data/natterix.txt"}).status, 1);
}

TEST(NatterixEncoding, AFileInNeitherEncodingGetsOneEncodingFinding) {
  ScratchDir dir;
  // Shift-JIS with bytes that are not, on three lines.
  dir.write("sjis.dat", cp932Grammar({"＠文", "あ"}) + "\x85\x40\n" + "ok\x82\n" + "\xFF\n");
  RunResult cp932File = runNatterix(dir.path(), {"check", "sjis.dat"});
  EXPECT_EQ(
      cp932File.out,
      "sjis.dat:4: warning: the bytes 0x85 0x40 at byte 1 are not valid Shift-JIS (code page 932), nor are bytes on "
      "2 more lines; nor is the file UTF-8 (line 2, column 1): it is in neither encoding [invalid-sjis]\n");
  // UTF-8 with a stray Latin-1 byte on two lines: read as UTF-8, one finding.
  dir.write("utf8.txt", grammarFile({"＠文", "caf\xE9", "ねこ", "na\xEFve"}));
  RunResult utf8 = runNatterix(dir.path(), {"check", "utf8.txt"});
  EXPECT_EQ(utf8.status, 1);
  EXPECT_EQ(utf8.out,
            "utf8.txt:3:4: error: bytes that are not UTF-8 (and 1 more such place, on 1 more line); save the file in "
            "UTF-8, or give --encoding sjis for a Shift-JIS file [invalid-utf8]\n");
}

TEST(NatterixSample, TraceShowsTheStepsOfEachPhraseAndTheSamePhrases) {
  ScratchDir dir;
  // Line 3 onwards: a rule, a piece that names no rule, a rule without
  // alternatives.
  dir.write("g.txt", grammarFile({"＠文", "＝挨拶＋誰＋無い＋空", "＠挨拶", "やあ、", "＠誰", "ねこ", "＠空"}));
  RunResult traced = runNatterix(dir.path(), {"sample", "--utf8", "--trace", "--seed", "1", "-n", "1", "g.txt"});
  EXPECT_EQ(traced.status, 0) << traced.err;
  EXPECT_EQ(traced.out,
            "やあ、ねこ\n"
            "  文 line 3: ＝挨拶＋誰＋無い＋空\n"
            "    挨拶 line 5: やあ、\n"
            "    誰 line 7: ねこ\n"
            "    無い: no rule of that name, adds nothing\n"
            "    空: the rule has no alternatives, adds nothing\n");
  // The shipped grammar: the phrases are sample's own, from the same draws.
  const std::string source = SOURCE_DIR "/data/natterix.txt";
  // The same seed and count with and without --trace: if tracing made a draw of its own, the
  // phrases would part from the first such draw onwards.
  RunResult plain = runNatterix(".", {"sample", "--seed", "9", "-n", "40", source});
  RunResult withTrace = runNatterix(".", {"sample", "--trace", "--seed", "9", "-n", "40", source});
  std::string phrases;
  std::istringstream lines(withTrace.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) != 0) phrases += line + "\n";
  EXPECT_EQ(phrases, plain.out);
  // A step below the start rule's own pieces is indented by six spaces. Without one in the sample,
  // the comparison would have seen only shallow traces.
  EXPECT_NE(withTrace.out.find("\n      "), std::string::npos) << "no step nested two levels deep";
}

TEST(NatterixSample, TraceTellsWhereABoundStoppedTheExpansion) {
  ScratchDir dir;
  dir.write("chain.txt", grammarFile(nestingChain(300)));
  RunResult traced = runNatterix(dir.path(), {"sample", "--trace", "--seed", "1", "-n", "1", "chain.txt"});
  EXPECT_EQ(traced.status, 0) << traced.err;
  // 文 is level 1 and R1 level 2, so R256 is at level 257, the first past the bound. Indentation
  // stops growing at DERIVATION_INDENT_LEVELS; deeper steps tell their level in brackets instead,
  // which keeps the lines of a long chain short.
  EXPECT_NE(traced.out.find("\n" + std::string(2 * DERIVATION_INDENT_LEVELS, ' ') +
                            "[level 257] R256: not expanded, a bound of generation was reached (256 levels or "
                            "4096 expansions)\n"),
            std::string::npos)
      << traced.out.substr(0, 400);
}

TEST(NatterixSample, TraceOfARuleNamingItselfIsBoundedAndTheSamePhrases) {
  ScratchDir dir;
  dir.write("self.dat", selfNamingGrammar(127));
  RunResult traced = runNatterix(dir.path(), {"sample", "--trace", "--seed", "3", "-n", "10", "self.dat"});
  RunResult plain = runNatterix(dir.path(), {"sample", "--seed", "3", "-n", "10", "self.dat"});
  EXPECT_EQ(traced.status, 0) << traced.err;
  // Unbounded, each of the ten took 13 MB.
  EXPECT_LE(traced.out.size(), 10 * DERIVATION_MOST_BYTES);
  std::string phrases;
  // Counts the lines that close a shortened trace. They begin with the indent and the Shift-JIS
  // bytes of an ellipsis, while lines without the indent are collected as phrases.
  std::size_t cuts = 0;
  std::istringstream lines(traced.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0) phrases += line + "\n";
    if (line.rfind("  \x81\x63 and ", 0) == 0 && line.ends_with(" more steps")) ++cuts;
  }
  EXPECT_EQ(phrases, plain.out);
  // One such line for each of the ten phrases: each trace reached the limit and says how much it
  // left out. Shortening a trace must not stop the expansion itself, hence the equal phrases
  // above.
  EXPECT_EQ(cuts, 10u);
}

TEST(NatterixInit, WritesAStarterThatPassesTheStrictCheckAndNeverOverwrites) {
  ScratchDir dir;
  RunResult init = runNatterix(dir.path(), {"init", "mine.txt"});
  EXPECT_EQ(init.status, 0) << init.err;
  const std::string starter = readFile(dir.path() + "/mine.txt");
  // The starter must be the data file byte for byte, so the two cannot drift apart unnoticed.
  EXPECT_EQ(starter, readFile(SOURCE_DIR "/data/starter.txt"));
  // A dash in place of a name sends the same starter to standard output.
  EXPECT_EQ(runNatterix(dir.path(), {"init", "-"}).out, starter);
  RunResult check = runNatterix(dir.path(), {"check", "--strict", "mine.txt"});
  EXPECT_EQ(check.status, 0) << check.out;
  // Its phrases come from its own rules.
  RunResult sample = runNatterix(dir.path(), {"sample", "--utf8", "--seed", "7", "-n", "50", "mine.txt"});
  EXPECT_EQ(sample.status, 0);
  EXPECT_NE(sample.out.find("さん。"), std::string::npos) << sample.out;
  // The content differs from the starter, so the last check would notice if init had written over
  // it in spite of the message.
  dir.write("kept.txt", "mine");
  RunResult again = runNatterix(dir.path(), {"init", "kept.txt"});
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err, "natterix: cannot write kept.txt: it exists already (init never overwrites a file)\n");
  EXPECT_EQ(readFile(dir.path() + "/kept.txt"), "mine");
}

TEST(NatterixCommandLine, AfterADoubleDashEveryArgumentIsAFile) {
  ScratchDir dir;
  dir.write("-name.txt", grammarFile({"＠文", "あ"}));
  dir.write("--help", grammarFile({"＠文", "い"}));
  RunResult both = runNatterix(dir.path(), {"check", "--strict", "--", "-name.txt", "--help"});
  EXPECT_EQ(both.status, 0) << both.err;
  // Had --help been taken as the option, its text would be here. Empty output with status 0 means
  // that both names were opened and checked.
  EXPECT_EQ(both.out, "");
  RunResult sample = runNatterix(dir.path(), {"sample", "--seed", "1", "-n", "1", "--", "--help"});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.out, cp932("い") + "\n");
  // Without it, a name that begins with '-' is an option.
  EXPECT_EQ(runNatterix(dir.path(), {"check", "-name.txt"}).status, 2);
}

TEST(NatterixEncoding, BytesThatAreNotUtf8SideBySideAreOnePlace) {
  ScratchDir dir;
  // An encoded surrogate is three bytes that are not UTF-8, side by side.
  const std::string surrogate = "\xED\xA0\x80";
  struct Case {
    std::string line3;
    std::string more;
  };
  // Bytes side by side merge whatever their kind: in the last row 0xFF and the three surrogate
  // bytes are one place at column 1, and the two later 0xFF, each after a valid character, make
  // the 2 more. In C++ a hex escape takes all hex digits that follow, so the y after \xFF ends it.
  const Case cases[] = {
      {"a" + surrogate + "b", ""},
      {"a" + surrogate + "b\xFF", " (and 1 more such place, on the same line)"},
      {"\xFF" + surrogate + "x\xFFy\xFF", " (and 2 more such places, on the same line)"},
  };
  for (const Case& c : cases) {
    dir.write("bad.txt", grammarFile({"＠文", c.line3, "ねこ"}));
    RunResult r = runNatterix(dir.path(), {"check", "bad.txt"});
    EXPECT_EQ(r.status, 1);
    // The first place follows the a where there is one, at column 2; otherwise the line begins
    // with it.
    std::string column = c.line3[0] == 'a' ? "2" : "1";
    EXPECT_EQ(r.out, "bad.txt:3:" + column + ": error: bytes that are not UTF-8" + c.more +
                         "; save the file in UTF-8, or give --encoding sjis for a Shift-JIS file [invalid-utf8]\n");
  }
}

TEST(NatterixBuild, DropsTheByteOrderMarkOfAUtf8Source) {
  ScratchDir dir;
  dir.write("bom.txt", "\xEF\xBB\xBF" + CLEAN_UTF8);
  RunResult r = runNatterix(dir.path(), {"build", "bom.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  // CLEAN begins with the header text, so the three bytes of the mark must be gone. Left in, they
  // would make the header line wrong.
  EXPECT_EQ(r.out, CLEAN);
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--strict", "bom.txt"}).status, 0);
}

TEST(NatterixBuild, WritesTheDataFileOnlyWhenEveryCharacterConverts) {
  ScratchDir dir;
  std::string source = readFile(SOURCE_DIR "/data/natterix.txt");
  dir.write("natterix.txt", source);
  RunResult built = runNatterix(dir.path(), {"build", "natterix.txt", "-o", "Natterix.dat"});
  EXPECT_EQ(built.status, 0);
  // With -o the data goes to the file alone, and a build that succeeds says nothing.
  EXPECT_EQ(built.out + built.err, "");
  EXPECT_EQ(readFile(dir.path() + "/Natterix.dat"), convert(source, "UTF-8", "CP932").value());

  // Two characters without a Shift-JIS form, on different lines, show that the build reports each
  // and does not stop at the first. Columns count characters: 😀 follows two kana, so it is at 3,
  // and é follows abc, so it is at 4.
  dir.write("bad.txt", grammarFile({"＠文", "ねこ😀です", "abc\xC3\xA9"}));
  // The last line holds two bytes of a three-byte character, so the source is not UTF-8 at all,
  // which is a different error from a character that has no form.
  dir.write("cut.txt", grammarFile({"＠文", "ねこ", "\xE3\x81"}));
  dir.write("old.dat", "kept");
  struct Case {
    const char* file;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"bad.txt",
       "bad.txt:3:3: error: the character U+1F600 \"\\xF0\\x9F\\x98\\x80\" has no Shift-JIS (code page 932) form, so "
       "the program cannot show it; write another in its place [unencodable]\n"
       "bad.txt:4:4: error: the character U+00E9 \"\\xC3\\xA9\" has no Shift-JIS (code page 932) form, so the program "
       "cannot show it; write another in its place [unencodable]\n"},
      {"cut.txt",
       "cut.txt:4:1: error: bytes that are not UTF-8; save the file in UTF-8, or give --encoding sjis for a Shift-JIS "
       "file [invalid-utf8]\n"},
  };
  for (const Case& c : cases) {
    // One target does not exist yet and one does: a failed build must neither create the first nor
    // touch the second.
    for (const char* out : {"new.dat", "old.dat"}) {
      RunResult r = runNatterix(dir.path(), {"build", "--encoding", "utf8", c.file, "-o", out});
      EXPECT_EQ(r.status, 1) << c.file;
      EXPECT_EQ(r.err, c.err) << c.file;
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readFile(dir.path() + "/old.dat"), "kept");
    // Without -o the output is withheld as a whole too, so a pipe never receives the lines that
    // did convert.
    EXPECT_EQ(runNatterix(dir.path(), {"build", "--encoding", "utf8", c.file}).out, "") << c.file;
  }
  // Nothing half written is left beside the output.
  RunResult listing = runCommand(dir.path(), "", std::vector<const char*>{"ls", nullptr}.data());
  // new.dat is absent although it was named as a target. The capital letter comes first because
  // this is byte order, as in the C locale.
  EXPECT_EQ(listing.out, "Natterix.dat\nbad.txt\ncut.txt\nnatterix.txt\nold.dat\n");
  // In a UTF-8 locale the character shows as itself.
  RunResult shown = runNatterix(dir.path(), {"build", "bad.txt", "-o", "new.dat"}, "", {"LC_ALL=C.UTF-8"});
  // Earlier the same character was quoted as four escapes, since outside a UTF-8 locale the output
  // cannot carry it.
  EXPECT_NE(shown.err.find("U+1F600 \"😀\""), std::string::npos) << shown.err;
}

TEST(NatterixEncoding, CommandsThatRunTheGrammarRefuseASourceThatDoesNotConvert) {
  ScratchDir dir;
  dir.write("bad.txt", grammarFile({"＠文", "ねこ😀です"}));
  // These commands need the converted grammar, so one character that does not convert stops them
  // before any output. The error gives its place in the UTF-8 source.
  for (const char* command : {"stats", "sample", "screen"}) {
    RunResult r = runNatterix(dir.path(), {command, "bad.txt", "--seed", "1"});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err.rfind("bad.txt:3:3: error: the character U+1F600", 0), 0u) << command << ": " << r.err;
  }
  RunResult checked = runNatterix(dir.path(), {"check", "bad.txt"});
  EXPECT_EQ(checked.status, 1);
  // check meets the same error but prints it on standard output, where its findings go.
  EXPECT_EQ(checked.out.rfind("bad.txt:3:3: error: the character U+1F600", 0), 0u) << checked.out;
}

TEST(NatterixOutput, FollowsTheLocaleUnlessForced) {
  ScratchDir dir;
  dir.write("warned.dat", WARNED);
  const std::string utf8 = "warned.dat:3: warning: piece \"ない\" names no rule, so it adds nothing [undefined]\n";
  const std::string cp932Out =
      "warned.dat:3: warning: piece " + cp932("\"ない\"") + " names no rule, so it adds nothing [undefined]\n";
  // The four runs cross locale and option: the locale alone decides in the first two, and --sjis
  // wins over a UTF-8 locale in the third. The last needs no locale setting, as --utf8 decides.
  EXPECT_EQ(runNatterix(dir.path(), {"check", "warned.dat"}, "", {"LC_ALL=C.UTF-8"}).out, utf8);
  EXPECT_EQ(runNatterix(dir.path(), {"check", "warned.dat"}, "", {"LC_ALL=C"}).out, cp932Out);
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--sjis", "warned.dat"}, "", {"LC_ALL=C.UTF-8"}).out, cp932Out);
  EXPECT_EQ(runNatterix(dir.path(), {"check", "--utf8", "warned.dat"}).out, utf8);
}

TEST(NatterixVersion, PrintsTheProjectVersion) {
  RunResult r = runNatterix(".", {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("natterix ") + VELMORAN_VERSION + "\n");
}

// ---- natterix screen against the program itself. ----

std::string viewed(const std::string& cp932Screen) { return screenUtf8(cp932Screen); }

// The program seeds itself from the clock, so it is run at a fixed time and natterix is given the
// seed of that same time. Equal seed, grammar and input must then give equal bytes, whether the
// grammar comes from the UTF-8 source or from the data file.
TEST(NatterixScreen, IsByteForByteTheProgramsScreenForTheSameSeedAndInput) {
  if (!haveFaketime()) GTEST_SKIP() << "faketime is not installed";
  ScratchDir dir;
  std::string source = readFile(SOURCE_DIR "/data/natterix.txt");
  dir.write("my.txt", source);
  dir.write("Natterix.dat", readFile(SHIPPED_GRAMMAR));
  // Batches, a list, a long command line, and the end of the input.
  const std::vector<std::string> inputs = {"\n\nl\n.\n", "\n\n\n\n\n\n\nL\n\n", std::string(600, 'x') + "\n\n.\n", ""};
  for (const char* time : {"2026-01-01 00:00:00", "2026-03-14 15:09:26"}) {
    // Depends on the time alone, so one seed serves all inputs and both grammar files of this
    // round.
    std::uint32_t seed = seedAt(time);
    for (const std::string& input : inputs) {
      RunResult program = programAt(dir.path(), time, input);
      // Ends the test if the program itself failed, since its output is the standard for each
      // comparison that follows.
      ASSERT_EQ(program.status, 0) << program.err;
      for (const char* file : {"my.txt", "Natterix.dat"}) {
        RunResult screen = runNatterix(dir.path(), {"screen", "--sjis", file, "--seed", std::to_string(seed)}, input);
        EXPECT_EQ(screen.status, 0);
        // Given a seed and no --banner, nothing goes to standard error; with --banner, the
        // program's own text is expected there.
        EXPECT_EQ(screen.err, "");
        EXPECT_EQ(screen.out, program.out) << file << " at " << time;
      }
      // With the program's banner, its standard error too.
      RunResult bannered = runNatterix(
          dir.path(), {"screen", "--sjis", "--banner", "Natterix.dat", "--seed", std::to_string(seed)}, input);
      EXPECT_EQ(bannered.err, program.err) << "at " << time;
      EXPECT_EQ(bannered.out, program.out) << "at " << time;
      RunResult utf8 = runNatterix(dir.path(), {"screen", "--utf8", "my.txt", "--seed", std::to_string(seed)}, input);
      // The program's screen is converted as a whole, so --utf8 may change the encoding but not
      // the layout or the phrases.
      EXPECT_EQ(utf8.out, viewed(program.out)) << "at " << time;
    }
    // Without --seed the clock's, told once on standard error, as the
    // program takes it.
    std::string options = asanBesideFaketime();
    RunResult clocked =
        runNatterix(dir.path(), {"screen", "my.txt"}, inputs[0], {"LC_ALL=C", options}, {"faketime", "-f", time});
    EXPECT_EQ(clocked.err, "natterix: seed " + std::to_string(seed) + "\n");
    // No --sjis is given here: LC_ALL=C selects Shift-JIS, so the bytes can be compared with the
    // program's.
    EXPECT_EQ(clocked.out, programAt(dir.path(), time, inputs[0]).out);
  }
}

// A reader that leaves (| head) ends natterix as it ends any console
// program: by SIGPIPE, with nothing said.
TEST(NatterixOutput, AReaderThatLeavesEndsItQuietly) {
  ScratchDir dir;
  dir.write("shipped.dat", readFile(SHIPPED_GRAMMAR));
  const std::vector<std::vector<std::string>> commands = {{"screen", "shipped.dat", "--seed", "1"},
                                                          {"sample", "shipped.dat", "-n", "100000", "--seed", "1"}};
  for (const std::vector<std::string>& args : commands) {
    // bash passes the first word after the script as $0, here the binary, and the rest as "$@", so
    // arguments need no quoting. head leaves after 100 bytes. PIPESTATUS, an array of bash, gives
    // the status of the pipeline's first command, where $? would give head's.
    std::vector<std::string> argv = {"bash", "-c", "\"$0\" \"$@\" | head -c 100 >/dev/null; echo ${PIPESTATUS[0]}",
                                     NATTERIX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // The many empty lines keep screen writing long after head has gone. A short run could finish
    // before it ever wrote to the closed pipe; for sample the 100000 phrases do the same.
    RunResult r = runCommand(dir.path(), std::string(2000, '\n') + ".\n", argv);
    // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13.
    EXPECT_EQ(r.out, "141\n") << args[0];
    EXPECT_EQ(r.err, "") << args[0];
  }
}

TEST(NatterixScreen, AGrammarThatFailsToLoadShowsNoScreen) {
  ScratchDir dir;
  dir.write("broken.dat", BROKEN);
  RunResult r = runNatterix(dir.path(), {"screen", "broken.dat", "--seed", "1"});
  EXPECT_EQ(r.status, 1);
  // The grammar is loaded before anything is drawn, so a failed load leaves standard output empty
  // and tells its error on the other stream.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("broken.dat:1: error: header line", 0), 0u) << r.err;
}

}   // namespace
