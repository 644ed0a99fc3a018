// The one line a call leaves behind: when it began, from where, in which
// encoding and at which speed, how long it took, the bytes each way, and
// how it ended. Never anything the caller typed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct CallRecord {
  std::time_t began = 0;
  std::string source;     // address and port, or "-"
  std::string link = "-";       // telnet, bare, or "-" before it was told
  std::string encoding = "-";   // sjis, utf8, or "-"
  std::uint32_t baud = 0;
  double seconds = 0;
  std::uint64_t bytesIn = 0, bytesOut = 0;
  std::string ending;   // quit, hangup, idle, time, refused, signal, telnet, failed
};

// Where the call comes from: the peer of standard input, else what the
// engine that started us says (systemd's REMOTE_ADDR and REMOTE_PORT,
// xinetd's REMOTE_HOST), else "-".
std::string callSource();

// The record as one line, without its line end.
std::string callLogLine(const CallRecord& record);
// Writes it to standard error, or to syslog when standard error is the
// caller's connection (inetd's way), where the caller would read it.
void logCall(const CallRecord& record);
