/*
 * Traces a call to its caller, renders its record as text and picks where that text goes. The
 * socket is asked for the address first, the environment only when the socket gives none. logCall
 * takes its text from callLogLine and then sends it according to what standard error turns out to
 * be.
 */
#include "line/call_log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/fd_io.h"

std::string callSource() {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  char host[INET6_ADDRSTRLEN] = "";
  // Fails on a pipe, while a peer of another family, such as a Unix socket, matches neither
  // branch; both cases go on to the environment.
  if (getpeername(STDIN_FILENO, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
    if (peer.ss_family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&peer);
      inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
      return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (peer.ss_family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&peer);
      inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
      // Appended piece by piece: GCC 12 takes "[" + std::string for an
      // overlapping copy (-Wrestrict) in an optimised build.
      std::string source = "[";
      source += host;
      source += "]:";
      source += std::to_string(ntohs(in6->sin6_port));
      return source;
    }
  }
  if (const char* addr = std::getenv("REMOTE_ADDR")) {
    const char* port = std::getenv("REMOTE_PORT");
    return port != nullptr ? std::string(addr) + ":" + port : std::string(addr);
  }
  if (const char* remote = std::getenv("REMOTE_HOST")) return remote;
  return "-";
}

std::string callLogLine(const CallRecord& record) {
  char began[32] = "-";
  std::tm utc{};
  if (gmtime_r(&record.began, &utc) != nullptr) std::strftime(began, sizeof began, "%Y-%m-%dT%H:%M:%SZ", &utc);
  char line[512];
  // Cut at 511 characters should the environment have given a very long source. A speed of 2400
  // reads "2400bps", 0 reads "unpaced".
  std::snprintf(line, sizeof line, "velmoran-line: %s from %s %s %s %s %.1fs in %llu out %llu %s", began,
                record.source.c_str(), record.link.c_str(), record.encoding.c_str(),
                record.baud == 0 ? "unpaced" : (std::to_string(record.baud) + "bps").c_str(), record.seconds,
                static_cast<unsigned long long>(record.bytesIn), static_cast<unsigned long long>(record.bytesOut),
                record.ending.c_str());
  return line;
}

namespace {

bool sameSocket(int a, int b) {
  struct stat sa {
  }, sb{};
  // Device and inode together name one socket, so duplicated descriptors compare equal; a terminal
  // shared by both is no socket and does not count.
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISSOCK(sa.st_mode) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}   // namespace

void logCall(const CallRecord& record) {
  std::string line = callLogLine(record);
  if (sameSocket(STDERR_FILENO, STDIN_FILENO)) {
    // Passed as an argument, not as the format, so a percent sign in the source is logged as it
    // is.
    syslog(LOG_DAEMON | LOG_INFO, "%s", line.c_str());
    return;
  }
  line.push_back('\n');
  writeAll(STDERR_FILENO, line.data(), line.size());
}
