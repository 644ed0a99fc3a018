// velmoran-line over real TCP connections on loopback, the test as the
// caller: a bare client asked its character set and speed, telnet clients
// that negotiate (window size 0 x 0, CHARSET either way round), the
// screen against velmoran --seed N byte for byte, 0xFF doubled for telnet
// only, every line end a client sends, echo once, Backspace, Ctrl-C, the
// caller hanging up, the idle limit, a flood without a line end, a caller
// that never reads, a refusal, and the call's log line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/cp932_text.h"
#include "tests/support/line_call.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/telnet_model.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Only a hang takes this long; every wait below is for a condition.
constexpr milliseconds BOUND = seconds(30);

constexpr unsigned char OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3, OPT_TTYPE = 24, OPT_NAWS = 31, OPT_CHARSET = 42;
constexpr char NO_CARRIER_LF[] = "\nNO CARRIER\n";
constexpr char PROMPT[] = "--> ";
// Under AddressSanitizer every freed block waits in its quarantine, so the
// resident size says nothing of what the line holds: not measured there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RESIDENT_SIZE_TELLS = false;
#else
constexpr bool RESIDENT_SIZE_TELLS = true;
#endif

std::string withoutCr(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  return out;
}

// What the terminal shows for seed and input: velmoran --seed N, banner
// first, in Shift-JIS or through the viewer in UTF-8.
std::string terminalScreen(int seed, bool utf8, const std::string& input) {
  ScratchDir cwd;
  RunResult run = runCommand(cwd.path(), input,
                             {"env", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG", BUILD_LAUNCHER,
                              "--shipped-grammar", "--seed", std::to_string(seed), utf8 ? "--utf8" : "--sjis"});
  EXPECT_EQ(run.status, 0) << run.err;
  return utf8 ? run.out : run.err + run.out;
}

// A client that negotiates as a modern one does: agrees to everything,
// a window of 0 x 0 (unknown), an xterm; echo ours or its own.
std::string agreeing(bool serverEchoes) {
  return telnetCommand(serverEchoes ? TELNET_DO_ : TELNET_DONT_, OPT_ECHO) + telnetCommand(TELNET_DO_, OPT_SGA) +
         telnetCommand(TELNET_WILL_, OPT_SGA) + telnetCommand(TELNET_DO_, OPT_BINARY) +
         telnetCommand(TELNET_WILL_, OPT_BINARY) + telnetCommand(TELNET_WILL_, OPT_NAWS) +
         telnetSubnegotiation(OPT_NAWS, std::string(4, '\0')) + telnetCommand(TELNET_WILL_, OPT_TTYPE);
}
const std::string TTYPE_SEND = telnetSubnegotiation(OPT_TTYPE, "\x01");
const std::string TTYPE_IS = telnetSubnegotiation(OPT_TTYPE, std::string("\0XTERM", 6));

enum class Charset { Accepting, Reversed, Refusing };

// A telnet client through its negotiation: CHARSET answered as asked
// (our REQUEST accepted with name, or the client's own REQUEST of name,
// roles reversed, or no CHARSET at all).
void negotiate(LineCall& call, bool serverEchoes, Charset charset, const std::string& name) {
  std::string answers = agreeing(serverEchoes);
  if (charset == Charset::Accepting) answers += telnetCommand(TELNET_DO_, OPT_CHARSET);
  if (charset == Charset::Reversed)
    answers += telnetCommand(TELNET_WILL_, OPT_CHARSET) + telnetSubnegotiation(OPT_CHARSET, "\x01;" + name + ";KOI8-R");
  if (charset == Charset::Refusing) answers += telnetCommand(TELNET_DONT_, OPT_CHARSET);
  ASSERT_TRUE(call.send(answers));
  ASSERT_TRUE(call.awaitRaw(TTYPE_SEND, BOUND)) << "no terminal type asked for";
  ASSERT_TRUE(call.send(TTYPE_IS));
  if (charset == Charset::Accepting) {
    ASSERT_TRUE(call.awaitRaw(telnetSubnegotiation(OPT_CHARSET, "\x01;UTF-8;Shift_JIS"), BOUND));
    ASSERT_TRUE(call.send(telnetSubnegotiation(OPT_CHARSET, "\x02" + name)));
  }
  if (charset == Charset::Reversed) {
    ASSERT_TRUE(call.awaitRaw(telnetSubnegotiation(OPT_CHARSET, "\x02" + name), BOUND));
  }
}

std::vector<std::string> seeded(int seed, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--seed", std::to_string(seed)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct Played {
  std::string typed;     // as the client sends it
  std::string program;   // as the program should read it
};

// A bare client (nc): asked its character set and speed in plain ASCII,
// a wrong answer asked again; the rest of the call is the terminal's
// screen byte for byte, line ends aside, then NO CARRIER.
TEST(LineTest, BareClientAnswersTheQuestionsAndGetsTheTerminalsScreen) {
  struct Case {
    int seed;
    std::string answers;
    bool utf8;
    Played input;
  } cases[] = {
      {7, "1\n\n", false, {"\n\n.\n", "\n\n.\n"}},
      {4242, "2\n\n", true, {"l\n\nL\n\n.\n", "l\n\nL\n\n.\n"}},
      {65535, "3\nx\n2\n1201\n\n", true, {"\r\n?\r\n\r\n.\r\n", "\n?\n\n.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " answers " + testing::PrintToString(c.answers));
    LineCall call(VELMORAN_LINE_BINARY, seeded(c.seed));
    ASSERT_TRUE(call.awaitRaw("1 Shift-JIS, 2 UTF-8? ", BOUND));
    // Its terminal shows our offers as they are: nothing printable.
    std::string offers = call.raw().substr(0, call.raw().find("\r\n"));
    EXPECT_TRUE(std::all_of(offers.begin(), offers.end(), [](char b) { return b < 0x20 || b == '\xff' || (b & 0x80); }))
        << testing::PrintToString(offers);
    ASSERT_TRUE(call.send(c.answers + c.input.typed));
    ASSERT_TRUE(call.awaitClose(BOUND));
    // A bare client gets no telnet: what it shows of our offers aside,
    // the stream is the questions, then the screen.
    TelnetStream stream = stripTelnet(call.raw());
    std::string expected = terminalScreen(c.seed, c.utf8, c.input.program) + NO_CARRIER_LF;
    std::string got = withoutCr(stream.data);
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(got.substr(got.size() - expected.size()), expected);
    std::string asked = got.substr(0, got.size() - expected.size());
    EXPECT_NE(asked.find("bps, or Enter for none? "), std::string::npos) << asked;
    // Nothing of the typing comes back: the client's terminal shows it.
    EXPECT_EQ(asked.find('x'), std::string::npos) << asked;
    EXPECT_EQ(call.waitFor(BOUND), std::optional<int>(0));
  }
}

// A telnet client whose CHARSET settles the encoding, either way round,
// asks no question (the line speed given); 0 x 0 window and all, it gets
// the terminal's screen.
TEST(LineTest, NegotiatingClientGetsTheScreenItsCharsetAskedFor) {
  struct Case {
    Charset charset;
    std::string name;
    bool utf8;
    int seed;
  } cases[] = {
      {Charset::Accepting, "UTF-8", true, 11},
      {Charset::Accepting, "Shift_JIS", false, 12},
      {Charset::Reversed, "SHIFT_JIS", false, 13},
      {Charset::Reversed, "utf-8", true, 14},
  };
  const Played input{"\r\n\r\nl\r\n.\r\n", "\n\nl\n.\n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.charset == Charset::Reversed ? " reversed" : " accepted"));
    LineCall call(VELMORAN_LINE_BINARY, seeded(c.seed, {"--baud", "none"}));
    negotiate(call, false, c.charset, c.name);
    ASSERT_TRUE(call.send(input.typed));
    ASSERT_TRUE(call.awaitClose(BOUND));
    TelnetStream stream = stripTelnet(call.raw());
    EXPECT_EQ(withoutCr(stream.data), terminalScreen(c.seed, c.utf8, input.program) + NO_CARRIER_LF);
    // The offers a BBS makes, each once.
    for (TelnetCommand offered : {TelnetCommand{TELNET_WILL_, OPT_ECHO}, TelnetCommand{TELNET_WILL_, OPT_SGA},
                                  TelnetCommand{TELNET_DO_, OPT_NAWS}, TelnetCommand{TELNET_DO_, OPT_TTYPE},
                                  TelnetCommand{TELNET_WILL_, OPT_CHARSET}, TelnetCommand{TELNET_WILL_, OPT_BINARY}})
      EXPECT_EQ(std::count(stream.commands.begin(), stream.commands.end(), offered), 1)
          << int(offered.verb) << " " << int(offered.option);
  }
}

// A telnet client without CHARSET is asked for it, as a bare one is, and
// a client that lets us echo sees its typing once: the characters kept,
// Backspace rubbing out the last (a double-byte one whole, two columns),
// Ctrl-C nothing; CR NUL, a bare CR, CR LF and LF each end a line.
TEST(LineTest, TelnetTypingIsEchoedOnceWithEveryLineEnd) {
  LineCall call(VELMORAN_LINE_BINARY, seeded(99, {"--baud", "none"}));
  negotiate(call, true, Charset::Refusing, "");
  ASSERT_TRUE(call.awaitRaw("1 Shift-JIS, 2 UTF-8? ", BOUND));
  ASSERT_TRUE(call.send(std::string("1\r\0", 3)));
  // A line at a time, each once the prompt is back, so that its echo
  // comes right after the prompt, before the program answers.
  const std::string kanji = cp932("猫");
  struct Typed {
    std::string bytes, echo;
  } lines[] = {
      // "l", then a kanji rubbed out whole, Ctrl-C and telnet's interrupt between.
      {"l" + kanji + "\x03\xff\xf4\x7f" + std::string("\r\0", 2), "l" + kanji + "\b \b\b \b\r\n"},
      {"\r", "\r\n"},
      {"\r\n", "\r\n"},
      {"\n", "\r\n"},
      {".\r", ".\r\n"},
  };
  int prompts = 0;
  for (const Typed& line : lines) {
    ASSERT_TRUE(call.awaitRaw(PROMPT, ++prompts, BOUND));
    ASSERT_TRUE(call.send(line.bytes));
  }
  ASSERT_TRUE(call.awaitClose(BOUND));
  std::string data = stripTelnet(call.raw()).data;
  std::size_t begins = data.find("1\r\n");
  ASSERT_NE(begins, std::string::npos);
  std::string expected = terminalScreen(99, false, "l\n\n\n\n.\n");
  std::size_t at = 0;
  for (const Typed& line : lines) {
    at = expected.find(PROMPT, at);
    ASSERT_NE(at, std::string::npos);
    at += std::string_view(PROMPT).size();
    expected.insert(at, withoutCr(line.echo));
  }
  EXPECT_EQ(withoutCr(data.substr(begins + 3)), expected + NO_CARRIER_LF);
}

// A grammar may hold any byte: its 0xFF goes to a telnet client doubled,
// as telnet data must be, and to a bare client as it is.
TEST(LineTest, ByteFfIsDoubledForTelnetOnly) {
  const std::string ff = "\xff";
  ScratchDir dir;
  // Every name, title and line of the screen is this phrase.
  std::string grammar = dir.write("ff.dat", cp932Grammar({"＠文"}) + "a" + ff + "b\n");
  for (bool telnet : {true, false}) {
    SCOPED_TRACE(telnet ? "telnet" : "bare");
    LineCall call(VELMORAN_LINE_BINARY, {"--grammar", grammar, "--encoding", "sjis", "--baud", "none"});
    if (telnet) negotiate(call, false, Charset::Refusing, "");
    ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
    ASSERT_TRUE(call.send(".\n"));
    ASSERT_TRUE(call.awaitClose(BOUND));
    // Past the offers, each phrase's 0xFF comes twice to telnet, once bare.
    std::string screen = call.raw().substr(call.raw().find("Velmoran"));
    std::string phrase = "a" + (telnet ? ff + ff : ff) + "b";
    std::size_t phrases = 0;
    for (std::size_t at = screen.find(phrase); at != std::string::npos; at = screen.find(phrase, at + 1)) ++phrases;
    EXPECT_GT(phrases, 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(screen.begin(), screen.end(), '\xff')), (telnet ? 2 : 1) * phrases);
  }
}

// The processes of a call: the line and its program, in the line's
// session.
std::size_t callProcesses(const LineCall& call) { return sessionProcesses(call.pid()).size(); }

// A caller who hangs up in the middle of a batch (at 1200 bps it takes a
// while) ends the program and the line at once, nothing left.
TEST(LineTest, HangingUpMidBatchLeavesNoProcess) {
  LineCall call(VELMORAN_LINE_BINARY, seeded(5, {"--encoding", "utf8", "--baud", "1200"}));
  ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
  ASSERT_TRUE(call.send("\n"));
  ASSERT_TRUE(call.awaitRaw("------", BOUND)) << "no batch begun";
  EXPECT_EQ(callProcesses(call), 2u) << "the line and its program";
  call.hangUp();
  std::optional<int> status = call.waitFor(BOUND);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(callProcesses(call), 0u);
  EXPECT_NE(call.log().find(" hangup"), std::string::npos) << call.log();
}

// With neither input nor output for the idle time (set short here), the
// caller is warned, then gets NO CARRIER, and the line closes.
TEST(LineTest, IdleCallerIsWarnedThenHungUpOn) {
  LineCall call(VELMORAN_LINE_BINARY,
                seeded(6, {"--encoding", "sjis", "--baud", "none", "--idle", "4", "--idle-warning", "2"}));
  ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
  auto prompted = std::chrono::steady_clock::now();
  ASSERT_TRUE(call.awaitRaw("hangs up in 2 seconds", BOUND));
  ASSERT_TRUE(call.awaitClose(BOUND));
  // Not before the idle time: it is counted from the last output.
  EXPECT_GE(std::chrono::steady_clock::now() - prompted, seconds(3));
  std::string data = stripTelnet(call.raw()).data;
  EXPECT_EQ(data.substr(data.size() - 14), "\r\nNO CARRIER\r\n");
  ASSERT_TRUE(call.waitFor(BOUND));
  EXPECT_EQ(callProcesses(call), 0u);
  EXPECT_NE(call.log().find(" idle"), std::string::npos) << call.log();
}

// A megabyte without a line end is cut to the program's line (the rest
// dropped as it comes, nothing held for it) and the call plays on: the
// long line is no command, so the prompt comes back.
TEST(LineTest, FloodWithoutLineEndIsCutAndTheCallPlaysOn) {
  for (bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "telnet, echoed" : "bare");
    LineCall call(VELMORAN_LINE_BINARY, seeded(8, {"--encoding", "sjis", "--baud", "none"}));
    if (telnet) negotiate(call, true, Charset::Refusing, "");
    ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
    long before = residentHighWaterKb(call.pid());
    const std::string flood(1024 * 1024, 'x');
    for (std::size_t at = 0; at < flood.size(); at += 64 * 1024) {
      ASSERT_TRUE(call.send(std::string_view(flood).substr(at, 64 * 1024)));
      // Read as it comes, so that the echo never stops the flood.
      call.awaitRaw("never", milliseconds(1));
    }
    ASSERT_TRUE(call.send("\n"));
    ASSERT_TRUE(call.awaitRaw(PROMPT, 2, BOUND)) << "the prompt not back";
    long after = residentHighWaterKb(call.pid());
    if (RESIDENT_SIZE_TELLS) {
      EXPECT_LT(after - before, 256) << before << " KB before, " << after << " KB after";
    }
    // The echo shows the line's 511 bytes and a bell, no more.
    if (telnet) {
      EXPECT_EQ(std::count(call.raw().begin(), call.raw().end(), 'x'), 511);
    }
    ASSERT_TRUE(call.send(".\n"));
    EXPECT_TRUE(call.awaitClose(BOUND));
  }
}

// A caller that types and never reads: the line stops taking the
// program's screen once the caller's side is full, so neither it nor its
// program grows (the program waits in its write); with output stalled,
// the idle limit ends the call.
TEST(LineTest, CallerThatNeverReadsDoesNotMakeTheLineGrow) {
  LineCall call(VELMORAN_LINE_BINARY,
                seeded(9, {"--encoding", "utf8", "--baud", "none", "--idle", "3", "--idle-warning", "0"}));
  ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
  long before = residentHighWaterKb(call.pid());
  pid_t program = -1;
  for (pid_t pid : sessionProcesses(call.pid()))
    if (pid != call.pid()) program = pid;
  ASSERT_GT(program, 0);
  // Batches, a hundred at a time, until more than the connection's
  // buffers hold are on their way.
  auto writing = [&] { return waitChannelOf(program).find("pipe_write") != std::string::npos; };
  auto until = std::chrono::steady_clock::now() + BOUND;
  while (!writing() && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(call.send(std::string(100, '\n')));
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(writing()) << "the program never had to wait";
  long stalled = residentHighWaterKb(call.pid());
  if (RESIDENT_SIZE_TELLS) {
    EXPECT_LT(stalled - before, 256) << before << " KB before, " << stalled << " KB stalled";
  }
  std::optional<int> status = call.waitFor(BOUND);
  ASSERT_TRUE(status) << "the line did not end";
  EXPECT_NE(call.log().find(" idle"), std::string::npos) << call.log();
  EXPECT_EQ(callProcesses(call), 0u);
}

// A caller over a cap: one short line, then the line hangs up, nothing
// started.
TEST(LineTest, RefusalIsOneLineThenClosed) {
  LineCall call(VELMORAN_LINE_BINARY, {"--refuse", "All lines are busy."});
  ASSERT_TRUE(call.awaitClose(BOUND));
  EXPECT_EQ(call.raw(), "All lines are busy.\r\n");
  ASSERT_TRUE(call.waitFor(BOUND));
  EXPECT_NE(call.log().find(" refused"), std::string::npos) << call.log();
}

// One line a call on standard error: its source, link, encoding, speed,
// bytes each way as the caller counted them, how it ended; nothing typed.
TEST(LineTest, LogLineTellsTheCallAndNothingTyped) {
  LineCall call(VELMORAN_LINE_BINARY, seeded(3));
  ASSERT_TRUE(call.awaitRaw("UTF-8? ", BOUND));
  const std::string typed = "2\n2400\nsecretword\n.\n";
  ASSERT_TRUE(call.send(typed));
  ASSERT_TRUE(call.awaitClose(BOUND));
  ASSERT_TRUE(call.waitFor(BOUND));
  std::string log = call.log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  for (std::string part :
       {" from " + call.callerAddress() + " bare utf8 2400bps ",
        " in " + std::to_string(typed.size()) + " out " + std::to_string(call.raw().size()) + " quit\n"})
    EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

// The longest call ends with NO CARRIER whatever the caller does; SIGTERM
// (the engine stopping) ends a call the same way, at once.
TEST(LineTest, SessionLimitAndSigtermEndTheCall) {
  for (bool byTime : {true, false}) {
    SCOPED_TRACE(byTime ? "--max-time" : "SIGTERM");
    std::vector<std::string> args = seeded(21, {"--encoding", "sjis", "--baud", "none"});
    if (byTime) args.insert(args.end(), {"--max-time", "5"});
    LineCall call(VELMORAN_LINE_BINARY, args);
    ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
    if (!byTime) kill(call.pid(), SIGTERM);
    ASSERT_TRUE(call.awaitClose(BOUND));
    EXPECT_NE(
        call.raw().find(byTime ? "Time is up ***\r\n\r\nNO CARRIER\r\n" : PROMPT + std::string("\r\nNO CARRIER\r\n")),
        std::string::npos)
        << testing::PrintToString(call.raw().substr(call.raw().size() - 60));
    ASSERT_TRUE(call.waitFor(BOUND));
    EXPECT_EQ(callProcesses(call), 0u);
    EXPECT_NE(call.log().find(byTime ? " time\n" : " signal\n"), std::string::npos) << call.log();
  }
}

// The program runs under the line's memory limit: one too small for it
// to start ends the call as a program that failed, told on the log.
TEST(LineTest, ProgramRunsUnderTheMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit leaves";
#endif
  LineCall call(VELMORAN_LINE_BINARY, {"--encoding", "sjis", "--baud", "none", "--memory", "4"});
  ASSERT_TRUE(call.awaitClose(BOUND));
  EXPECT_EQ(call.raw().find(PROMPT), std::string::npos);
  EXPECT_NE(call.raw().find("NO CARRIER"), std::string::npos);
  ASSERT_TRUE(call.waitFor(BOUND));
  EXPECT_NE(call.log().find(" program-failed\n"), std::string::npos) << call.log();
}

// At a line speed the screen arrives at its pace: a tenth of the speed in
// bytes a second of the program's Shift-JIS, never faster.
TEST(LineTest, ScreenArrivesAtTheLinesPace) {
  constexpr int BAUD = 9600;
  LineCall call(VELMORAN_LINE_BINARY, seeded(31, {"--encoding", "sjis", "--baud", std::to_string(BAUD)}));
  ASSERT_TRUE(call.awaitRaw("Velmoran", BOUND));
  auto first = std::chrono::steady_clock::now();
  std::size_t from = call.raw().find("Velmoran");
  ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
  ASSERT_TRUE(call.send("l\n"));
  ASSERT_TRUE(call.awaitRaw(PROMPT, 2, BOUND));
  auto took = std::chrono::steady_clock::now() - first;
  std::size_t bytes = withoutCr(call.raw().substr(from)).size();
  // The first byte came at once; every later one a byte's time after it.
  auto least = std::chrono::duration<double>((bytes - 1) * 10.0 / BAUD);
  EXPECT_GE(std::chrono::duration<double>(took).count(), least.count() * 0.98) << bytes << " bytes";
}

// A client that turns on compression of what it sends (MCCP is the
// server's to start) would have the line inflate its bytes: the call ends.
TEST(LineTest, ClientCompressingItsInputIsHungUpOn) {
  LineCall call(VELMORAN_LINE_BINARY, seeded(2, {"--encoding", "sjis", "--baud", "none"}));
  negotiate(call, false, Charset::Refusing, "");
  ASSERT_TRUE(call.awaitRaw(PROMPT, BOUND));
  constexpr unsigned char OPT_COMPRESS2 = 86;
  ASSERT_TRUE(call.send(telnetSubnegotiation(OPT_COMPRESS2, "") + "x"));
  ASSERT_TRUE(call.awaitClose(BOUND));
  EXPECT_NE(stripTelnet(call.raw()).data.find("\r\nNO CARRIER\r\n"), std::string::npos);
  ASSERT_TRUE(call.waitFor(BOUND));
  EXPECT_EQ(callProcesses(call), 0u);
  EXPECT_NE(call.log().find(" telnet\n"), std::string::npos) << call.log();
}

}   // namespace
