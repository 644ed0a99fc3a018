#include "line/call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>

#include "cp932/encode.h"
#include "line/line_editor.h"
#include "line/screen_out.h"
#include "line/telnet_link.h"
#include "platform/fd_io.h"
#include "viewer/line_pace.h"
#include "viewer/line_speed.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int CALLER_IN = STDIN_FILENO, CALLER_OUT = STDOUT_FILENO;
// A telnet client answers our offers at once; a bare one never does.
constexpr milliseconds FIRST_ANSWER{1000};
// How long a telnet client may take to answer every offer, and how long
// its silence, with no reply of its awaited, says that it has answered
// all it will.
constexpr milliseconds ALL_ANSWERS{2500};
constexpr milliseconds QUIET{300};
// After NO CARRIER: how long what is still unsent may take to leave, and
// how long the caller's last bytes are read (so that closing resets
// nothing the caller has yet to read).
constexpr milliseconds CLOSING_BOUND{5000};
constexpr milliseconds DRAIN_BOUND{1000};

// The bounds of what the line holds for a call. It reads the program's
// screen a block at a time, and only once the bytes for the caller are
// below WIRE_LOW: a caller that never reads leaves the program blocked in
// its write, not the line growing. Echo past WIRE_MAX is dropped.
constexpr std::size_t SCREEN_BLOCK = 512;
constexpr std::size_t WIRE_LOW = 2048;
constexpr std::size_t WIRE_MAX = 8192;
// Typed lines the program has not read yet (it is busy with a batch, or
// its pipe is full): beyond this they are dropped, as a full keyboard
// buffer dropped keys.
constexpr std::size_t TYPE_AHEAD = 2048;
// What a bare client types before it is told from a telnet one.
constexpr std::size_t EARLY_MAX = 1024;
constexpr std::size_t CALLER_BLOCK = 512;

constexpr char NO_CARRIER[] = "\r\nNO CARRIER\r\n";
constexpr char OUT_OF_ORDER[] = "\r\nThe line is out of order.\r\n";

// The self-pipe that turns SIGTERM and SIGHUP into something poll sees.
int signalPipe[2] = {-1, -1};
void onSignal(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
  errno = saved;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

std::string speedQuestion() {
  std::string question = "Line speed: ";
  for (std::uint32_t speed : LINE_SPEEDS) {
    if (speed != LINE_SPEEDS[0]) question += speed == std::end(LINE_SPEEDS)[-1] ? " or " : ", ";
    question += std::to_string(speed);
  }
  return question + " bps, or Enter for none? ";
}
constexpr char ENCODING_QUESTION[] = "Character set: 1 Shift-JIS, 2 UTF-8? ";

class Call {
 public:
  Call(const LineOptions& options, const ProgramSetup& program, CallRecord& record)
      : options_(options), setup_(program), record_(record) {}
  int run();

 private:
  enum class Phase { Probing, Asking, Playing, Closing, Draining, Done };

  void callerInput(const char* bytes, std::size_t size);
  void decide(bool telnet);
  void takeData(const std::string& data);
  void takeLine(std::string_view line);
  void nextQuestion();
  void startProgram();
  void readScreen();
  void passScreen(Clock::time_point now);
  void writeCaller();
  void writeProgram();
  void checkTimes(Clock::time_point now);
  void hangUp(const char* ending);
  void endCall(const char* ending);
  void sendText(std::string_view text);
  std::optional<Clock::time_point> nextTimer(Clock::time_point now) const;

  const LineOptions& options_;
  const ProgramSetup& setup_;
  CallRecord& record_;
  Phase phase_ = Phase::Probing;
  int status_ = 0;

  bool telnet_ = false;
  TelnetLink link_;
  std::string early_;
  LineEditor editor_;
  std::optional<LineEditor::Encoding> encoding_;
  bool baudSettled_ = false;
  std::uint32_t baud_ = 0;
  enum class Question { None, Encoding, Speed } asked_ = Question::None;

  ProgramRun program_;
  bool screenEnded_ = false;
  std::string screen_;
  std::optional<ScreenOut> screenOut_;
  std::optional<LinePace> pace_;
  std::string wire_;
  std::string toProgram_;

  Clock::time_point start_ = Clock::now();
  Clock::time_point lastActivity_ = start_;
  Clock::time_point closingBy_{};
  bool warned_ = false;
};

void Call::sendText(std::string_view text) {
  if (telnet_) link_.send(text.data(), text.size(), wire_);
  else wire_ += text;
}

void Call::callerInput(const char* bytes, std::size_t size) {
  record_.bytesIn += size;
  lastActivity_ = Clock::now();
  warned_ = false;
  if (phase_ == Phase::Closing || phase_ == Phase::Draining) return;
  if (phase_ == Phase::Probing) {
    std::string_view chunk(bytes, size);
    if (!telnet_ && chunk.find('\xff') != std::string_view::npos) {
      // An IAC: a telnet client. What came before it is run through the
      // telnet side too.
      telnet_ = true;
      std::string raw;
      raw.swap(early_);
      link_.receive(raw.data(), raw.size(), early_, wire_);
    }
    if (telnet_) {
      std::string data;
      link_.receive(bytes, size, data, wire_);
      early_ += data.substr(0, EARLY_MAX - std::min(EARLY_MAX, early_.size()));
    } else {
      early_ += chunk.substr(0, EARLY_MAX - std::min(EARLY_MAX, early_.size()));
    }
    return;
  }
  if (!telnet_) {
    takeData(std::string(bytes, size));
    return;
  }
  std::string data;
  link_.receive(bytes, size, data, wire_);
  takeData(data);
}

void Call::decide(bool telnet) {
  telnet_ = telnet;
  record_.link = telnet ? "telnet" : "bare";
  phase_ = Phase::Asking;
  encoding_ = options_.encoding;
  if (!encoding_ && telnet) encoding_ = link_.charset();
  baudSettled_ = options_.baudGiven;
  baud_ = options_.baud;
  std::string early;
  early.swap(early_);
  // Separated from whatever the client showed of our offers.
  if (!telnet && (!encoding_ || !baudSettled_)) sendText("\r\n");
  nextQuestion();
  takeData(early);
}

void Call::takeData(const std::string& data) {
  if (data.empty()) return;
  // Typing shows once: echoed by us only when the client asked us to.
  editor_.setEcho(telnet_ && link_.weEcho());
  std::string lines, echo;
  editor_.feed(data.data(), data.size(), lines, echo);
  if (wire_.size() < WIRE_MAX) sendText(echo);
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    takeLine(std::string_view(lines).substr(at, end - at));
    at = end + 1;
  }
}

void Call::takeLine(std::string_view line) {
  if (phase_ == Phase::Asking) {
    if (asked_ == Question::Encoding) {
      if (line == "1") encoding_ = LineEditor::Encoding::ShiftJis;
      else if (line == "2") encoding_ = LineEditor::Encoding::Utf8;
    } else if (asked_ == Question::Speed) {
      std::optional<std::uint32_t> baud = line.empty() ? std::optional<std::uint32_t>(0) : readOfferedLineSpeed(line);
      if (baud) {
        baudSettled_ = true;
        baud_ = *baud;
      }
    }
    nextQuestion();
    return;
  }
  if (phase_ != Phase::Playing) return;
  // The program reads Shift-JIS: a UTF-8 caller's line as a terminal of
  // the era would have sent it.
  std::string typed;
  if (encoding_ == LineEditor::Encoding::Utf8) utf8ToCp932Lossy(line, typed);
  else typed = line;
  if (toProgram_.size() + typed.size() + 1 > TYPE_AHEAD) return;
  toProgram_ += typed;
  toProgram_.push_back('\n');
}

void Call::nextQuestion() {
  if (encoding_) editor_.setEncoding(*encoding_);
  if (!encoding_) {
    asked_ = Question::Encoding;
    sendText(ENCODING_QUESTION);
  } else if (!baudSettled_) {
    asked_ = Question::Speed;
    sendText(speedQuestion());
  } else {
    asked_ = Question::None;
    startProgram();
  }
}

void Call::startProgram() {
  bool utf8 = *encoding_ == LineEditor::Encoding::Utf8;
  record_.encoding = utf8 ? "utf8" : "sjis";
  record_.baud = baud_;
  if (!program_.start(setup_)) {
    sendText(OUT_OF_ORDER);
    status_ = 1;
    endCall("failed");
    return;
  }
  phase_ = Phase::Playing;
  screenOut_.emplace(utf8);
  if (baud_ != 0) pace_.emplace(baud_);
}

void Call::readScreen() {
  char block[SCREEN_BLOCK];
  ssize_t n = read(program_.output(), block, sizeof block);
  if (n < 0 && wouldBlock(errno)) return;
  if (n <= 0) {
    screenEnded_ = true;
    program_.closeOutput();
    return;
  }
  screen_.assign(block, static_cast<std::size_t>(n));
  if (pace_) pace_->queued(Clock::now());
}

void Call::passScreen(Clock::time_point now) {
  if (!screen_.empty() && wire_.size() < WIRE_LOW) {
    std::size_t due = pace_ ? pace_->arrivedBy(now, screen_.size()) : screen_.size();
    if (due > 0) {
      std::string shown;
      screenOut_->feed(screen_.data(), due, shown);
      sendText(shown);
      screen_.erase(0, due);
      lastActivity_ = now;
      warned_ = false;
    }
  }
  if (screenEnded_ && screen_.empty()) {
    std::string shown;
    screenOut_->finish(shown);
    sendText(shown);
    int status = program_.wait();
    endCall(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "quit" : "program-failed");
  }
}

void Call::writeCaller() {
  ssize_t n = write(CALLER_OUT, wire_.data(), wire_.size());
  if (n < 0 && wouldBlock(errno)) return;
  if (n <= 0) {
    hangUp("hangup");
    return;
  }
  record_.bytesOut += static_cast<std::size_t>(n);
  wire_.erase(0, static_cast<std::size_t>(n));
}

void Call::writeProgram() {
  ssize_t n = write(program_.input(), toProgram_.data(), toProgram_.size());
  if (n < 0 && wouldBlock(errno)) return;
  if (n <= 0) {
    // The program has stopped reading: it is ending, and its screen says so.
    program_.closeInput();
    toProgram_.clear();
    return;
  }
  toProgram_.erase(0, static_cast<std::size_t>(n));
}

// The caller has gone: nothing left to say, and the program ends at once.
void Call::hangUp(const char* ending) {
  program_.kill();
  if (record_.ending.empty()) record_.ending = ending;
  phase_ = Phase::Done;
}

// The line ends the call: the program at once, then NO CARRIER after
// whatever the caller has yet to receive.
void Call::endCall(const char* ending) {
  program_.kill();
  screen_.clear();
  toProgram_.clear();
  if (record_.ending.empty()) record_.ending = ending;
  wire_ += NO_CARRIER;
  phase_ = Phase::Closing;
  closingBy_ = Clock::now() + CLOSING_BOUND;
}

void Call::checkTimes(Clock::time_point now) {
  if (phase_ == Phase::Probing) {
    bool answered = link_.settled() || (!link_.awaitingReply() && now - lastActivity_ >= QUIET);
    if (telnet_ && (answered || now - start_ >= ALL_ANSWERS)) decide(true);
    else if (!telnet_ && now - start_ >= FIRST_ANSWER) decide(false);
    return;
  }
  if (phase_ == Phase::Closing || phase_ == Phase::Draining) {
    if (now >= closingBy_) phase_ = Phase::Done;
    return;
  }
  if (phase_ != Phase::Asking && phase_ != Phase::Playing) return;
  if (now - start_ >= seconds(options_.sessionSeconds)) {
    sendText("\r\n*** Time is up ***\r\n");
    endCall("time");
    return;
  }
  auto idle = now - lastActivity_;
  if (idle >= seconds(options_.idleSeconds)) {
    endCall("idle");
  } else if (!warned_ && options_.idleWarningSeconds > 0 &&
             idle >= seconds(options_.idleSeconds - options_.idleWarningSeconds)) {
    warned_ = true;
    sendText("\r\n*** No input: the line hangs up in " + std::to_string(options_.idleWarningSeconds) +
             " seconds ***\r\n");
  }
}

std::optional<Clock::time_point> Call::nextTimer(Clock::time_point now) const {
  std::optional<Clock::time_point> next;
  auto consider = [&](Clock::time_point at) {
    if (!next || at < *next) next = at;
  };
  switch (phase_) {
    case Phase::Probing:
      consider(start_ + (telnet_ ? ALL_ANSWERS : FIRST_ANSWER));
      if (telnet_) consider(lastActivity_ + QUIET);
      break;
    case Phase::Asking:
    case Phase::Playing:
      consider(start_ + seconds(options_.sessionSeconds));
      consider(lastActivity_ + seconds(options_.idleSeconds));
      if (!warned_) consider(lastActivity_ + seconds(options_.idleSeconds - options_.idleWarningSeconds));
      if (pace_ && !screen_.empty() && wire_.size() < WIRE_LOW) consider(pace_->nextDue());
      break;
    case Phase::Closing:
    case Phase::Draining:
      consider(closingBy_);
      break;
    case Phase::Done:
      consider(now);
      break;
  }
  return next;
}

int Call::run() {
  // The caller's connection without blocking; our signals through a pipe.
  fcntl(CALLER_IN, F_SETFL, fcntl(CALLER_IN, F_GETFL) | O_NONBLOCK);
  fcntl(CALLER_OUT, F_SETFL, fcntl(CALLER_OUT, F_GETFL) | O_NONBLOCK);
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
  if (!link_.ready()) {
    sendText(OUT_OF_ORDER);
    status_ = 1;
    endCall("failed");
  } else {
    link_.offer(wire_);
  }
  while (phase_ != Phase::Done) {
    Clock::time_point now = Clock::now();
    checkTimes(now);
    if (phase_ == Phase::Playing) passScreen(now);
    if (telnet_ && link_.broken() && phase_ != Phase::Closing && phase_ != Phase::Draining) endCall("telnet");
    if (phase_ == Phase::Closing && wire_.empty()) {
      // Closed our way: the caller sees the end at once; its last bytes
      // are read before we go, so that none left unread resets the line.
      shutdown(CALLER_OUT, SHUT_WR);
      if (CALLER_OUT != CALLER_IN) close(CALLER_OUT);
      phase_ = Phase::Draining;
      closingBy_ = now + DRAIN_BOUND;
    }
    if (phase_ == Phase::Done) break;

    pollfd fds[5];
    nfds_t count = 0;
    auto watch = [&](int fd, short events) -> pollfd* {
      if (fd < 0) return nullptr;
      fds[count] = pollfd{fd, events, 0};
      return &fds[count++];
    };
    pollfd* callerIn = watch(CALLER_IN, POLLIN);
    pollfd* callerOut = !wire_.empty() && phase_ != Phase::Draining ? watch(CALLER_OUT, POLLOUT) : nullptr;
    bool wantScreen = phase_ == Phase::Playing && screen_.empty() && wire_.size() < WIRE_LOW;
    pollfd* screenIn = wantScreen ? watch(program_.output(), POLLIN) : nullptr;
    pollfd* typingOut = phase_ == Phase::Playing && !toProgram_.empty() ? watch(program_.input(), POLLOUT) : nullptr;
    pollfd* signalled = watch(signalPipe[0], POLLIN);

    int timeout = -1;
    if (std::optional<Clock::time_point> next = nextTimer(now)) {
      auto wait = std::chrono::ceil<milliseconds>(*next - now).count();
      timeout = static_cast<int>(std::clamp<long long>(wait, 0, 60 * 60 * 1000));
    }
    int ready = poll(fds, count, timeout);
    if (ready < 0 && errno != EINTR) {
      hangUp("failed");
      status_ = 1;
      break;
    }
    if (ready <= 0) continue;

    if (signalled != nullptr && signalled->revents != 0) {
      char drained[16];
      while (read(signalPipe[0], drained, sizeof drained) > 0) {
      }
      if (phase_ != Phase::Closing && phase_ != Phase::Draining) endCall("signal");
      else phase_ = Phase::Done;
    }
    if (callerIn != nullptr && callerIn->revents != 0) {
      char bytes[CALLER_BLOCK];
      ssize_t n = read(CALLER_IN, bytes, sizeof bytes);
      if (n > 0) {
        callerInput(bytes, static_cast<std::size_t>(n));
      } else if (n == 0 || !wouldBlock(errno)) {
        if (phase_ == Phase::Draining || phase_ == Phase::Closing) phase_ = Phase::Done;
        else hangUp("hangup");
        continue;
      }
    }
    if (callerOut != nullptr && callerOut->revents != 0 && phase_ != Phase::Done) {
      if (callerOut->revents & (POLLERR | POLLHUP)) hangUp("hangup");
      else writeCaller();
    }
    if (phase_ != Phase::Playing) continue;
    if (screenIn != nullptr && screenIn->revents != 0) readScreen();
    if (typingOut != nullptr && typingOut->revents != 0 && program_.input() >= 0) writeProgram();
  }
  program_.kill();
  return status_;
}

}   // namespace

int runCall(const LineOptions& options, const ProgramSetup& program, CallRecord& record) {
  Clock::time_point start = Clock::now();
  record.began = std::time(nullptr);
  Call call(options, program, record);
  int status = call.run();
  record.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status;
}

void refuseCall(const std::string& text, CallRecord& record) {
  record.began = std::time(nullptr);
  record.ending = "refused";
  std::string line = text + "\r\n";
  // One short line fits any socket's buffer: written as on a blocking one.
  int flags = fcntl(CALLER_OUT, F_GETFL);
  if (flags >= 0) fcntl(CALLER_OUT, F_SETFL, flags & ~O_NONBLOCK);
  if (writeAll(CALLER_OUT, line.data(), line.size())) record.bytesOut += line.size();
  shutdown(CALLER_OUT, SHUT_WR);
  // The caller's first bytes (telnet's own offers, say) read and dropped
  // for a moment, so that closing resets nothing it has yet to read.
  pollfd in{CALLER_IN, POLLIN, 0};
  char dropped[CALLER_BLOCK];
  Clock::time_point until = Clock::now() + DRAIN_BOUND;
  while (Clock::now() < until) {
    int wait = static_cast<int>(std::chrono::ceil<milliseconds>(until - Clock::now()).count());
    if (poll(&in, 1, wait) <= 0) break;
    ssize_t n = read(CALLER_IN, dropped, sizeof dropped);
    if (n <= 0) break;
    record.bytesIn += static_cast<std::size_t>(n);
  }
}
