// What a telnet receiver makes of the bytes it is sent (the caller's client
// of a server's, or the line of a caller's), by a model of our own (RFC 854's command syntax, nothing negotiated): the
// data with every command taken out and each doubled 0xFF as one, and the
// commands and subnegotiations in the order they came. Independent of
// libtelnet, so that the line's use of it is checked against something
// else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TelnetCommand {
  unsigned char verb;     // WILL (251) .. DONT (254), or another command
  unsigned char option;   // for WILL, WONT, DO and DONT; else 0
  bool operator==(const TelnetCommand&) const = default;
};

struct TelnetStream {
  std::string data;
  std::vector<TelnetCommand> commands;
  // Each subnegotiation: its option byte, then its bytes unescaped.
  std::vector<std::string> subnegotiations;
  // False when a subnegotiation breaks the syntax (IAC then neither SE nor
  // IAC inside it, IAC as its option, a body past 16 KB): the
  // receivers' ways of recovering from that differ, so the data after it
  // is not pinned down.
  bool wellFormed = true;
};

TelnetStream stripTelnet(std::string_view wire);

// The bytes of IAC verb option, and of IAC SB option body IAC SE with
// every 0xFF in body doubled.
std::string telnetCommand(unsigned char verb, unsigned char option);
std::string telnetSubnegotiation(unsigned char option, std::string_view body);

inline constexpr unsigned char TELNET_WILL_ = 251, TELNET_WONT_ = 252, TELNET_DO_ = 253, TELNET_DONT_ = 254;
