#include "text_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr char CARRIAGE_RETURN = 0x0D;
constexpr char CTRL_Z = 0x1A;
}  // namespace

TextReader::TextReader(int fd) : fd_(fd), memory_(nullptr), memoryLeft_(0) {}

TextReader::TextReader(const char* data, std::size_t size) : fd_(-1), memory_(data), memoryLeft_(size) {}

bool TextReader::fill() {
  if (ended_) return false;
  std::size_t got = 0;
  if (memory_ != nullptr) {
    got = memoryLeft_ < BLOCK_SIZE ? memoryLeft_ : BLOCK_SIZE;
    std::memcpy(block_, memory_, got);
    memory_ += got;
    memoryLeft_ -= got;
  } else {
    ssize_t n;
    do n = read(fd_, block_, BLOCK_SIZE);
    while (n < 0 && errno == EINTR);
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  begin_ = 0;
  end_ = got;
  if (got == 0) ended_ = true;
  return got > 0;
}

int TextReader::next() {
  for (;;) {
    if (begin_ == end_ && !fill()) return -1;
    char c = block_[begin_++];
    if (c == CARRIAGE_RETURN) continue;
    if (c == CTRL_Z) {
      ended_ = true;
      stoppedAtCtrlZ_ = true;
      begin_ = end_;
      return -1;
    }
    if (c == '\n') ++lineNumber_;
    return static_cast<unsigned char>(c);
  }
}

std::size_t TextReader::readPiece(char* buf, std::size_t size) {
  std::size_t stored = 0;
  while (stored + 1 < size) {
    int c = next();
    if (c < 0) break;
    buf[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (size > 0) buf[stored] = '\0';
  return stored;
}

void TextReader::skipLine() {
  for (int c = next(); c >= 0 && c != '\n'; c = next()) {
  }
}
