// The forum loop driven by scripted input, in process: the screen is read
// back as a string of line kinds and checked against the prompt cycle.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/forum.h"
#include "app/screen.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "platform/text_reader.h"
#include "tests/support/cp932_text.h"
#include "tests/support/forum_screen.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"

namespace {

// Feeds scripted input to the forum loop and judges the screen by its shape, not its wording. The
// fixture's grammar yields only ph-a, ph-b or ph-c, so fixed patterns can recognise a line
// whatever phrase was drawn. kinds() reduces the screen to one letter a line, and the tests match,
// cut or count that string. Sizes of batches and bodies are random, so those tests run thousands
// of batches and compare averages. The flush test instead runs the loop in a child process over
// pipes, where output must really arrive before the next input is sent.
class Forum : public testing::Test {
 protected:
  static std::string screen(const std::string& input, std::uint32_t seed = 1) { return forumScreen(input, seed); }

  // Declared before inUse_, which is built from a reference to it: members are destroyed in
  // reverse order, so the grammar outlives its use.
  GrammarPtr grammar_ = loadGrammar(cp932Grammar({"＠文", "ph-a", "ph-b", "ph-c"}));
  ScopedTheGrammar inUse_{*grammar_};
};

// One letter a line: E empty, P prompt line, I index line, > input prompt,
// S separator, H titled header, h plain header, B body line, C chat line.
std::string kinds(const std::string& screen) {
  // The patterns include the line end, so a line cut short at the end of the screen matches none
  // of them.
  static const std::regex index(R"(\d\d.. [ \d]{3}\d \d\d/\d\d/\d\d \d\d:\d\d +ph-\w \s*\d{1,3} ph-\w\n)");
  static const std::regex titled(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d +ph-\w ph-\w\n)");
  static const std::regex plain(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d +ph-\w  \n)");
  static const std::regex chat("#\\d\\d ph-\\w>ph-\\w\x07\n");
  std::string result;
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find('\n', at);
    std::string line = screen.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at += line.size();
    // Nothing ends the line after a prompt, so the next output shares its line, and ignored
    // commands pile prompts up; hence a loop. The 4 is the prompt's length in bytes and must
    // follow INPUT_PROMPT if that changes.
    while (line.rfind(INPUT_PROMPT, 0) == 0) {
      result += '>';
      line.erase(0, 4);
    }
    // Happens when the screen ends in a prompt, as it does once the loop has stopped.
    if (line.empty()) continue;
    if (line == "\n") result += 'E';
    else if (line == PROMPT_LINE) result += 'P';
    else if (line == SEPARATOR_LINE) result += 'S';
    else if (std::regex_match(line, index)) result += 'I';
    else if (std::regex_match(line, titled)) result += 'H';
    else if (std::regex_match(line, plain)) result += 'h';
    else if (std::regex_match(line, chat)) result += 'C';
    else if (std::regex_match(line, std::regex(R"(ph-\w\n)"))) result += 'B';
    else result += "?[" + line + "]";
  }
  // A line of no known kind stands here as ?[line], so it fails the patterns and shows up in the
  // failure message.
  return result;
}

const std::string CYCLE = "EPI>";
// A batch: the titled message, up to nine plain ones, perhaps a chat line.
const std::string BATCH = "SHE[BE]{0,10}(ShE[BE]{0,10}){0,9}(EC)?";

struct Script {
  const char* what;
  std::string input;
  std::string pattern;   // over the line kinds
};

// The first cycle comes before any input is read, and an ignored command adds just one more
// prompt, so the prompts count the lines read. For example, 600 x's and a line end must add one >,
// not two: the tail of an overlong line is no second command.
TEST_F(Forum, CommandsByTheirFirstByte) {
  const std::string longLine(600, 'x');
  const Script scripts[] = {
      {"a period", ".\n", CYCLE},
      {"a period and more", ".x\n", CYCLE},
      {"a blank, then a period", " .\n.\n", CYCLE + ">"},
      {"l", "l\n.\n", CYCLE + "I{10}>"},
      {"L", "L\n.\n", CYCLE + "I{10}>"},
      {"list", "list\n.\n", CYCLE + "I{10}>"},
      {"l twice", "l\nl\n.\n", CYCLE + "I{10}>I{10}>"},
      {"other commands", "U\nA\n12\n?\n+\nT\n.\n", CYCLE + ">>>>>>"},
      {"a full-width period", cp932("．") + "\n.\n", CYCLE + ">"},
      {"an empty line", "\n.\n", CYCLE + BATCH + CYCLE},
      {"CR LF is an empty line", "\r\n.\r\n", CYCLE + BATCH + CYCLE},
      {"CR inside a line is dropped", "\r.\n", CYCLE},
      {"end of input ends as a period", "\n", CYCLE + BATCH + CYCLE},
      {"no input at all", "", CYCLE},
      {"Ctrl-Z ends the input for good", "\x1A\n\n\n", CYCLE},
      {"bytes before Ctrl-Z are a last line", "l\x1A\n\n", CYCLE + "I{10}>"},
      {"a last line without line end", "\nl", CYCLE + BATCH + CYCLE + "I{10}>"},
      {"a long line is one command", longLine + "\n.\n", CYCLE + ">"},
      {"a long line starting with l", "l" + longLine + "\n.\n", CYCLE + "I{10}>"},
      {"a line of exactly 511 bytes", std::string(511, 'y') + "\n.\n", CYCLE + ">"},
  };
  for (const Script& s : scripts) {
    std::string got = kinds(screen(s.input));
    EXPECT_TRUE(std::regex_match(got, std::regex(s.pattern))) << s.what << ": " << got;
  }
}

TEST_F(Forum, BatchesHoldOneToTenMessages) {
  std::string input(3000, '\n');
  std::string got = kinds(screen(input + ".\n", 2024));
  // Indexed by message count, 0 to 10; the match against BATCH below keeps the index in range.
  std::vector<int> sizes(11, 0);
  int batches = 0, chats = 0;
  // Cut the screen at every cycle start; each piece after the first is a batch.
  std::size_t at = got.find(CYCLE) + CYCLE.size();
  while (true) {
    // A batch may end in empty lines, but only the last E before the P belongs to the cycle, so
    // the cut is exact.
    std::size_t next = got.find(CYCLE, at);
    if (next == std::string::npos) break;
    std::string piece = got.substr(at, next - at);
    ASSERT_TRUE(std::regex_match(piece, std::regex(BATCH))) << piece;
    int messages = 0;
    for (char c : piece) messages += (c == 'H' || c == 'h');
    ASSERT_EQ(piece[1], 'H') << "the first message of a batch has the title";
    ++sizes[messages];
    chats += piece.find('C') != std::string::npos;
    ++batches;
    at = next + CYCLE.size();
  }
  EXPECT_EQ(batches, 3000);
  EXPECT_EQ(sizes[0], 0);
  double mean = 0;
  for (int k = 1; k <= 10; ++k) mean += k * sizes[k];
  mean /= batches;
  // The expected figures are those of stopping after message k with chance k/10: 0.10 for one
  // message, 0.9 * 0.8 * 0.3 = 0.216 for three, certain at ten, and 3.66 on average.
  EXPECT_NEAR(mean, 3.66, 0.12);
  EXPECT_NEAR(sizes[1] / double(batches), 0.10, 0.02);
  EXPECT_NEAR(sizes[3] / double(batches), 0.216, 0.025);
  EXPECT_NEAR(chats / double(batches), 0.05, 0.015);
}

TEST_F(Forum, BodySlotsAverageTwentyFiveThirdsLines) {
  std::string got = kinds(screen(std::string(2000, '\n') + ".\n", 7));
  long messages = 0, bodyLines = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != 'H' && got[i] != 'h') continue;
    ++messages;
    std::size_t j = i + 2;   // past the header and its empty line
    // Empty slots count as body lines too. The E that opens a cycle or precedes a chat line is not
    // part of the body, so both are looked for before counting it.
    while (j < got.size() && (got[j] == 'B' || got[j] == 'E') && got.compare(j, CYCLE.size(), CYCLE) != 0 &&
           got.compare(j, 2, "EC") != 0) {
      ++bodyLines;
      ++j;
    }
  }
  ASSERT_GT(messages, 5000);
  EXPECT_NEAR(bodyLines / double(messages), 25.0 / 3, 0.15);
}

TEST_F(Forum, ChatOnlyAfterBatches) {
  // None of these 600 commands is an empty line, so no batch is shown. Were the 5% chance of a
  // chat line drawn after them as well, about 30 would appear.
  std::string input;
  for (int i = 0; i < 300; ++i) input += "l\nx\n";
  EXPECT_EQ(kinds(screen(input + ".\n")).find('C'), std::string::npos);
}

TEST_F(Forum, FlushesBeforeEveryRead) {
  // A pipe as the input: each line is written only after the screen shows
  // the prompt, so a missing flush would hang here rather than pass.
  int toForum[2], fromForum[2];
  ASSERT_EQ(pipe(toForum), 0);
  ASSERT_EQ(pipe(fromForum), 0);
  // The child inherits the fixture's loaded grammar through the fork. Each side closes the pipe
  // ends it does not use; otherwise a dead child would not show as the end of its output.
  pid_t child = fork();
  if (child == 0) {
    close(toForum[1]);
    close(fromForum[0]);
    std::FILE* out = fdopen(fromForum[1], "w");
    // Full buffering is set explicitly, so that short output leaves the child only when the loop
    // flushes it.
    std::setvbuf(out, nullptr, _IOFBF, 512);
    TextReader in(toForum[0]);
    runForum(in, out);
    // _exit writes out no stdio buffers, so the stream is closed first; it also keeps the child
    // from running the test program's own exit handlers.
    std::fclose(out);
    _exit(0);
  }
  close(toForum[0]);
  close(fromForum[1]);
  std::string seen;
  ASSERT_TRUE(waitForPrompt(fromForum[0], seen)) << "screen ended before the prompt: " << seen;
  ASSERT_EQ(write(toForum[1], "\n", 1), 1);
  ASSERT_TRUE(waitForPrompt(fromForum[0], seen)) << "screen ended before the prompt: " << seen;
  ASSERT_EQ(write(toForum[1], "l\n", 2), 2);
  ASSERT_TRUE(waitForPrompt(fromForum[0], seen)) << "screen ended before the prompt: " << seen;
  ASSERT_EQ(write(toForum[1], ".\n", 2), 2);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(toForum[1]);
  close(fromForum[0]);
}

}   // namespace
