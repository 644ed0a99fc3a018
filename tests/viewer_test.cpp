// The viewer: Shift-JIS (CP932) in, UTF-8 out, as the bytes arrive. The
// converter is fed pieces as read(2) would hand them over; the real binary
// is run on pipes to see that it answers at once, lets Ctrl-C pass and ends
// with its input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/screen.h"
#include "cp932/screen_decoder.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/cp932_text.h"

namespace {

const std::string REPLACEMENT = "\xEF\xBF\xBD";   // U+FFFD

// What the decoder passed on during each feed, then during finish.
std::vector<std::string> convertPieces(const std::vector<std::string>& pieces) {
  ScreenDecoder decoder;
  std::vector<std::string> outputs;
  for (const std::string& piece : pieces) {
    std::string out;
    decoder.feed(piece, out);
    outputs.push_back(out);
  }
  std::string tail;
  decoder.finish(tail);
  outputs.push_back(tail);
  return outputs;
}

struct PieceCase {
  const char* what;
  std::vector<std::string> pieces;    // Shift-JIS, as successive reads
  std::vector<std::string> outputs;   // UTF-8 per feed, then at finish
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.what; }

class ConvertPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(ConvertPieces, PassesOnWhatIsCompleteAtEachFeed) {
  EXPECT_EQ(convertPieces(GetParam().pieces), GetParam().outputs);
}

// A lead byte cut off from its trail byte (by a field's byte count, before
// a blank, a line end, any byte that cannot be a trail byte, or the end)
// shows as one blank; every other byte that is not Shift-JIS becomes
// U+FFFD. Either way conversion goes on with the next byte.
INSTANTIATE_TEST_SUITE_P(
    Viewer, ConvertPieces,
    ::testing::Values(
        PieceCase{"ASCII, bell and line ends pass; 0x5C stays a backslash, 0x7E a tilde",
                  {"A\a\n\\ ~\n"}, {"A\a\n\\ ~\n", ""}},
        PieceCase{"NEC circled one and the full-width tilde, as CP932 decodes them",
                  {cp932("①～")}, {"\xE2\x91\xA0\xEF\xBD\x9E", ""}},
        PieceCase{"half-width katakana, one byte each", {"\xB1\xCD\xDF"}, {"ｱﾍﾟ", ""}},
        PieceCase{"a lead byte at the end of a read waits for its trail byte",
                  {"A\x82", "\xA0" "B"}, {"A", "あB", ""}},
        PieceCase{"an empty read between lead and trail byte", {"\x82", "", "\xA0"}, {"", "", "あ", ""}},
        PieceCase{"a cut lead byte before a line feed or a blank is one blank and keeps them",
                  {"\x82\n\xE0 x"}, {" \n  x", ""}},
        PieceCase{"a held lead byte whose next read starts with a line feed",
                  {"\x82", "\n"}, {"", " \n", ""}},
        PieceCase{"a cut lead byte before a digit, DEL, a NUL or a byte no character uses",
                  {std::string("\x82" "1" "\x9F\x7F" "\xFC", 5) + std::string(1, '\0') + "\xE0\xFD"},
                  {std::string(" 1 \x7F ", 5) + std::string(1, '\0') + " " + REPLACEMENT, ""}},
        PieceCase{"a cut lead byte before another lead byte that begins a character",
                  {"\x82\x3F\x82\xA0"}, {" ?あ", ""}},
        PieceCase{"bytes that begin no CP932 character", {"\x80\xA0\xFD\xFE\xFF"},
                  {REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT, ""}},
        PieceCase{"a lead byte of an unassigned row before a trail byte, here ASCII", {"\x85\x40"},
                  {REPLACEMENT + "@", ""}},
        PieceCase{"a lead byte left when the input ends", {"ok\x82"}, {"ok", " "}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Viewer, ConvertsReadsLargerThanItsOwnBuffers) {
  // A character astride the viewer's 4096-byte reads, and more UTF-8 than
  // 4096 bytes at once.
  std::string straddling = std::string(4095, 'a') + "\x82\xA0";
  std::string kanji;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    kanji += cp932("亜");
    expected += "亜";
  }
  auto outputs = convertPieces({straddling, kanji});
  ASSERT_EQ(outputs.size(), 3u);
  // Compared whole but not printed whole: the texts are long.
  EXPECT_TRUE(outputs[0] == std::string(4095, 'a') + "あ") << "ends in: " << outputs[0].substr(4090);
  EXPECT_TRUE(outputs[1] == expected) << outputs[1].size() << " bytes instead of " << expected.size();
  EXPECT_EQ(outputs[2], "");
}

TEST(Viewer, WritesNoMoreThanTheRoomItAsksFor) {
  // The most a feed can write: a held lead byte whose pair is undefined,
  // then bytes that each show as U+FFFD, three bytes of UTF-8 a byte.
  ScreenDecoder decoder;
  char first[ScreenDecoder::room(1)];
  ASSERT_EQ(decoder.feed("\x85", 1, first), 0u);
  const std::string piece(100, '\x80');
  std::vector<char> out(ScreenDecoder::room(piece.size()) + 1, '#');
  std::size_t written = decoder.feed(piece.data(), piece.size(), out.data());
  EXPECT_EQ(written, ScreenDecoder::room(piece.size()));
  EXPECT_EQ(out.back(), '#');
  std::string expected;
  for (std::size_t i = 0; i <= piece.size(); ++i) expected += REPLACEMENT;
  EXPECT_EQ(std::string(out.data(), written), expected);
}

TEST(Viewer, ShowsFieldsCutInsideACharacterAsBlanksInTheirColumns) {
  // Every phrase is this one: the 8-byte name field ends on the lead byte
  // of あ, before the blank behind the field, and the 40-byte title on the
  // lead byte of the second あ, before the line end.
  const std::string A = cp932("あ");
  ScratchDir dir;
  dir.write("Natterix.dat", cp932Grammar({"＠文"}) + "1234567" + A + std::string(30, 't') + A + "\n");
  RunResult run = runProgram(dir.path(), ".\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string shown = convertPieces({run.out})[0];
  EXPECT_EQ(shown.find(REPLACEMENT), std::string::npos) << shown;
  EXPECT_NE(shown.find(" 1234567  "), std::string::npos) << shown;
  EXPECT_NE(shown.find("1234567あ" + std::string(30, 't') + " \n"), std::string::npos) << shown;
}

TEST(Viewer, ShowsThePromptLineInJapanese) {
  const char* const argv[] = {SJISVIEW_BINARY, nullptr};
  ScratchDir dir;
  RunResult run = runCommand(dir.path(), PROMPT_LINE, argv);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "[Ret/番号]読む [U]読まない  [A]ｱﾍﾟ [W]書く  [.]戻る [0/00/T/+/-/N/B] [?]その他\n");
  EXPECT_EQ(run.err, "");
}

TEST(Viewer, TellsItsVersionAndRefusesOtherArguments) {
  ScratchDir dir;
  const char* const version[] = {SJISVIEW_BINARY, "--version", nullptr};
  RunResult run = runCommand(dir.path(), "", version);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("sjisview ") + VELMORAN_VERSION + "\n");
  const char* const wrong[] = {SJISVIEW_BINARY, "-x", nullptr};
  run = runCommand(dir.path(), "abc", wrong);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("usage: sjisview"), std::string::npos) << run.err;
}

// The viewer on two pipes, as it runs behind the program.
class ViewerProcess {
 public:
  ViewerProcess() {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(SJISVIEW_BINARY, SJISVIEW_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toViewer_ = in[1];
    fromViewer_ = out[0];
  }
  ~ViewerProcess() {
    closeInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(fromViewer_);
  }
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  void send(const std::string& cp932Bytes) {
    ASSERT_EQ(write(toViewer_, cp932Bytes.data(), cp932Bytes.size()), static_cast<ssize_t>(cp932Bytes.size()));
  }
  void closeInput() {
    if (toViewer_ >= 0) close(toViewer_);
    toViewer_ = -1;
  }
  void interrupt() { kill(pid_, SIGINT); }

  // Reads until size bytes have come, the output ends, or nothing has come
  // for a while (which only a hang explains).
  std::string receive(std::size_t size) {
    std::string got;
    while (got.size() < size) {
      pollfd ready{fromViewer_, POLLIN, 0};
      if (poll(&ready, 1, HANG_MS) <= 0) break;
      char buf[256];
      ssize_t n = read(fromViewer_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // True when the output has ended (the viewer closed it).
  bool outputEnded() {
    pollfd ready{fromViewer_, POLLIN, 0};
    if (poll(&ready, 1, HANG_MS) <= 0) return false;
    char c;
    return read(fromViewer_, &c, 1) == 0;
  }
  // Exit status, or 128 + signal number.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  static constexpr int HANG_MS = 10000;
  pid_t pid_ = -1;
  int toViewer_ = -1;
  int fromViewer_ = -1;
};

TEST(Viewer, WritesEachReadAtOnceAndEndsWithItsInput) {
  ViewerProcess viewer;
  // The prompt arrives while the input is still open, as when the program
  // waits for a line.
  viewer.send("--> ");
  EXPECT_EQ(viewer.receive(4), "--> ");
  // Once "A" is back, the lead byte behind it has been read too.
  viewer.send("A\x82");
  EXPECT_EQ(viewer.receive(1), "A");
  viewer.send("\xA0\a\n");
  EXPECT_EQ(viewer.receive(5), "あ\a\n");
  viewer.closeInput();
  EXPECT_TRUE(viewer.outputEnded());
  EXPECT_EQ(viewer.wait(), 0);
}

TEST(Viewer, LetsCtrlCPass) {
  ViewerProcess viewer;
  viewer.send("a");
  ASSERT_EQ(viewer.receive(1), "a");
  viewer.interrupt();
  viewer.send("b");
  EXPECT_EQ(viewer.receive(1), "b");
  viewer.closeInput();
  EXPECT_EQ(viewer.wait(), 0);
}

}  // namespace
