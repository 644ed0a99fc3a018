// The line the screen is on: what has been shown since the last line
// feed, so that the viewer can draw it again once the session carries on
// after Ctrl-Z and fg (the shell has written its own lines meanwhile, and
// the program, waiting at its prompt, writes nothing until a key).
#pragma once

#include <cstddef>
#include <string_view>

class LastLine {
 public:
  // A line longer than this is not drawn again: a screen line is 80
  // columns, three bytes each in UTF-8 at the most, and the prompt is
  // shorter still.
  static constexpr std::size_t ROOM = 1024;

  // size bytes at data have been shown.
  void shown(const char* data, std::size_t size);
  // The line so far, the object's own until the next call; empty after a
  // line feed, and for a line longer than ROOM.
  std::string_view text() const;

 private:
  char text_[ROOM];
  std::size_t size_ = 0;
  bool tooLong_ = false;
};
