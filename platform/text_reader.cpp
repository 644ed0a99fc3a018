// Text mode is applied to a whole block as it comes in (cut at the first
// Ctrl-Z, carriage returns squeezed out), so that pieces are then found
// and copied with memchr and memcpy rather than a byte at a time.
#include "platform/text_reader.h"

#include <cstring>

#include "platform/input_read.h"

namespace {

constexpr char CARRIAGE_RETURN = 0x0D;
constexpr char CTRL_Z = 0x1A;

std::size_t takeFromMemory(const char*& data, std::size_t& left, char* to, std::size_t size) {
  std::size_t got = left < size ? left : size;
  std::memcpy(to, data, got);
  data += got;
  left -= got;
  return got;
}

// Drops every carriage return of data[0, size) in place; returns how many
// bytes are left.
std::size_t dropCarriageReturns(char* data, std::size_t size) {
  char* to = static_cast<char*>(std::memchr(data, CARRIAGE_RETURN, size));
  if (to == nullptr) return size;
  for (const char* from = to + 1; from < data + size; ++from)
    if (*from != CARRIAGE_RETURN) *to++ = *from;
  return static_cast<std::size_t>(to - data);
}

}   // namespace

TextReader::TextReader(int fd) : fd_(fd), memory_(nullptr), memoryLeft_(0) {}

TextReader::TextReader(const char* data, std::size_t size) : fd_(-1), memory_(data), memoryLeft_(size) {}

bool TextReader::fill() {
  begin_ = 0;
  end_ = 0;
  // A block of nothing but carriage returns leaves nothing: read on.
  while (end_ == 0) {
    if (ended_) {
      // Reached only once every byte before the Ctrl-Z has been taken.
      if (ctrlZAhead_) stoppedAtCtrlZ_ = true;
      return false;
    }
    std::size_t got = memory_ != nullptr ? takeFromMemory(memory_, memoryLeft_, block_, BLOCK_SIZE)
                                         : readInput(fd_, block_, BLOCK_SIZE);
    if (got == 0) ended_ = true;
    if (const void* stop = std::memchr(block_, CTRL_Z, got)) {
      got = static_cast<std::size_t>(static_cast<const char*>(stop) - block_);
      ended_ = true;
      ctrlZAhead_ = true;
    }
    end_ = dropCarriageReturns(block_, got);
  }
  return true;
}

std::size_t TextReader::readPiece(char* buf, std::size_t size) {
  std::size_t stored = 0;
  while (stored + 1 < size) {
    if (begin_ == end_ && !fill()) break;
    std::size_t room = size - 1 - stored;
    std::size_t span = end_ - begin_ < room ? end_ - begin_ : room;
    const char* from = block_ + begin_;
    auto lineFeed = static_cast<const char*>(std::memchr(from, '\n', span));
    std::size_t take = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - from) + 1 : span;
    std::memcpy(buf + stored, from, take);
    stored += take;
    begin_ += take;
    if (lineFeed != nullptr) {
      ++lineNumber_;
      break;
    }
  }
  if (size > 0) buf[stored] = '\0';
  return stored;
}

void TextReader::skipLine() {
  while (begin_ != end_ || fill()) {
    const char* from = block_ + begin_;
    auto lineFeed = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    if (lineFeed != nullptr) {
      begin_ += static_cast<std::size_t>(lineFeed - from) + 1;
      ++lineNumber_;
      return;
    }
    begin_ = end_;
  }
}
