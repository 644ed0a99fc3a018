/*
 * Turns program output and a seeded reader's typing into steps on a virtual clock. Bytes handed to
 * output wait until next has shown them all; only then does next look for the end of output or the
 * prompt, plan a line, echo its keys one by one and send it. sentAt_ and shownAt_ carry the clock
 * from one step to the next.
 */
#include "attract/autoplay.h"

#include <chrono>
#include <cstring>

#include "app/screen.h"
#include "viewer/cast_writer.h"

namespace {

constexpr std::size_t PROMPT_SIZE = sizeof INPUT_PROMPT - 1;

// The virtual clock's times as the pacer's time points, and back.
LinePace::Clock::time_point virtualTime(std::uint64_t at) {
  return LinePace::Clock::time_point(
      std::chrono::duration_cast<LinePace::Clock::duration>(std::chrono::nanoseconds(at)));
}
std::uint64_t virtualNs(LinePace::Clock::time_point at) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

}   // namespace

// The pacer is not consulted when baud is 0, so the 1 only gives it a nonzero speed.
Autoplay::Autoplay(std::uint64_t seed, std::uint32_t baud) : reader_(seed), baud_(baud), pace_(baud == 0 ? 1 : baud) {}

void Autoplay::output(const char* data, std::size_t size) {
  if (size == 0) return;
  if (baud_ != 0) pace_.queued(virtualTime(sentAt_));
  waiting_.append(data, size);
  batchBytes_ += size;
  tail_.append(data, size);
  // Keeping the last four bytes finds a prompt split over two calls, such as "--" and then "> ".
  if (tail_.size() > PROMPT_SIZE) tail_.erase(0, tail_.size() - PROMPT_SIZE);
}

void Autoplay::ended() { ended_ = true; }

Autoplay::Step Autoplay::show(std::uint64_t at, std::size_t size) {
  // Copied out before waiting_ may be cleared, because the returned step views piece_.
  piece_.assign(waiting_, waitingFrom_, size);
  waitingFrom_ += size;
  if (waitingFrom_ == waiting_.size()) {
    waiting_.clear();
    waitingFrom_ = 0;
  }
  text_.clear();
  decoder_.feed(piece_, text_);
  shownAt_ = at;
  return {Kind::Show, at, text_, piece_};
}

Autoplay::Step Autoplay::next() {
  std::size_t unshown = waiting_.size() - waitingFrom_;
  if (unshown > 0) {
    if (baud_ == 0) return show(sentAt_, unshown);
    // The frame in which the next byte arrives, and all that arrive in it.
    std::uint64_t frameEnd = castFrameOf(virtualNs(pace_.nextDue())) * CAST_FRAME_NS;
    return show(frameEnd, pace_.arrivedBy(virtualTime(frameEnd), unshown));
  }
  // Tested before the prompt, so nothing is typed to a program that ended at one. The first call
  // flushes the decoder as a last Show, the next gives End.
  if (ended_) {
    if (finished_) return {Kind::End, shownAt_, {}, {}};
    finished_ = true;
    text_.clear();
    decoder_.finish(text_);
    piece_.clear();
    return {Kind::Show, shownAt_, text_, piece_};
  }
  if (tail_.size() < PROMPT_SIZE || std::memcmp(tail_.data(), INPUT_PROMPT, PROMPT_SIZE) != 0)
    return {Kind::NeedOutput, shownAt_, {}, {}};
  if (!planned_) {
    // The reader gets the size of the batch and the time it took to show, which is 0 without a
    // line speed.
    typing_ = reader_.next(batchBytes_, shownAt_ - sentAt_);
    planned_ = true;
    keys_ = 0;
    promptAt_ = shownAt_;
  }
  if (keys_ < typing_.count) {
    // Key times count from the prompt, not from the key before: offsets 300 and 450 after a prompt
    // at 1000 give 1300 and 1450.
    std::uint64_t at = promptAt_ + typing_.at[keys_];
    text_.assign(1, typing_.keys[keys_++]);
    piece_ = text_;
    shownAt_ = at;
    return {Kind::Show, at, text_, piece_};
  }
  // The line typed: sent with its Enter, the time of which the answer
  // comes at.
  text_.assign(typing_.keys, typing_.count);
  planned_ = false;
  // Without this the old prompt would still match, and next would plan another line instead of
  // asking for output.
  tail_.clear();
  batchBytes_ = 0;
  sentAt_ = shownAt_;
  return {Kind::Send, sentAt_, text_, {}};
}
