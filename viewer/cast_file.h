// A recording of a session (asciicast v2, viewer/cast_writer.h) written
// to a file as it goes, one event at a time, so that a session ended by a
// signal leaves a recording of what it showed until then.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "viewer/cast_writer.h"

// A recording made without a terminal has the MS-DOS screen's 25 rows.
inline constexpr unsigned CAST_ROWS_WITHOUT_TERMINAL = 25;

class CastFile {
 public:
  CastFile() = default;
  ~CastFile();
  CastFile(const CastFile&) = delete;
  CastFile& operator=(const CastFile&) = delete;

  // Creates (or empties) the file at path, which stays the caller's, and
  // writes the header: the rows of the terminal at terminal (a
  // descriptor), if it is one, and the Unix time now. False when it cannot
  // be written (errno says why).
  bool open(const char* path, int terminal);
  // text (UTF-8, whole characters) was shown at at nanoseconds from the
  // start. False once a write has failed (errno says why).
  bool shown(std::uint64_t at, std::string_view text);
  // The last event, and the file closed; false when a write failed.
  bool close();

 private:
  bool write();

  std::FILE* file_ = nullptr;
  CastRecorder recorder_;
  std::string events_;
  bool failed_ = false;
  int error_ = 0;   // why it failed
};
