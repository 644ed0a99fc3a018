// The loader's observer: one report per piece, with the kind, the
// line, the cut and the rule that the loader itself saw, and a load that
// is the same with or without an observer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grammar/natterix.h"
#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

// Loads grammars with an observer attached and checks what the loader reports against values
// worked out by hand. observe() passes loadGrammar a Recorder, whose note() copies each reported
// piece into a Seen, so the list keeps the order of the calls and can be read after the load. The
// last test instead loads each file twice, with and without the observer, and compares error and
// store.
struct Seen {
  PieceKind kind;
  // Built from pointer and size, so a NUL inside the piece is kept; comparing it with text shows
  // where a C string would stop.
  std::string bytes;
  std::string text;   // as a string: to the first NUL
  long line;
  bool endsLine, continued, holdsNul;
  // Counted from 0 in order of first appearance; -1 where no rule is in force: the header, pieces
  // before the first rule, and those of a refused rule.
  int rule;
  bool stored;
};

struct Recorder {
  std::vector<Seen> seen;
  // Static, so that it fits the observer's plain function pointer; the Recorder travels as the
  // void pointer and must outlive the load.
  static void note(void* self, const LoadedPiece& p) {
    static_cast<Recorder*>(self)->seen.push_back(
        {p.kind, std::string(p.text, p.size), p.text, p.line, p.endsLine, p.continued, p.holdsNul, p.rule, p.stored});
  }
};

std::vector<Seen> observe(const std::string& file, int* error = nullptr) {
  Recorder recorder;
  LoadObserver observer{&Recorder::note, &recorder};
  GrammarPtr grammar = loadGrammar(file, &observer);
  // Read before the return, since the grammar goes with this function and only the copied pieces
  // survive it.
  if (error != nullptr) *error = grammar->error;
  return recorder.seen;
}

TEST(LoaderObserver, ReportsEveryPieceWithItsKindLineAndRule) {
  // The length 4 is given because the string constructor would otherwise stop at the NUL.
  std::string file = marker::HEADER + "\r\n" + cp932("はぐれ\r\n；注釈\r\n\r\n＠文\r\nあ\r\n") +
                     std::string("b\0c\n", 4) + std::string(600, 'x') + "\n" + cp932("＠文\nい");
  std::vector<Seen> seen = observe(file);
  ASSERT_EQ(seen.size(), 11u);
  struct Want {
    PieceKind kind;
    long line;
    std::size_t size;
    bool endsLine, continued, holdsNul;
    int rule;
    bool stored;
  };
  const Want want[] = {
      {PieceKind::Header, 1, marker::HEADER.size(), true, false, false, -1, true},
      {PieceKind::Alternative, 2, 6, true, false, false, -1, false},   // before any rule header
      {PieceKind::Comment, 3, 6, true, false, false, -1, false},
      {PieceKind::Empty, 4, 0, true, false, false, -1, false},
      {PieceKind::RuleHeader, 5, 4, true, false, false, 0, true},
      {PieceKind::Alternative, 6, 2, true, false, false, 0, true},
      {PieceKind::Alternative, 7, 3, true, false, true, 0, true},
      {PieceKind::Alternative, 8, 511, false, false, false, 0, true},
      {PieceKind::Alternative, 8, 89, true, true, false, 0, true},
      {PieceKind::RuleHeader, 9, 4, true, false, false, 0, false},   // the rule exists already
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(seen[i].kind, want[i].kind);
    EXPECT_EQ(seen[i].line, want[i].line);
    EXPECT_EQ(seen[i].bytes.size(), want[i].size);
    EXPECT_EQ(seen[i].endsLine, want[i].endsLine);
    EXPECT_EQ(seen[i].continued, want[i].continued);
    EXPECT_EQ(seen[i].holdsNul, want[i].holdsNul);
    EXPECT_EQ(seen[i].rule, want[i].rule);
    EXPECT_EQ(seen[i].stored, want[i].stored);
  }
  EXPECT_EQ(seen[6].bytes, std::string("b\0c", 3));
  EXPECT_EQ(seen[6].text, "b");
}

TEST(LoaderObserver, TheLastPieceWithoutLineEndIsReportedToo) {
  std::vector<Seen> seen = observe(HEADER_LINE + cp932("＠文\nい"));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].kind, PieceKind::Alternative);
  EXPECT_FALSE(seen[2].endsLine);
  EXPECT_EQ(seen[2].line, 3);
}

TEST(LoaderObserver, AFailedHeaderIsReportedAndNothingAfterIt) {
  int error = 0;
  std::vector<Seen> seen = observe(marker::HEADER + " \n" + cp932("＠文\nい\n"), &error);
  EXPECT_EQ(error, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PieceKind::Header);
  EXPECT_FALSE(seen[0].stored);
  EXPECT_EQ(seen[0].bytes, marker::HEADER + " ");
  // An empty file has no header piece to report, yet it fails with the same error.
  EXPECT_TRUE(observe("", &error).empty());
  EXPECT_EQ(error, 1);
}

TEST(LoaderObserver, ARefusedRuleAndItsAlternativesAreReportedAsNotStored) {
  std::string file = HEADER_LINE;
  for (int i = 0; i < MAX_RULES; ++i) file += marker::RULE + "r" + std::to_string(i) + "\n";
  // With the table full, "over" gets no rule and "lost" falls with it. Naming r7 again adds no
  // rule but makes index 7 current, so "kept" is stored there.
  file += marker::RULE + "over\nlost\n" + marker::RULE + "r7\nkept\n";
  std::vector<Seen> seen = observe(file);
  ASSERT_EQ(seen.size(), 1u + MAX_RULES + 4);
  const Seen* tail = &seen[1 + MAX_RULES];
  EXPECT_EQ(tail[0].kind, PieceKind::RuleHeader);
  EXPECT_EQ(tail[0].rule, -1);
  EXPECT_FALSE(tail[0].stored);
  EXPECT_EQ(tail[1].rule, -1);
  EXPECT_FALSE(tail[1].stored);
  EXPECT_EQ(tail[2].rule, 7);
  EXPECT_FALSE(tail[2].stored);
  EXPECT_EQ(tail[3].rule, 7);
  EXPECT_TRUE(tail[3].stored);
}

TEST(LoaderObserver, ObservingChangesNothingInTheLoad) {
  // Gathers the odd cases in one file: text before any rule, a rule named twice, a line longer
  // than one piece, a NUL, and a rule after Ctrl-Z.
  std::string edgy = marker::HEADER + "\r\n" + cp932("x\n＠文\n＝あ＋い\n＠とても長い名前の規則ですよ\n") +
                     std::string(1000, 'y') + "\n" + cp932("＠文\nb") + std::string(1, '\0') + "c\n\x1A" +
                     cp932("＠後\n");
  for (const std::string& file : {edgy, readFile(SHIPPED_GRAMMAR), std::string("Natterix\n")}) {
    GrammarPtr plain = loadGrammar(file);
    Recorder recorder;
    LoadObserver observer{&Recorder::note, &recorder};
    GrammarPtr watched = loadGrammar(file, &observer);
    EXPECT_EQ(watched->error, plain->error);
    EXPECT_EQ(storeOf(*watched), storeOf(*plain));
  }
}

}   // namespace
