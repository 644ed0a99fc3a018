// The screen lines, byte for byte, from fixed phrases and replayed draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/screen.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "tests/support/cp932_text.h"
#include "tests/support/forum_screen.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/memory_stream.h"

namespace {

// A grammar whose every phrase is the given text (one draw per phrase), or,
// for the empty text, a grammar without a start rule (no phrase, no draw).
class FixedPhrase {
 public:
  // The empty phrase loads a grammar file with no rules; any other text becomes the one rule,
  // stored under the start symbol behind the rule marker.
  explicit FixedPhrase(const std::string& phrase)
      : grammar_(loadGrammar(phrase.empty() ? grammarFile({}) : grammarFile({marker::RULE + START_SYMBOL, phrase}))),
        inUse_(*grammar_) {}
  // One for a phrase with text and zero for the empty one, so the replays below skip 2 or 0 draws
  // for a name and a title.
  int drawsPerPhrase() const { return grammar_->ruleCount; }

 private:
  // Must stay declared before inUse_: members are built in declaration order and destroyed in
  // reverse, so the grammar exists for as long as inUse_ refers to it.
  GrammarPtr grammar_;
  ScopedTheGrammar inUse_;
};

// Holds for 0 to 99 only: 7 gives "07", but 100 would give ":0".
std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }
// Pads but never cuts, so a field with a fixed width has to go through head() first.
std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
// Counts bytes, not characters, so the cut can fall inside a double-byte character; a shorter text
// comes back whole.
std::string head(const std::string& s, std::size_t n) { return s.substr(0, n); }

// Indexed by the value of randomBelow(2), so the order matters. Each mark is two bytes, which
// fixes the offsets of the fields after it.
const std::string MARKS[2] = {bytes({0x81, 0x9A}), bytes({0x81, 0x99})};

// The index line as laid out field by field, from the same draws.
std::string expectedIndexLine(std::uint32_t seed, const FixedPhrase& grammar, const std::string& phrase) {
  // The generator is shared state: seeding it again puts the replay at the point where the call
  // under test began.
  seedRandom(seed);
  // The name and the title are drawn before any number.
  for (int i = 0; i < 2 * grammar.drawsPerPhrase(); ++i) nextRandom();
  // The draws run roughly opposite to the printed order: replies come first and the number,
  // printed first, comes last. Separate declarators keep this order; calls inside the + expression
  // below would have no fixed order.
  int replies = randomBelow(1000), minute = randomBelow(100), hour = randomBelow(100), day = randomBelow(100),
      month = randomBelow(100), year = randomBelow(100), size = randomBelow(10000), mark = randomBelow(2),
      number = randomBelow(100);
  // The fields before the title take 38 bytes with their blanks. The title adds 1 to 40 and the
  // newline one more, hence the 40 to 79 bytes checked below.
  return two(number) + MARKS[mark] + " " + padLeft(std::to_string(size), 4) + " " + two(year) + "/" + two(month) + "/" +
         two(day) + " " + two(hour) + ":" + two(minute) + " " + padLeft(head(phrase, 8), 8) + " " +
         padLeft(std::to_string(replies), 3) + " " + (phrase.empty() ? " " : head(phrase, 40)) + "\n";
}

const std::string A = bytes({0x82, 0xA0});   // a double-byte character

const std::string PHRASES[] = {
    "abc",                      // 5 blanks before the name
    "12345678",                 // exactly the name field
    "1234567" + A + "x",        // byte 8 is a lead byte: printed alone
    std::string(40, 't'),       // a whole title
    std::string(41, 't'),       // one byte too many
    std::string(39, 't') + A,   // title cut inside a character
    "",                         // no phrase at all
};

TEST(Screen, IndexLineLayout) {
  for (const std::string& phrase : PHRASES) {
    FixedPhrase grammar(phrase);
    for (std::uint32_t seed : {1u, 77u, 65535u}) {
      MemoryStream out;
      seedRandom(seed);
      showIndexLine(out.stream());
      std::string line = out.text();
      EXPECT_EQ(line, expectedIndexLine(seed, grammar, phrase)) << "phrase '" << phrase << "' seed " << seed;
      EXPECT_GE(line.size(), 40u);
      EXPECT_LE(line.size(), 79u);
    }
  }
}

TEST(Screen, IndexLineWithoutTitleEndsInTheCount) {
  FixedPhrase grammar("");
  MemoryStream out;
  seedRandom(5);
  showIndexLine(out.stream());
  std::string line = out.text();
  EXPECT_EQ(line.size(), 40u);
  // The name field starts at byte 25 and stays 8 blanks wide without a phrase.
  EXPECT_EQ(line.substr(25, 8), "        ");
  EXPECT_EQ(line.substr(37), "  \n") << "the count, then two blanks";
}

TEST(Screen, IndexFieldsCoverTheirRanges) {
  FixedPhrase grammar("x");
  bool markSeen[2] = {false, false};
  bool highDay = false, lowDay = false;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    MemoryStream out;
    seedRandom(seed);
    showIndexLine(out.stream());
    std::string line = out.text();
    std::string mark = line.substr(2, 2);
    // Stops at an unknown mark, which the next line would otherwise count as MARKS[0].
    ASSERT_TRUE(mark == MARKS[0] || mark == MARKS[1]) << line;
    markSeen[mark == MARKS[1]] = true;
    int day = std::atoi(line.substr(16, 2).c_str());
    highDay = highDay || day == 99;
    lowDay = lowDay || day == 0;
  }
  EXPECT_TRUE(markSeen[0] && markSeen[1]);
  EXPECT_TRUE(highDay && lowDay) << "date fields run from 00 to 99";
}

TEST(Screen, MessageHeaderForms) {
  FixedPhrase grammar("unused");
  const std::pair<std::string, std::string> phrases[] = {{"abc", "title"},
                                                         {"1234567" + A + "x", std::string(41, 't')},
                                                         {"", ""},
                                                         {std::string(12, 'n'), std::string(40, 't')}};
  for (const auto& [name, title] : phrases)
    for (bool titled : {true, false}) {
      MemoryStream out;
      seedRandom(99);
      showMessageHeader(out.stream(), name.c_str(), title.c_str(), titled);
      // No phrase draws are skipped here, since name and title are passed in and the header draws
      // only its date and time.
      seedRandom(99);
      int second = randomBelow(100), minute = randomBelow(100), hour = randomBelow(100), day = randomBelow(100),
          month = randomBelow(100), year = randomBelow(100);
      // Without a title the line ends in two blanks: 17 bytes of date and time, a blank, 8 of
      // name, 2 blanks and the newline make 29. An empty title with titled set leaves just one
      // blank.
      std::string expected = two(year) + "/" + two(month) + "/" + two(day) + " " + two(hour) + ":" + two(minute) + ":" +
                             two(second) + " " + padLeft(head(name, 8), 8) + (titled ? " " + head(title, 40) : "  ") +
                             "\n";
      EXPECT_EQ(out.text(), expected) << "name '" << name << "' titled " << titled;
      if (!titled) {
        EXPECT_EQ(out.text().size(), 29u);
      }
    }
}

TEST(Screen, BodySlotIsALineAnEmptyLineOrNothing) {
  FixedPhrase grammar("body text");
  int lines = 0, empties = 0, nothing = 0;
  for (std::uint32_t seed = 0; seed < 6000; ++seed) {
    MemoryStream out;
    char phrase[LINE_SIZE];
    seedRandom(seed);
    showBodySlot(out.stream(), phrase);
    seedRandom(seed);
    // The second draw is made only when the first gives 0, so the shares are 2/3 text, 1/6 empty
    // line and 1/6 nothing. The slot is chosen before any draw for the phrase.
    std::string expected = randomBelow(3) > 0 ? "body text\n" : (randomBelow(2) > 0 ? "\n" : "");
    ASSERT_EQ(out.text(), expected) << "seed " << seed;
    (expected.size() > 1 ? lines : expected.size() == 1 ? empties : nothing)++;
  }
  // Of 6000 seeds about 4000 should print text; the tolerance allows 120 either way.
  EXPECT_NEAR(lines / 6000.0, 2.0 / 3, 0.02);
  EXPECT_NEAR(empties / 6000.0, 1.0 / 6, 0.02);
  EXPECT_NEAR(nothing / 6000.0, 1.0 / 6, 0.02);
}

TEST(Screen, BodySlotWithoutPhrasePrintsNull) {
  FixedPhrase grammar("");
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    MemoryStream out;
    char phrase[LINE_SIZE];
    seedRandom(seed);
    showBodySlot(out.stream(), phrase);
    std::string text = out.text();
    // Which of the three appears depends on the seed; "(null)" stands where the phrase would be.
    EXPECT_TRUE(text == "(null)\n" || text == "\n" || text.empty()) << text;
  }
}

TEST(Screen, ChatLineLayout) {
  for (const std::string& phrase : {std::string("abc"), std::string(20, 'n'), std::string()}) {
    FixedPhrase grammar(phrase);
    MemoryStream out;
    seedRandom(3);
    showChatLine(out.stream());
    seedRandom(3);
    for (int i = 0; i < 2 * grammar.drawsPerPhrase(); ++i) nextRandom();
    // The number is drawn after both phrases though printed before them. The name is cut to 8
    // bytes but not padded, and the text is not cut: 20 letters give 8, then ">", then all 20.
    std::string expected = "\n#" + two(randomBelow(100)) + " " + head(phrase, 8) + ">" + phrase + "\a\n";
    EXPECT_EQ(out.text(), expected) << "phrase '" << phrase << "'";
  }
}

TEST(Screen, FixedTexts) {
  const std::string prompt =
      bytes({0x5B, 0x52, 0x65, 0x74, 0x2F, 0x94, 0xD4, 0x8D, 0x86, 0x5D, 0x93, 0xC7, 0x82, 0xDE, 0x20, 0x5B,
             0x55, 0x5D, 0x93, 0xC7, 0x82, 0xDC, 0x82, 0xC8, 0x82, 0xA2, 0x20, 0x20, 0x5B, 0x41, 0x5D, 0xB1,
             0xCD, 0xDF, 0x20, 0x5B, 0x57, 0x5D, 0x8F, 0x91, 0x82, 0xAD, 0x20, 0x20, 0x5B, 0x2E, 0x5D, 0x96,
             0xDF, 0x82, 0xE9, 0x20, 0x5B, 0x30, 0x2F, 0x30, 0x30, 0x2F, 0x54, 0x2F, 0x2B, 0x2F, 0x2D, 0x2F,
             0x4E, 0x2F, 0x42, 0x5D, 0x20, 0x5B, 0x3F, 0x5D, 0x82, 0xBB, 0x82, 0xCC, 0x91, 0xBC, 0x0A});
  // Counts Shift-JIS bytes, including the final newline.
  EXPECT_EQ(prompt.size(), 79u);
  EXPECT_EQ(std::string(PROMPT_LINE), prompt);
  // Checks the same constant against readable text converted to CP932, so the byte table and the
  // wording must agree.
  EXPECT_EQ(std::string(PROMPT_LINE),
            cp932("[Ret/番号]読む [U]読まない  [A]ｱﾍﾟ [W]書く  [.]戻る [0/00/T/+/-/N/B] [?]その他\n"));
  EXPECT_EQ(std::string(INPUT_PROMPT), "--> ");
  EXPECT_EQ(std::string(SEPARATOR_LINE), std::string(26, '-') + "\n");
}

}   // namespace
