// Loading a data file into the grammar store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar/natterix.h"
#include "platform/heap.h"
#include "platform/text_reader.h"
#include "tests/support/cp932_text.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks how the bytes of a data file become the rules and alternatives of a grammar object. The
// table cases build a file in memory, load it, and compare the error code and a snapshot of the
// store with what is expected. Other cases call find, addRule and addItem on a loaded grammar to
// test limits and name lookup. The last group makes a chosen allocation fail during a load, to
// tell the failures that the loader survives from those that end the process.
struct Loaded {
  int error;
  StoreContents store;
};

Loaded loadBytes(const std::string& file) {
  GrammarPtr g = loadGrammar(file);
  return {g->error, storeOf(*g)};
}

TEST(GrammarStore, LoadsTheWorkedExample) {
  // The first line stands before any rule and is dropped, as is the comment line. The second ＠あいさつ
  // reopens the rule already there, so four headers give three rules, in the order of their first
  // header.
  std::string file =
      cp932Grammar({"ここは無視される", "；あいさつの文法", "＠文", "＝あいさつ＋相手", "＝相手", "", "＠あいさつ",
                    "こんにちは、", "おはよう、", "＠相手", "ねこさん", "＠あいさつ", "やあ、"});
  Loaded loaded = loadBytes(file);
  EXPECT_EQ(loaded.error, 0);
  StoreContents expected = {
      {cp932("文"), {cp932("＝あいさつ＋相手"), cp932("＝相手")}},
      {cp932("あいさつ"), {cp932("こんにちは、"), cp932("おはよう、"), cp932("やあ、")}},
      {cp932("相手"), {cp932("ねこさん")}},
  };
  EXPECT_EQ(loaded.store, expected);
}

TEST(GrammarStore, LoadsFromAFileByName) {
  ScratchDir dir;
  std::string path = dir.write("Natterix.dat", cp932Grammar({"＠文", "ねこ"}));
  Natterix g(path.c_str());
  EXPECT_EQ(g.error, 0);
  EXPECT_EQ(storeOf(g), (StoreContents{{cp932("文"), {cp932("ねこ")}}}));
  Natterix missing((dir.path() + "/nothing.dat").c_str());
  EXPECT_EQ(missing.error, 1);
  Natterix directory(dir.path().c_str());
  EXPECT_EQ(directory.error, 1) << "a directory opens but cannot be read";
}

TEST(GrammarStore, AcceptsOnlyTheExactHeaderLine) {
  // Spelled out here, and only here: this test holds the loader to the
  // format rather than to its own copy, which every other test builds with.
  const std::string HEADER = "Natterix Data Format Version 0";
  // A CR is dropped wherever it stands, so even two before the LF still match, while one trailing
  // blank does not. The LF itself is required: the header alone is refused, and the Ctrl-Z row
  // fails for the same reason.
  const std::pair<std::string, int> cases[] = {
      {HEADER + "\n", 0},
      {HEADER + "\r\n", 0},
      {HEADER + "\r\r\n", 0},
      {HEADER + " \n", 1},
      {HEADER, 1},
      {"", 1},
      {"\n" + HEADER + "\n", 1},
      {"natterix Data Format Version 0\n", 1},
      {HEADER + "\x1A\n", 1},   // Ctrl-Z ends the file before the line end
      {bytes({0xEF, 0xBB, 0xBF}) + HEADER + "\n", 1},
  };
  for (const auto& [file, error] : cases) {
    Loaded loaded = loadBytes(file);
    EXPECT_EQ(loaded.error, error) << "file: '" << file << "'";
    // A refused file must also leave nothing behind in the store.
    EXPECT_TRUE(error == 0 || loaded.store.empty());
  }
}

struct LoaderCase {
  const char* what;
  std::string body;   // the bytes after the header line
  StoreContents expected;
};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(GrammarStore, ReadsPiecesByTheirKind) {
  const std::string& R = marker::RULE;
  const std::string A = cp932("あ");
  // Exactly 16 bytes, the most that is kept of a rule name.
  const std::string name16 = "abcdefghijklmnop";
  // Rows on cutting: "qrs" and "zz" fall off, so both headers name the same 16-byte rule and x and
  // y land together. With 15 ASCII bytes before it, a double-byte character loses its second byte
  // and the name ends in a lone lead byte. A line of 600 bytes comes as pieces of 511 and 89, and
  // each piece is judged by its own start, so a marker at byte 512 opens a rule in mid-line.
  const LoaderCase cases[] = {
      {"header only", "", {}},
      {"CR dropped anywhere", R + "r\r\nx\ry\r\n", {{"r", {"xy"}}}},
      {"Ctrl-Z ends the file mid-line",
       R + "r\nkept\nhal\x1A"
           "f\nlost\n",
       {{"r", {"kept", "hal"}}}},
      {"comments and empty lines keep the rule", R + "r\na\n" + marker::COMMENT + "c\n\nb\n", {{"r", {"a", "b"}}}},
      {"blanks are an alternative", R + "r\n   \n", {{"r", {"   "}}}},
      {"ASCII ; and @ are alternatives", R + "r\n;x\n@y\n " + R + "z\n", {{"r", {";x", "@y", " " + R + "z"}}}},
      {"empty rule name", R + "\nx\n", {{"", {"x"}}}},
      {"name with a trailing blank", R + "r \nx\n", {{"r ", {"x"}}}},
      {"name cut to 16 bytes", R + name16 + "qrs\nx\n" + R + name16 + "zz\ny\n", {{name16, {"x", "y"}}}},
      {"name cut inside a double-byte character",
       R + "abcdefghijklmno" + A + "\nx\n",
       {{"abcdefghijklmno" + A.substr(0, 1), {"x"}}}},
      {"duplicate header appends", R + "a\n1\n" + R + "b\n2\n" + R + "a\n3\n", {{"a", {"1", "3"}}, {"b", {"2"}}}},
      {"two headers in a row", R + "a\n" + R + "b\nx\n", {{"a", {}}, {"b", {"x"}}}},
      {"alternatives before any header dropped", "x\ny\n" + R + "r\n", {{"r", {}}}},
      {"the same text twice is stored twice", R + "r\nx\nx\n", {{"r", {"x", "x"}}}},
      {"a NUL byte ends the piece's text", R + "r\nab" + std::string(1, '\0') + "cd\nef\n", {{"r", {"ab", "ef"}}}},
      {"511 bytes and LF: one alternative", R + "r\n" + repeat('x', 511) + "\n", {{"r", {repeat('x', 511)}}}},
      {"600 bytes: 511 + 89", R + "r\n" + repeat('x', 600) + "\n", {{"r", {repeat('x', 511), repeat('x', 89)}}}},
      {"a cut piece that begins with a marker",
       R + "r\n" + repeat('x', 511) + R + "s\ny\n",
       {{"r", {repeat('x', 511)}}, {"s", {"y"}}}},
      {"last line without line end", R + "r\nx", {{"r", {"x"}}}},
  };
  for (const LoaderCase& c : cases) {
    Loaded loaded = loadBytes(HEADER_LINE + c.body);
    // None of these oddities counts as an error; the loader drops or cuts and goes on.
    EXPECT_EQ(loaded.error, 0) << c.what;
    EXPECT_EQ(loaded.store, c.expected) << c.what;
  }
}

TEST(GrammarStore, DropsRulesAndAlternativesPastTheLimits) {
  const std::string& R = marker::RULE;
  std::string body;
  for (int i = 0; i < MAX_RULES; ++i) body += R + "r" + std::to_string(i) + "\n";
  // With the store full, "extra" gets no rule, but r7 exists already, so its header still selects
  // it.
  body += R + "extra\nlost\n" + R + "r7\nkept\n";
  // The bound is inclusive: MAX_ITEMS + 1 lines follow "kept", two more than r7 has room for.
  for (int i = 0; i <= MAX_ITEMS; ++i) body += "i" + std::to_string(i) + "\n";
  GrammarPtr g = loadGrammar(HEADER_LINE + body);
  ASSERT_EQ(g->error, 0);
  ASSERT_EQ(g->ruleCount, MAX_RULES);
  EXPECT_EQ(g->find("extra"), -1);
  EXPECT_EQ(g->addRule("more"), 0);
  const Kou& r7 = *g->rules[g->find("r7")];
  ASSERT_EQ(r7.count, MAX_ITEMS);
  EXPECT_STREQ(r7.items[0], "kept");
  // "kept" fills slot 0, so slot k holds "i" with the number k - 1, and the last slot ends at
  // MAX_ITEMS - 2.
  EXPECT_STREQ(r7.items[MAX_ITEMS - 1], ("i" + std::to_string(MAX_ITEMS - 2)).c_str());
  EXPECT_EQ(g->addItem("r7", "more"), 0);
  EXPECT_EQ(g->addItem("nothing", "x"), 0);
  // r0 is still empty, so the zeros above come from the full rule and the unknown name, not from a
  // store that takes nothing more.
  EXPECT_EQ(g->addItem("r0", "x"), 1);
}

TEST(GrammarStore, FindIsExactAndTakesTheFirstOfAName) {
  GrammarPtr g = loadGrammar(HEADER_LINE);
  ASSERT_EQ(g->addRule("ab"), 1);
  ASSERT_EQ(g->addRule("ab"), 1);   // addRule does not test duplicates
  ASSERT_EQ(g->addRule("AB"), 1);
  EXPECT_EQ(g->find("ab"), 0);
  EXPECT_EQ(g->find("AB"), 2);
  EXPECT_EQ(g->find("a"), -1);
  EXPECT_EQ(g->find("ab "), -1);
  // Adding by name goes to the first "ab"; the second stays empty.
  EXPECT_EQ(g->addItem("ab", "x"), 1);
  EXPECT_EQ(g->rules[0]->count, 1);
  EXPECT_EQ(g->rules[1]->count, 0);
}

// Allocation failures, in a child process each, since running out of memory
// ends the process. The grammar object stands on the stack, so that the
// allocations counted are the load's own.
class HeapExhaustion : public testing::Test {
 protected:
  // In this style gtest starts the test binary afresh for the child instead of going on from a
  // plain fork.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HeapExhaustion, ArrayThatCannotGrowLeavesTheStoreUnchanged) {
  std::string file = grammarFile({marker::RULE + "a", "x", "y"});
  // Built before the failure is armed, so that only the load is counted.
  TextReader source(file.data(), file.size());
  heapFailAfter(3);   // 1: rule array, 2: the rule, 3: first alternative slot
  Natterix g(source);
  heapFailAfter(0);
  EXPECT_EQ(g.error, 0);
  // Only "x" is lost with the failed growth; "y" asks again and gets its slot.
  EXPECT_EQ(storeOf(g), (StoreContents{{"a", {"y"}}}));
}

TEST_F(HeapExhaustion, CreatingARuleOrACopyEndsTheRunWithStatus3) {
  std::string file = grammarFile({marker::RULE + "a", "x"});
  for (long n : {2L, 4L}) {   // the rule object; the copy of "x"
    // Exit status 0 is reached only if the load survives, and then the expected status 3 is not
    // met.
    EXPECT_EXIT(
        {
          TextReader source(file.data(), file.size());
          heapFailAfter(n);
          Natterix g(source);
          std::exit(0);
        },
        testing::ExitedWithCode(3), "^Abnormal program termination\n$")
        << "n = " << n;
  }
}

}   // namespace
