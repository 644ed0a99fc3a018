/*
 * Takes a byte stream apart in one pass and builds the byte sequences that go the other way.
 * stripTelnet sorts what follows each IAC by its verb, and malformed subnegotiations only clear
 * wellFormed while reading goes on. For example, 'a' 255 251 1 'b' gives the data "ab" and the
 * command {251, 1}.
 */
#include "tests/support/telnet_model.h"

namespace {
constexpr unsigned char IAC = 255, SB = 250, SE = 240;
// The longest subnegotiation body (its option byte aside) worth reading.
constexpr std::size_t LONGEST_BODY = 16 * 1024;
}   // namespace

TelnetStream stripTelnet(std::string_view wire) {
  TelnetStream stream;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    auto c = static_cast<unsigned char>(wire[i]);
    if (c != IAC) {
      stream.data.push_back(wire[i]);
      continue;
    }
    // A command cut off by the end of the input, here or before its option byte, is dropped
    // without a trace.
    if (++i == wire.size()) break;
    auto verb = static_cast<unsigned char>(wire[i]);
    if (verb == IAC) {
      stream.data.push_back(wire[i]);
    } else if (verb >= TELNET_WILL_ && verb <= TELNET_DONT_) {
      if (++i == wire.size()) break;
      stream.commands.push_back({verb, static_cast<unsigned char>(wire[i])});
    } else if (verb == SB) {
      std::string body;
      if (i + 1 < wire.size() && static_cast<unsigned char>(wire[i + 1]) == IAC) stream.wellFormed = false;
      for (++i; i < wire.size(); ++i) {
        auto b = static_cast<unsigned char>(wire[i]);
        if (b == IAC && i + 1 < wire.size()) {
          // Steps over both bytes of the pair, so a doubled IAC adds one 0xFF to the body and its
          // second half cannot start a new command.
          auto next = static_cast<unsigned char>(wire[++i]);
          // Leaves only the inner loop with i on SE; the outer loop then moves past it.
          if (next == SE) break;
          if (next != IAC) stream.wellFormed = false;
          body.push_back(static_cast<char>(next));
        } else {
          body.push_back(wire[i]);
        }
      }
      // The 1 is the option byte, which body holds first.
      if (body.size() > 1 + LONGEST_BODY) stream.wellFormed = false;
      stream.subnegotiations.push_back(body);
    } else {
      stream.commands.push_back({verb, 0});
    }
  }
  return stream;
}

std::string telnetCommand(unsigned char verb, unsigned char option) {
  return {static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
}

std::string telnetSubnegotiation(unsigned char option, std::string_view body) {
  std::string bytes{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(option)};
  for (char c : body) {
    bytes.push_back(c);
    // Without the doubling, a 0xFF in the body followed by 240 would read as the end of the
    // subnegotiation.
    if (static_cast<unsigned char>(c) == IAC) bytes.push_back(c);
  }
  bytes += {static_cast<char>(IAC), static_cast<char>(SE)};
  return bytes;
}
