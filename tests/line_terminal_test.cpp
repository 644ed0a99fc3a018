// velmoran-line called as a person calls it: telnet and nc in a terminal
// (a tmux pane in UTF-8), answering the questions, reading the screen in
// Japanese, typing with the echo seen once, "." to hang up. Skipped where
// tmux, telnet or nc is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/line_call.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr auto BOUND = std::chrono::seconds(30);
constexpr char PROMPT[] = "--> ";
// The forum's menu line, in readable Japanese only when UTF-8 came.
constexpr char MENU_WORD[] = "[Ret/番号]読む";

// A client in the pane, which stays open once the client has ended,
// saying so.
std::string client(const std::string& command, int port) {
  return "env LANG=C.UTF-8 sh -c '" + command + " 127.0.0.1 " + std::to_string(port) + "; echo \"[" + command +
         " ended]\"; exec cat'";
}

bool installed(const char* command) {
  ScratchDir dir;
  return runCommand(dir.path(), "", {"sh", "-c", std::string("command -v ") + command}).status == 0;
}

std::size_t count(const std::string& screen, const std::string& text) {
  std::size_t found = 0;
  for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++found;
  return found;
}

auto shows(const std::string& text, std::size_t times = 1) {
  return [text, times](const std::string& screen) { return count(screen, text) >= times; };
}

// The client in a pane, the line answering it; the questions answered
// for UTF-8 and no line speed; then the forum's prompt.
void callAndAnswer(TmuxSession& pane, LineListener& listener) {
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(listener.answer(VELMORAN_LINE_BINARY, {"--seed", "5"}, BOUND)) << "the client never called";
  ASSERT_TRUE(pane.waitFor(shows("1 Shift-JIS, 2 UTF-8? "))) << pane.screen();
  pane.type("2");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(shows("Enter for none? "))) << pane.screen();
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(shows(PROMPT))) << pane.screen();
}

TEST(LineInTerminalTest, TelnetPlaysWithItsTypingShownOnce) {
  if (!tmuxInstalled() || !installed("telnet")) GTEST_SKIP() << "tmux or telnet is not installed";
  LineListener listener;
  TmuxSession pane(client("telnet", listener.port()));
  callAndAnswer(pane, listener);
  EXPECT_NE(pane.screen().find(MENU_WORD), std::string::npos) << pane.screen();
  // A typo rubbed out with Backspace, then the listing.
  pane.type("lx");
  pane.keys({"BSpace"});
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(shows(PROMPT, 2))) << pane.screen();
  pane.type(".");
  pane.keys({"Enter"});
  // The line closes at once: telnet says so and ends.
  ASSERT_TRUE(pane.waitFor(shows("Connection closed by foreign host.\n[telnet ended]"))) << pane.screen();
  std::string screen = pane.screen();
  // "l" once, the x rubbed out to a blank.
  std::size_t typed = screen.find("--> l");
  ASSERT_NE(typed, std::string::npos) << screen;
  std::size_t end = screen.find('\n', typed);
  EXPECT_EQ(screen.substr(typed, end - typed).find_first_not_of(' ', 5), std::string::npos) << screen;
  EXPECT_NE(screen.find("--> .\n\nNO CARRIER\n"), std::string::npos) << screen;
  ASSERT_TRUE(listener.line()->waitFor(BOUND));
  EXPECT_NE(listener.line()->log().find(" telnet utf8 unpaced "), std::string::npos) << listener.line()->log();
}

TEST(LineInTerminalTest, NcPlaysWithNothingOfTelnetShown) {
  if (!tmuxInstalled() || !installed("nc")) GTEST_SKIP() << "tmux or nc is not installed";
  LineListener listener;
  TmuxSession pane(client("nc", listener.port()));
  callAndAnswer(pane, listener);
  std::string screen = pane.screen();
  // Nothing of our offers shows before the first question.
  EXPECT_EQ(screen.substr(0, screen.find("Character set")).find_first_not_of(" \n"), std::string::npos) << screen;
  EXPECT_NE(screen.find(MENU_WORD), std::string::npos) << screen;
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(shows("-------------------------"))) << "no batch: " << pane.screen();
  ASSERT_TRUE(pane.waitFor(shows(PROMPT, 2))) << pane.screen();
  pane.type(".");
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.waitFor(shows("NO CARRIER"))) << pane.screen();
  // The terminal's own echo, once: the line echoes nothing to nc.
  EXPECT_NE(pane.screen().find("--> .\n\nNO CARRIER\n"), std::string::npos) << pane.screen();
  ASSERT_TRUE(listener.line()->waitFor(BOUND));
  EXPECT_NE(listener.line()->log().find(" bare utf8 unpaced "), std::string::npos) << listener.line()->log();
}

}   // namespace
