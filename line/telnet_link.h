// The telnet side of a call, on Debian's libtelnet: the options a BBS
// offers (suppress go-ahead, echo, binary both ways, window size,
// terminal type, CHARSET), what the caller's client answers, the data
// among its bytes, and the program's bytes escaped for it (0xFF doubled).
//
// CHARSET is taken as a hint: clients implement its roles backwards as
// often as not, so a REQUEST from the client is answered as readily as an
// ACCEPTED reply to ours, and whichever names Shift-JIS or UTF-8 first
// settles the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "line/line_editor.h"

struct telnet_t;
union telnet_event_t;

class TelnetLink {
 public:
  TelnetLink();
  ~TelnetLink();
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  // False when libtelnet could not be set up (no memory).
  bool ready() const { return telnet_ != nullptr; }

  // Appends the offers to wire.
  void offer(std::string& wire);
  // Takes size bytes from the caller at bytes: the data among them is
  // appended to data, any answer of ours to wire.
  void receive(const char* bytes, std::size_t size, std::string& data, std::string& wire);
  // Appends size bytes at bytes to wire as telnet data.
  void send(const char* bytes, std::size_t size, std::string& wire);

  // Every offer has had its answer (and the subnegotiations they started
  // theirs). libtelnet reports an offer agreed to, not one refused, so a
  // client that refuses some is only seen to be done by going quiet with
  // no reply awaited.
  bool settled() const { return waiting_ == 0; }
  bool awaitingReply() const { return ttypeAwaited_ || charsetAwaited_; }
  // The client has asked us to echo its typing (it echoes nothing
  // itself).
  bool weEcho() const { return weEcho_; }
  // The encoding that CHARSET agreed on, if any.
  std::optional<LineEditor::Encoding> charset() const { return charset_; }
  // The client sent what libtelnet cannot go on from, or asked for
  // something no caller needs (compressing its own input): the call ends.
  bool broken() const { return broken_; }

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void handle(telnet_event_t& event);
  void answered(unsigned char option, bool toOurOffer);
  void charsetSubnegotiation(const char* buffer, std::size_t size);

  telnet_t* telnet_ = nullptr;
  // Where the calls in progress put data and our answers.
  std::string* data_ = nullptr;
  std::string* wire_ = nullptr;
  // Bits of the options we offered (WILL) and asked for (DO) that wait
  // for their answer, and the subnegotiation replies awaited.
  std::uint64_t offersOpen_ = 0, asksOpen_ = 0;
  int waiting_ = 0;
  bool ttypeAwaited_ = false, charsetAwaited_ = false;
  bool heardTelnet_ = false, charsetOffered_ = false;
  bool weEcho_ = false;
  bool broken_ = false;
  std::optional<LineEditor::Encoding> charset_;
};
