// The viewer: Shift-JIS (CP932) in, UTF-8 out, as the bytes arrive. The
// converter is fed pieces as read(2) would hand them over; the real binary
// is run on pipes to see that it answers at once, lets Ctrl-C pass and ends
// with its input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/screen.h"
#include "cp932/screen_decoder.h"
#include "platform/io_limits.h"
#include "tests/support/cast_events.h"
#include "tests/support/cp932_text.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "viewer/last_line.h"
#include "viewer/line_pace.h"
#include "viewer/line_speed.h"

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
                  {"A\a\n\\ ~\n"},
                  {"A\a\n\\ ~\n", ""}},
        PieceCase{"NEC circled one and the full-width tilde, as CP932 decodes them",
                  {cp932("①～")},
                  {"\xE2\x91\xA0\xEF\xBD\x9E", ""}},
        PieceCase{"half-width katakana, one byte each", {"\xB1\xCD\xDF"}, {"ｱﾍﾟ", ""}},
        PieceCase{"a lead byte at the end of a read waits for its trail byte",
                  {"A\x82",
                   "\xA0"
                   "B"},
                  {"A", "あB", ""}},
        PieceCase{"an empty read between lead and trail byte", {"\x82", "", "\xA0"}, {"", "", "あ", ""}},
        PieceCase{"a cut lead byte before a line feed or a blank is one blank and keeps them",
                  {"\x82\n\xE0 x"},
                  {" \n  x", ""}},
        PieceCase{"a held lead byte whose next read starts with a line feed", {"\x82", "\n"}, {"", " \n", ""}},
        PieceCase{"a cut lead byte before a digit, DEL, a NUL or a byte no character uses",
                  {std::string("\x82"
                               "1"
                               "\x9F\x7F"
                               "\xFC",
                               5) +
                   std::string(1, '\0') + "\xE0\xFD"},
                  {std::string(" 1 \x7F ", 5) + std::string(1, '\0') + " " + REPLACEMENT, ""}},
        PieceCase{
            "a cut lead byte before another lead byte that begins a character", {"\x82\x3F\x82\xA0"}, {" ?あ", ""}},
        PieceCase{"bytes that begin no CP932 character",
                  {"\x80\xA0\xFD\xFE\xFF"},
                  {REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT, ""}},
        PieceCase{
            "a lead byte of an unassigned row before a trail byte, here ASCII", {"\x85\x40"}, {REPLACEMENT + "@", ""}},
        PieceCase{"a lead byte left when the input ends", {"ok\x82"}, {"ok", " "}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Viewer, ConvertsReadsLargerThanItsOwnBuffers) {
  // A character astride the viewer's reads, and more UTF-8 than one read
  // holds at once.
  std::string straddling = std::string(COPY_BLOCK_SIZE - 1, 'a') + "\x82\xA0";
  std::string kanji;
  std::string expected;
  for (std::size_t i = 0; i < COPY_BLOCK_SIZE; ++i) {
    kanji += cp932("亜");
    expected += "亜";
  }
  auto outputs = convertPieces({straddling, kanji});
  ASSERT_EQ(outputs.size(), 3u);
  // Compared whole but not printed whole: the texts are long.
  EXPECT_TRUE(outputs[0] == std::string(COPY_BLOCK_SIZE - 1, 'a') + "あ")
      << "ends in: " << outputs[0].substr(COPY_BLOCK_SIZE - 6);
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
  for (std::vector<std::string> wrong : {std::vector<std::string>{"-x"},
                                         {"--baud"},
                                         {"--baud", "0"},
                                         {"--baud", "-5"},
                                         {"--baud", "1000001"},
                                         {"--baud", "12x"},
                                         {"--baud", "0300"},
                                         {"--baud", " 300"},
                                         {"--sjis", "extra"}}) {
    wrong.insert(wrong.begin(), SJISVIEW_BINARY);
    run = runCommand(dir.path(), "abc", wrong);
    EXPECT_EQ(run.status, 2) << wrong[1];
    EXPECT_EQ(run.out, "") << wrong[1];
    EXPECT_NE(run.err.find("usage: sjisview"), std::string::npos) << run.err;
  }
}

// The line to draw again after a stop: what follows the last line feed,
// however the shown pieces cut it; nothing for a line past its room.
TEST(LastLine, KeepsWhatFollowsTheLastLineFeed) {
  const std::string longLine(LastLine::ROOM + 1, 'x');
  struct Case {
    std::vector<std::string> pieces;
    std::string line;
  };
  const Case cases[] = {
      {{}, ""},
      {{"--> "}, "--> "},
      {{"index\n--", "> "}, "--> "},
      {{"a\nb\n", "c\nd"}, "d"},
      {{"--> l\n"}, ""},
      {{longLine}, ""},
      {{longLine, "more"}, ""},
      {{longLine, "\n--> "}, "--> "},
      {{std::string(LastLine::ROOM, 'y')}, std::string(LastLine::ROOM, 'y')},
  };
  for (const Case& c : cases) {
    LastLine last;
    for (const std::string& piece : c.pieces) last.shown(piece.data(), piece.size());
    EXPECT_EQ(last.text(), c.line) << ::testing::PrintToString(c.pieces).substr(0, 80);
  }
}

// One spelling for one speed, wherever a speed is typed: a command line, a
// link, a stored setting.
TEST(LineSpeed, ReadsDigitsAsANumberIsWrittenAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> read;   // up to 1000000
    bool offered;
  };
  const Case cases[] = {
      {"300", 300, true},
      {"19200", 19200, true},
      {"1000", 1000, false},
      {"1", 1, false},
      {"1000000", 1000000, false},
      {"1000001", std::nullopt, false},
      {"99999999999999999999", std::nullopt, false},
      {"0", std::nullopt, false},
      {"0300", std::nullopt, false},
      {"0x12c", std::nullopt, false},
      {" 300", std::nullopt, false},
      {"300 ", std::nullopt, false},
      {"300.0", std::nullopt, false},
      {"+300", std::nullopt, false},
      {"-300", std::nullopt, false},
      {"3e2", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readLineSpeed(c.text, 1'000'000), c.read) << '"' << c.text << '"';
    EXPECT_EQ(readOfferedLineSpeed(c.text).has_value(), c.offered) << '"' << c.text << '"';
  }
  // The largest offered speed bounds the offered reading, not a wider one.
  EXPECT_EQ(readLineSpeed("19201", 19200), std::nullopt);
  for (std::uint32_t baud : LINE_SPEEDS) EXPECT_EQ(readOfferedLineSpeed(std::to_string(baud)), baud);
}

// --record keeps what was shown, converted even with --sjis, in asciicast
// v2 with its line ends as a terminal receives them; at a line speed in a
// few events a second (a frame each), not one a byte; a file that cannot
// be written is said so before anything is shown.
TEST(Viewer, RecordsWhatItShows) {
  ScratchDir dir;
  const std::string screen = std::string(BANNER) + PROMPT_LINE + "\x8D" + "\n" + INPUT_PROMPT;
  const std::string utf8 = screenUtf8(screen);
  for (std::vector<std::string> options :
       {std::vector<std::string>{}, {"--sjis"}, {"--baud", "2400"}, {"--baud", "9600", "--sjis"}}) {
    std::string what;
    for (const std::string& option : options) what += option + " ";
    const std::string path = dir.path() + "/shown.cast";
    std::vector<std::string> argv{SJISVIEW_BINARY, "--record", path};
    argv.insert(argv.end(), options.begin(), options.end());
    RunResult run = runCommand(dir.path(), screen, argv);
    ASSERT_EQ(run.status, 0) << what << run.err;
    Cast cast = readCast(readFile(path));
    ASSERT_TRUE(cast.valid) << what << cast.error;
    EXPECT_EQ(cast.width, 80);
    EXPECT_EQ(cast.height, 25) << "no terminal: the MS-DOS screen's rows";
    EXPECT_EQ(castText(cast), withCrLf(utf8)) << what;
    if (options.size() >= 2) {
      // 2400: the bytes take about 0.6 s, so some 15 frames.
      double seconds = cast.events.back().seconds;
      EXPECT_GE(seconds, 0.9 * static_cast<double>(screen.size()) * 10 / std::stod(options[1])) << what;
      EXPECT_LE(cast.events.size(), static_cast<std::size_t>(seconds / 0.04) + 2) << what;
      EXPECT_GT(cast.events.size(), 1u) << what;
    }
  }
  const char* const unwritable[] = {SJISVIEW_BINARY, "--record", "/nonexistent/shown.cast", nullptr};
  RunResult refused = runCommand(dir.path(), screen, unwritable);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("/nonexistent/shown.cast: No such file or directory"), std::string::npos) << refused.err;
}

// --sjis passes every byte on as it is, at a line speed or not; paced, the
// converted screen is the unpaced one.
TEST(Viewer, PassesTheBytesOnUnchangedWithSjisAndTheSameAtALineSpeed) {
  ScratchDir dir;
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string screen = std::string(PROMPT_LINE) + "\x8D";   // a lead byte cut at the end
  const std::vector<std::string> raw{SJISVIEW_BINARY, "--sjis"};
  const std::vector<std::string> rawPaced{SJISVIEW_BINARY, "--baud", "1000000", "--sjis"};
  const std::vector<std::string> viewed{SJISVIEW_BINARY};
  const std::vector<std::string> viewedPaced{SJISVIEW_BINARY, "--sjis", "--baud", "1000000"};
  EXPECT_EQ(runCommand(dir.path(), every, raw).out, every);
  EXPECT_EQ(runCommand(dir.path(), every, rawPaced).out, every);
  RunResult converted = runCommand(dir.path(), screen, viewed);
  EXPECT_EQ(converted.out, "[Ret/番号]読む [U]読まない  [A]ｱﾍﾟ [W]書く  [.]戻る [0/00/T/+/-/N/B] [?]その他\n ");
  const std::vector<std::string> convertedPaced{SJISVIEW_BINARY, "--baud", "1000000"};
  EXPECT_EQ(runCommand(dir.path(), screen, convertedPaced).out, converted.out);
  EXPECT_EQ(runCommand(dir.path(), screen, viewedPaced).out, screen);
}

using Instant = LinePace::Clock::time_point;
using std::chrono::milliseconds;

// Feeds a line of baud bits a second bytes that come at the times given
// (milliseconds after a start), waiting as sjisview does, and gives when
// each byte arrived, in milliseconds after that start.
std::vector<long> arrivals(std::uint32_t baud, const std::vector<std::pair<long, std::size_t>>& comes) {
  LinePace pace(baud);
  const Instant start{};
  std::vector<long> times;
  Instant now = start;
  for (const auto& [at, count] : comes) {
    if (start + milliseconds(at) > now) now = start + milliseconds(at);
    pace.queued(now);
    for (std::size_t sent = 0; sent < count;) {
      std::size_t arrived = pace.arrivedBy(now, count - sent);
      for (std::size_t i = 0; i < arrived; ++i)
        times.push_back(static_cast<long>(std::chrono::duration_cast<milliseconds>(now - start).count()));
      sent += arrived;
      if (arrived == 0) now = pace.nextDue();
    }
  }
  return times;
}

TEST(LinePace, SendsEachByteAtItsTimeAtATenthOfTheLineSpeed) {
  // 1200 bits a second: a byte every 8 1/3 ms, reckoned from the start, so
  // the thirds do not add up.
  EXPECT_EQ(arrivals(1200, {{0, 7}}), (std::vector<long>{8, 16, 25, 33, 41, 50, 58}));
  EXPECT_EQ(arrivals(300, {{0, 3}}), (std::vector<long>{33, 66, 100}));
  std::vector<long> many = arrivals(1200, {{0, 1200}});
  EXPECT_EQ(many.back(), 10000);
  // Bytes that come while the line is busy wait their turn.
  EXPECT_EQ(arrivals(1200, {{0, 2}, {5, 2}}), (std::vector<long>{8, 16, 25, 33}));
  // A line idle for a while goes on at its pace, with no rush to make up.
  EXPECT_EQ(arrivals(1200, {{0, 2}, {1000, 2}}), (std::vector<long>{8, 16, 1008, 1016}));
}

TEST(LinePace, PassesOnTogetherTheBytesWhoseTimeCameWhileItWaited) {
  LinePace pace(9600);   // a byte every 1 1/24 ms
  const Instant start{};
  pace.queued(start);
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(1), 100), 0u);
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(10), 100), 9u);
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(10), 100), 0u);
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(30), 5), 5u);   // no more than are waiting
  // Held up far beyond its time (stopped): nothing rushes; the line starts
  // anew.
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(5000), 100), 0u);
  EXPECT_EQ(pace.arrivedBy(start + milliseconds(5010), 100), 9u);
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

}   // namespace
