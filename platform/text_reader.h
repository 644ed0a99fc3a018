// Text-mode input as MS-DOS gives it: every carriage return (0x0D) is
// dropped wherever it stands, and the first Ctrl-Z (0x1A) ends the input
// for good. Input is read in large blocks, and handed out in pieces of at
// most one line each.
#pragma once

#include <cstddef>

#include "platform/io_limits.h"

class TextReader {
 public:
  // Reads from the open descriptor fd, which stays the caller's to close.
  explicit TextReader(int fd);
  // Reads the size bytes at data, which the caller keeps alive meanwhile.
  TextReader(const char* data, std::size_t size);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Stores in buf the bytes through the next line feed, but at most
  // size - 1 of them, and a terminator behind them. Returns how many bytes
  // were stored (a piece may hold NUL bytes); 0 at the end of the input.
  std::size_t readPiece(char* buf, std::size_t size);
  // Drops the input through the next line feed.
  void skipLine();

  // Line of the input, counted from 1, that the next byte belongs to.
  long line() const { return lineNumber_; }
  // True once a Ctrl-Z has ended the input.
  bool stoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }

 private:
  static constexpr std::size_t BLOCK_SIZE = TEXT_READ_BLOCK_SIZE;

  // Refills the block with the next bytes that text mode lets through;
  // false at the end of the input.
  bool fill();

  int fd_;
  const char* memory_;
  std::size_t memoryLeft_;
  char block_[BLOCK_SIZE];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool ctrlZAhead_ = false;   // the block ends where a Ctrl-Z stood
  bool stoppedAtCtrlZ_ = false;
  long lineNumber_ = 1;
};
