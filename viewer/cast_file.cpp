/*
 * Header and recorder append to events_, and write() empties that buffer into the file. The first
 * failure is kept in failed_ and error_, so later calls write nothing more and report the same
 * errno. open() must succeed before the other calls.
 */
#include "viewer/cast_file.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

CastFile::~CastFile() {
  // A file still open here is closed without recorder_.finish(), so text of the pending frame is
  // not written.
  if (file_ != nullptr) std::fclose(file_);
}

bool CastFile::open(const char* path, int terminal) {
  file_ = std::fopen(path, "w");
  if (file_ == nullptr) return false;
  unsigned rows = CAST_ROWS_WITHOUT_TERMINAL;
  winsize size{};
  if (isatty(terminal) && ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) rows = size.ws_row;
  castHeader(events_, CAST_COLUMNS, rows, static_cast<std::int64_t>(std::time(nullptr)));
  return write();
}

bool CastFile::shown(std::uint64_t at, std::string_view text) {
  recorder_.shown(at, text, events_);
  return write();
}

bool CastFile::close() {
  recorder_.finish(events_);
  bool written = write();
  bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  // fclose may have changed errno, so the write's own reason is put back.
  if (!written) errno = error_;
  return written && closed;
}

// Each event as it comes, flushed: a recording is read while it grows
// (asciinema play of a running session) and outlives a signal.
bool CastFile::write() {
  if (failed_) {
    errno = error_;
    return false;
  }
  if (events_.empty()) return true;
  if (std::fwrite(events_.data(), 1, events_.size(), file_) != events_.size() || std::fflush(file_) != 0) {
    failed_ = true;
    error_ = errno;
  }
  events_.clear();
  return !failed_;
}
