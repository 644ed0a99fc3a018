// natterix check: a table of small grammars, each with exactly the
// findings (line and kind) it must produce, and the grammars that must
// pass clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tools/analysis/loaded_grammar.h"
#include "tools/checks/finding.h"
#include "tools/checks/grammar_check.h"

namespace {

struct Expected {
  long line;
  std::string kind;
  bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) { return out << e.line << ":" << e.kind; }

std::vector<Finding> findingsOf(const std::string& content) {
  auto loaded = std::make_unique<LoadedGrammar>(content);
  return checkGrammar(*loaded);
}

std::vector<Expected> kindsOf(const std::string& content) {
  std::vector<Expected> found;
  for (const Finding& f : findingsOf(content)) found.push_back({f.line, kindInfo(f.kind).name});
  return found;
}

// Most grammars are cp932Grammar of UTF-8 lines: the header is line 1, so
// lines[i] is line i + 2.
using marker::EXPANSION;
using marker::RULE;

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += cp932(line) + "\n";
  return out;
}

// Rules r0 .. r(n-1), each plain text or, with chance one half, the next
// one round the ring.
std::string ringOf(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += RULE + "r" + std::to_string(i) + "\n" + EXPANSION + "r" + std::to_string((i + 1) % n) + "\nx\n";
  return out;
}

std::string chainOf(int depth) { return grammarFile(nestingChain(depth)); }

struct Case {
  const char* name;
  std::string content;
  std::vector<Expected> expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
  return {
      // ---- Clean grammars: nothing to report. ----
      {"CleanGreeting",
       cp932Grammar({"；あいさつの文法", "＠文", "＝あいさつ＋相手", "＝相手", "", "＠あいさつ", "こんにちは、",
                     "おはよう、", "＠相手", "ねこさん"}),
       {}},
      {"CleanRecursionThatRarelyNests", cp932Grammar({"＠文", "＝ら行＋文", "ら", "＠ら行", "ら"}), {}},
      {"CleanEmptyNameUsedOnPurpose",
       cp932Grammar({"＠文", "＝Ａ＋＋Ｂ", "＝", "＠", "、", "＠Ａ", "あ", "＠Ｂ", "い"}),
       {}},
      {"CleanPlainTextThatOnlyLooksOdd",
       cp932Grammar({"＠文", "@ねこネット", "==", "+++", "＝は", "a＋b", "＠は", "ＲＯＭ専"}),
       {}},
      {"CleanCrLfAndFinalCtrlZ", HEADER_LINE + cp932("＠文\r\nあ\r\n") + "\x1A", {}},
      {"CleanLineOfExactly511Bytes", cp932Grammar({"＠文", std::string(511, 'x')}), {}},
      {"CleanWithoutFinalLineEnd", HEADER_LINE + cp932("＠文\nあ"), {}},

      // ---- The header line, and the start symbol. ----
      {"HeaderMissing", "", {{1, "header"}}},
      {"HeaderWithoutLineEnd", marker::HEADER, {{1, "header"}}},
      {"HeaderWithTrailingBlank", marker::HEADER + " \n" + cp932("＠文\nあ\n"), {{1, "header"}}},
      {"HeaderOtherText", "Natterix Data Format Version 1\n", {{1, "header"}}},
      {"NoStartRule", cp932Grammar({"＠題", "あ"}), {{1, "no-start"}}},
      {"StartWithoutAlternatives", cp932Grammar({"＠文", "＠題", "あ"}), {{2, "no-start"}}},

      // ---- Pieces of expansions. ----
      {"UndefinedPiece", cp932Grammar({"＠文", "＝相手＋ない", "＠相手", "ねこ"}), {{3, "undefined"}}},
      {"PieceWithBlankNamesNoRule",
       cp932Grammar({"＠文", "＝ 相手", "＠相手", "ねこ"}),
       {{3, "undefined"}, {4, "unreachable"}}},
      {"PieceLongerThanANameCanBe",
       cp932Grammar({"＠文", "＝とても長い名前の規則です", "＠とても長い名前の規則です", "あ"}),
       {{3, "long-name"}, {4, "name-cut"}, {4, "unreachable"}}},
      {"EmptyPieces",
       cp932Grammar({"＠文", "＝Ａ＋＋Ａ", "＝Ａ＋", "＝", "＝＋Ａ", "＠Ａ", "あ"}),
       {{3, "empty-piece"}, {4, "empty-piece"}, {5, "empty-piece"}, {6, "empty-piece"}}},
      // The full-width a is 0x82 0x81: with '{' (0x7B) behind it the search
      // finds 0x81 0x7B; the piece before ends in the lone byte 0x82.
      {"JoinMarkerInsideACharacter",
       cp932Grammar({"＠Ｂ", "い", "＠文"}) + cp932("＝ａ") + "{" + cp932("Ｂ") + "\n",
       {{5, "split-join"}}},
      {"LookalikeJoin",
       cp932Grammar({"＠文", "＝あ+い", "＝あ十い", "＠あ", "1", "＠い", "2"}),
       {{3, "lookalike-marker"}, {4, "lookalike-marker"}, {5, "unreachable"}, {7, "unreachable"}}},
      // "≒" is also a character of ambiguous width, in plain text.
      // One splitter for both: after a look-alike expansion marker, a
      // look-alike join counts as it does in a real expansion.
      {"LookalikeJoinJudgedAlikeInLinesAndPieces",
       cp932Grammar({"＠文", "=あ十い", "＝あ十い", "＠あ", "1"}),
       {{3, "lookalike-marker"}, {4, "lookalike-marker"}, {5, "unreachable"}}},
      {"LookalikeExpansionMarker",
       cp932Grammar({"＠文", "=あ＋い", "≒あ", "＝あ＋い", "＠あ", "1", "＠い", "2"}),
       {{3, "lookalike-marker"}, {4, "lookalike-marker"}, {4, "ambiguous-width"}}},

      // ---- What the start symbol reaches. ----
      {"UnreachableRule",
       cp932Grammar({"＠文", "あ", "＠孤立", "い", "＠孤立の子", "う", "＠孤立", "＝孤立の子"}),
       {{4, "unreachable"}, {6, "unreachable"}, {8, "reopened"}}},
      {"ReachableRuleWithoutAlternatives",
       cp932Grammar({"＠文", "＝空＋あ", "＠空", "＠あ", "1"}),
       {{4, "no-alternatives"}}},

      // ---- Expansion without end. ----
      {"RuleThatNeverFinishes",
       cp932Grammar({"＠文", "あ", "＝輪", "＠輪", "＝輪＋あ", "＠あ", "1"}),
       {{5, "never-finishes"}}},
      // Reported once at the cycle; 文 only waits on it and points there.
      {"CycleOfTwoThatNeverFinishes",
       cp932Grammar({"＠文", "＝甲", "＠甲", "＝乙", "＠乙", "＝甲"}),
       {{2, "needs-never-finishing"}, {4, "never-finishes"}}},
      // 甲 has a cycle of its own, but also a way out through 乙, which is
      // the cause; 文 finishes through あ.
      {"CycleWithAWayOutWaitsOnTheCause",
       cp932Grammar({"＠文", "あ", "＝甲", "＠甲", "＝乙", "＝甲＋甲", "＠乙", "＝乙＋乙"}),
       {{5, "needs-never-finishing"}, {8, "never-finishes"}}},
      // Two causes, each a rule naming itself; 文 needs both.
      {"TwoCauses",
       cp932Grammar({"＠文", "＝甲＋乙", "＠甲", "＝甲", "＠乙", "＝乙"}),
       {{2, "needs-never-finishing"}, {4, "never-finishes"}, {6, "never-finishes"}}},
      // Nine in ten choices go one level deeper: 0.99 to the power 256 is
      // about 8 in 100, far from rare, though the expected size is bounded.
      {"CycleThatNestsPastTheBound", cp932Grammar({"＠文", "あ"}) + repeated("＝文", 99), {{2, "deep-nesting"}}},
      // Neither cycle alone nests 256 levels often enough (0.94 to the
      // power 255 is about 1.4e-7), but one after the other they do (about
      // 2e-6 of all phrases): the deeper one is named.
      {"TwoCyclesThatNestPastTheBoundTogether",
       cp932Grammar({"＠文"}) + repeated("＝文", 94) + repeated("＝乙", 6) + repeated("＠乙", 1) +
           repeated("＝乙", 94) + repeated("y", 6),
       {{103, "deep-nesting"}}},
      // The farther rules of a ring are first called far below the bound,
      // but hardly ever: nothing to report.
      {"LongRingRarelyWalkedFar", cp932Grammar({"＠文", "＝r0"}) + ringOf(300), {}},
      // An unbounded expected size is told in the deep-nesting finding.
      {"UnboundedExpectedExpansion", cp932Grammar({"＠文", "x", "＝文＋文"}), {{2, "deep-nesting"}}},
      // Growth factor sqrt(1.5 * 1): unbounded, though neither rule alone
      // calls itself.
      {"UnboundedThroughTwoRules",
       cp932Grammar({"＠文", "＝乙", "＠甲", "x", "＝乙＋乙＋乙", "＠乙", "＝甲"}),
       {{4, "deep-nesting"}}},
      // No cycle: 文 at level 1, R1 to R299 below it. R256, whose header is
      // line 2 + 2 * 256, is called at level 257, where nothing is made.
      {"ChainPastTheNestingBound", chainOf(300), {{514, "deep-nesting"}}},
      {"ChainThatJustFits", chainOf(255), {}},
      {"BoundedThroughTwoRules", cp932Grammar({"＠文", "＝乙", "＠甲", "x", "＝乙＋乙＋乙", "＠乙", "＝甲", "y"}), {}},

      // ---- Lines as the loader cuts them. ----
      // 600 bytes: read as 511 and 89, and the second piece begins with the
      // rule marker, so it makes a rule of its own (never used).
      {"LongLineCutIntoPieces",
       cp932Grammar({"＠文", std::string(511, 'x') + "＠切れ端", "y", "＝ない"}),
       {{3, "long-line"}, {3, "unreachable"}, {5, "undefined"}}},
      {"RuleNameCutAndMerged",
       cp932Grammar({"＠文", "＝あいうえおかきくけ", "＠あいうえおかきくけ", "1", "＠あいうえおかきくこ", "2"}),
       {{3, "long-name"}, {4, "name-cut"}, {4, "unreachable"}, {6, "name-cut"}, {6, "name-merge"}}},
      {"RuleReopened", cp932Grammar({"＠文", "＝あ", "＠あ", "1", "＠あ", "2"}), {{6, "reopened"}}},
      {"TextAfterCtrlZ", HEADER_LINE + cp932("＠文\nあ\nい") + "\x1A" + cp932("う\n＝ない\n"), {{4, "ctrl-z"}}},
      {"NulByte",
       HEADER_LINE + cp932("＠文\nあ") + std::string(1, '\0') + cp932("い\n＝ない\n"),
       {{3, "nul"}, {4, "undefined"}}},
      {"CarriageReturnInsideALine",
       HEADER_LINE + cp932("＠文\r\nあ\rい\r\n＝ない\r\n"),
       {{3, "lone-cr"}, {4, "undefined"}}},

      // ---- Lines that look like a mistake. ----
      {"AsciiMarkers",
       cp932Grammar({"＠文", "＝あ", ";コメントのつもり", "@あ", "＠あ", "1"}),
       {{4, "ascii-marker"}, {5, "ascii-marker"}}},
      {"BlankBeforeMarker",
       cp932Grammar({"＠文", "x", " ＝あ", "　＠あ", "\t；注釈", "＠あ", "1"}),
       {{4, "blank-marker"}, {5, "blank-marker"}, {6, "blank-marker"}, {7, "unreachable"}}},
      {"TextBeforeTheFirstRuleHeader", cp932Grammar({"はぐれ行", "；注釈", "", "＠文", "あ"}), {{2, "orphan"}}},

      // ---- Bytes and characters. ----
      // One finding for the file, at its first bad line.
      {"InvalidShiftJis", cp932Grammar({"＠文", "あ"}) + "\x85\x40\n" + "ok\x82\n", {{4, "invalid-sjis"}}},
      // Read as Shift-JIS (as a data file is loaded): without a Shift-JIS
      // rule marker no line is a rule header.
      {"FileInUtf8", grammarFile({"＠文", "あ"}), {{1, "no-start"}, {2, "orphan"}, {2, "invalid-sjis"}, {3, "orphan"}}},
      {"AmbiguousWidth",
       cp932Grammar({"；○は注釈なら無害", "＠文", "★と☆", "ふつう", "＝○", "＠○", "Ω"}),
       {{4, "ambiguous-width"}, {8, "ambiguous-width"}}},
  };
}

class CheckTable : public testing::TestWithParam<Case> {};

TEST_P(CheckTable, FindsExactlyTheExpectedLinesAndKinds) {
  const Case& c = GetParam();
  std::vector<Expected> expected = c.expected;
  // The report is sorted by line; findings of one line keep their order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Expected& a, const Expected& b) { return a.line < b.line; });
  EXPECT_EQ(kindsOf(c.content), expected);
}

INSTANTIATE_TEST_SUITE_P(Grammars, CheckTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

std::string quotedCp932(const std::string& utf8) { return "\"" + cp932(utf8) + "\""; }

std::string messageOf(const std::string& content, const std::string& kind) {
  for (const Finding& f : findingsOf(content))
    if (kindInfo(f.kind).name == kind) return f.message;
  return "(no " + kind + " finding)";
}

// An undefined piece tells where it stands on its line, in characters,
// and the name a did-you-mean points to, for an editor's one-click fix.
TEST(NatterixCheckFix, AnUndefinedPieceNearARuleOffersItsName) {
  std::vector<Finding> findings =
      findingsOf(cp932Grammar({"＠文", "＝あいさつ＋相手＋だれか", "＠あいさつ", "やあ", "＠相手x", "ねこ"}));
  std::vector<const Finding*> undefined;
  for (const Finding& f : findings)
    if (f.kind == FindingKind::Undefined) undefined.push_back(&f);
  ASSERT_EQ(undefined.size(), 2u);
  EXPECT_EQ(undefined[0]->line, 3);
  EXPECT_EQ(undefined[0]->column, 7);
  EXPECT_EQ(undefined[0]->fixFrom, cp932("相手"));
  EXPECT_EQ(undefined[0]->fixTo, cp932("相手x"));
  // Nothing near enough: no fix, but still its place.
  EXPECT_EQ(undefined[1]->column, 10);
  EXPECT_EQ(undefined[1]->fixTo, "");
}

TEST(CheckMessages, SayWhatIsWrongWithTheHeader) {
  EXPECT_NE(messageOf("", "header").find("missing"), std::string::npos);
  EXPECT_NE(messageOf(marker::HEADER, "header").find("no line end"), std::string::npos);
  EXPECT_NE(messageOf(marker::HEADER + "\t\n", "header").find("trailing blank"), std::string::npos);
  EXPECT_NE(messageOf(marker::HEADER + ".1\n", "header").find("other text"), std::string::npos);
  EXPECT_NE(messageOf(bytes({0xEF, 0xBB, 0xBF}) + HEADER_LINE, "header").find("byte-order mark"), std::string::npos);
}

TEST(CheckMessages, NameTheRuleAndThePlace) {
  EXPECT_NE(messageOf(cp932Grammar({"＠文", "＝相手 ", "＠相手", "ねこ"}), "undefined")
                .find(cp932("rule \"相手\" differs only in blanks")),
            std::string::npos);
  std::string unbounded =
      messageOf(cp932Grammar({"＠文", "＝乙", "＠甲", "x", "＝乙＋乙＋乙", "＠乙", "＝甲"}), "deep-nesting");
  EXPECT_NE(unbounded.find(cp932("rule \"甲\" makes on average 1.500 calls")), std::string::npos) << unbounded;
  EXPECT_NE(unbounded.find("growth factor is 1.225"), std::string::npos) << unbounded;
  std::string split = messageOf(cp932Grammar({"＠文", "x"}) + cp932("＝ａ") + "{\n", "split-join");
  EXPECT_NE(split.find("at byte 4"), std::string::npos) << split;
  EXPECT_NE(messageOf(HEADER_LINE + cp932("＠文\nあ") + "\x1A" + "xyz", "ctrl-z").find("the 3 bytes after it"),
            std::string::npos);
  EXPECT_NE(messageOf(cp932Grammar({"＠文", "あ"}) + "ab\x85\x40\n", "invalid-sjis").find("0x85 0x40 at byte 3"),
            std::string::npos);
  EXPECT_NE(messageOf(cp932Grammar({"＠文", "★と☆"}), "ambiguous-width").find("U+2605"), std::string::npos);
}

struct SuggestionCase {
  const char* piece;
  std::string suggested;   // empty: no suggestion
};

TEST(CheckMessages, SuggestTheClosestRuleNameWhenOneIsNear) {
  const std::string rules[] = {"相手", "挨拶の言葉", "greeting", "猫"};
  // Distances in characters: 相子 is one off 相手 (though two bytes differ
  // in neither); 挨拶の言 drops one of five; greting drops one of eight; two
  // edits in a two-character name, and any one-character name, are too far.
  const SuggestionCase cases[] = {
      {"相子", "相手"},
      {"挨拶の言", "挨拶の言葉"},
      {"挨拶言葉", "挨拶の言葉"},
      {"greting", "greeting"},
      {"gretinq", "greeting"},
      {"ない", ""},
      {"犬", ""},
      {"grxtixg", ""},
  };
  for (const SuggestionCase& c : cases) {
    std::string file = cp932Grammar({"＠文", std::string("＝") + c.piece + "＋相手＋挨拶の言葉＋greeting＋猫"});
    for (const std::string& rule : rules) file += cp932("＠" + rule + "\nx\n");
    std::string message = messageOf(file, "undefined");
    std::size_t hint = message.find("did you mean");
    if (c.suggested.empty()) {
      EXPECT_EQ(hint, std::string::npos) << c.piece << ": " << message;
    } else {
      EXPECT_NE(message.find(cp932("did you mean rule \"" + c.suggested + "\" of line ")), std::string::npos)
          << c.piece << ": " << message;
    }
  }
}

TEST(CheckMessages, PointFromARuleThatWaitsToTheCauseOfNeverFinishing) {
  std::string file = cp932Grammar({"＠文", "＝甲", "＠甲", "＝乙", "＠乙", "＝甲"});
  std::string cause = messageOf(file, "never-finishes");
  EXPECT_NE(cause.find(cp932("rules \"甲\" and \"乙\" can never finish")), std::string::npos) << cause;
  std::string pointer = messageOf(file, "needs-never-finishing");
  EXPECT_NE(pointer.find(cp932("rule \"文\" can never finish either")), std::string::npos) << pointer;
  EXPECT_NE(pointer.find(cp932("the cause is the rules \"甲\" and \"乙\" at line 4")), std::string::npos) << pointer;
}

TEST(CheckMessages, NameTheRuleWhereAChainPassesTheNestingBound) {
  std::string message = messageOf(chainOf(300), "deep-nesting");
  EXPECT_NE(message.find("rule \"R256\" is called 257 levels deep"), std::string::npos) << message;
  EXPECT_NE(message.find("about 100% of all phrases"), std::string::npos) << message;
}

TEST(CheckMessages, QuoteBytesThatAreNotTextAsEscapes) {
  std::string message = messageOf(cp932Grammar({"＠文", "＝あ"}) + "\x81\x97\x85\x40\x01\n", "unreachable");
  EXPECT_NE(message.find("\\x85\\x40\\x01"), std::string::npos) << message;
}

// ---- The limits of the store: large generated grammars, only the finding
// of the limit looked at. ----

std::vector<Expected> onlyKind(const std::string& content, const std::string& kind) {
  std::vector<Expected> found;
  for (const Expected& e : kindsOf(content))
    if (e.kind == kind) found.push_back(e);
  return found;
}

// A cut line names the column of its first cut, in characters, and the
// character a cut splits into its two bytes.
TEST(CheckMessages, ALongLineNamesWhereItIsCutAndTheCharacterACutSplits) {
  const std::string head = cp932Grammar({"＠文"});
  struct LongLine {
    std::string line;
    long column;
    std::string says;
  };
  const LongLine cases[] = {
      {std::string(512, 'a'), 512, "the first cut after byte 511, before column 512"},
      {std::string(509, 'a') + cp932("あいう"), 511, "the first cut after byte 511, before column 511"},
      {std::string(510, 'a') + cp932("あいう"), 511,
       "the first cut after byte 511, inside " + quotedCp932("あ") + " at column 511, a byte on each side"},
      {std::string(509, 'a') + cp932("あい") + std::string(508, 'b') + cp932("うえ"), 511,
       "the first cut after byte 511, before column 511; a later cut splits " + quotedCp932("う") + " at column 1020"},
  };
  for (const LongLine& c : cases) {
    std::vector<Finding> findings = findingsOf(head + c.line + "\n");
    auto longLine = std::find_if(findings.begin(), findings.end(),
                                 [](const Finding& f) { return f.kind == FindingKind::LongLine; });
    ASSERT_NE(longLine, findings.end());
    EXPECT_EQ(longLine->column, c.column);
    EXPECT_NE(longLine->message.find(c.says), std::string::npos) << longLine->message;
  }
}

TEST(CheckLimits, TheRuleAfterThe4096thIsReportedWhereItsHeaderStands) {
  std::string file = HEADER_LINE + cp932("＠文\nあ\n");
  for (int i = 1; i < 4096; ++i) file += RULE + "r" + std::to_string(i) + "\nx\n";
  // Line 2 + 2 * 4095 + 1 is the header of the 4097th name; a header of an
  // existing rule still works and is no finding of the limit.
  file += RULE + "extra\nlost\n" + RULE + "r1\nkept\n" + RULE + "extra2\n";
  long extraLine = 2 + 2 * 4096;
  EXPECT_EQ(onlyKind(file, "rule-limit"),
            (std::vector<Expected>{{extraLine, "rule-limit"}, {extraLine + 4, "rule-limit"}}));
}

TEST(CheckLimits, TheAlternativeAfterThe4096thIsReportedOncePerRule) {
  std::string file = HEADER_LINE + cp932("＠文\n");
  for (int i = 0; i < 4100; ++i) file += "a" + std::to_string(i) + "\n";
  std::vector<Finding> findings = findingsOf(file);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].line, 3 + 4096);
  EXPECT_EQ(kindInfo(findings[0].kind).name, std::string("item-limit"));
  EXPECT_NE(findings[0].message.find("and 3 later ones"), std::string::npos) << findings[0].message;
}

TEST(CheckLimits, ExactlyAtTheLimitsNothingIsDropped) {
  std::string file = HEADER_LINE + cp932("＠文\n");
  for (int i = 0; i < 4096; ++i) file += "a" + std::to_string(i) + "\n";
  EXPECT_TRUE(findingsOf(file).empty());
}

}   // namespace
