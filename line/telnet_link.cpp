#include "line/telnet_link.h"

#include <libtelnet.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// RFC 2066, which libtelnet leaves to us: the option and its verbs.
constexpr unsigned char TELOPT_CHARSET = 42;
constexpr char CHARSET_REQUEST = 1, CHARSET_ACCEPTED = 2, CHARSET_REJECTED = 3;
// What we propose, the modern clients' choice first; ';' separates.
constexpr std::string_view OUR_CHARSETS = ";UTF-8;Shift_JIS";
constexpr std::string_view TTABLE_MARK = "[TTABLE]";

// What libtelnet answers by itself when the client asks: we do each of
// these (echo ours only, the rest both ways), and nothing else.
constexpr telnet_telopt_t TELOPTS[] = {{TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
                                       {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
                                       {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
                                       {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
                                       {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
                                       {TELOPT_CHARSET, TELNET_WILL, TELNET_DO},
                                       {-1, 0, 0}};
// What we offer (WILL) and ask for (DO) as the call begins. A bare
// client's terminal shows these bytes as they are: only control bytes
// among them, so that it shows nothing. CHARSET, whose option is '*', is
// offered once the client has shown that it speaks telnet.
constexpr unsigned char OFFERED[] = {TELNET_TELOPT_ECHO, TELNET_TELOPT_SGA, TELNET_TELOPT_BINARY};
constexpr unsigned char ASKED[] = {TELNET_TELOPT_SGA, TELNET_TELOPT_BINARY, TELNET_TELOPT_NAWS, TELNET_TELOPT_TTYPE};

constexpr std::uint64_t bitOf(unsigned char option) { return option < 64 ? std::uint64_t{1} << option : 0; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The encoding a character set's name stands for, by the names that
// clients and the IANA registry use for the two we play.
std::optional<LineEditor::Encoding> encodingNamed(std::string_view name) {
  for (std::string_view utf8 : {"UTF-8", "UTF8"})
    if (sameName(name, utf8)) return LineEditor::Encoding::Utf8;
  for (std::string_view sjis : {"Shift_JIS", "Shift-JIS", "SJIS", "CP932", "Windows-31J", "MS_Kanji", "csShiftJIS"})
    if (sameName(name, sjis)) return LineEditor::Encoding::ShiftJis;
  return std::nullopt;
}

}   // namespace

TelnetLink::TelnetLink() { telnet_ = telnet_init(TELOPTS, &TelnetLink::onEvent, 0, this); }

TelnetLink::~TelnetLink() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetLink::offer(std::string& wire) {
  if (telnet_ == nullptr) return;
  wire_ = &wire;
  for (unsigned char option : OFFERED) {
    offersOpen_ |= bitOf(option);
    ++waiting_;
    telnet_negotiate(telnet_, TELNET_WILL, option);
  }
  for (unsigned char option : ASKED) {
    asksOpen_ |= bitOf(option);
    ++waiting_;
    telnet_negotiate(telnet_, TELNET_DO, option);
  }
  wire_ = nullptr;
}

void TelnetLink::receive(const char* bytes, std::size_t size, std::string& data, std::string& wire) {
  if (telnet_ == nullptr || broken_) return;
  data_ = &data;
  wire_ = &wire;
  telnet_recv(telnet_, bytes, size);
  if (heardTelnet_ && !charsetOffered_) {
    charsetOffered_ = true;
    offersOpen_ |= bitOf(TELOPT_CHARSET);
    ++waiting_;
    telnet_negotiate(telnet_, TELNET_WILL, TELOPT_CHARSET);
  }
  data_ = nullptr;
  wire_ = nullptr;
}

void TelnetLink::send(const char* bytes, std::size_t size, std::string& wire) {
  if (telnet_ == nullptr) return;
  wire_ = &wire;
  telnet_send(telnet_, bytes, size);
  wire_ = nullptr;
}

void TelnetLink::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetLink*>(self)->handle(*event);
}

void TelnetLink::answered(unsigned char option, bool toOurOffer) {
  std::uint64_t& open = toOurOffer ? offersOpen_ : asksOpen_;
  if ((open & bitOf(option)) == 0) return;
  open &= ~bitOf(option);
  --waiting_;
}

void TelnetLink::handle(telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      if (data_ != nullptr && !broken_) data_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      if (wire_ != nullptr) wire_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
      heardTelnet_ = true;
      bool yes = event.type == TELNET_EV_DO;
      unsigned char option = event.neg.telopt;
      answered(option, true);
      // Asked for before we offered it: offered no more.
      if (option == TELOPT_CHARSET) charsetOffered_ = true;
      if (option == TELNET_TELOPT_ECHO) weEcho_ = yes;
      if (option == TELOPT_CHARSET && yes && !charset_ && !charsetAwaited_) {
        std::string request(1, CHARSET_REQUEST);
        request += OUR_CHARSETS;
        telnet_subnegotiation(telnet_, TELOPT_CHARSET, request.data(), request.size());
        charsetAwaited_ = true;
        ++waiting_;
      }
      break;
    }
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
      heardTelnet_ = true;
      answered(event.neg.telopt, false);
      if (event.type == TELNET_EV_WILL && event.neg.telopt == TELNET_TELOPT_TTYPE && !ttypeAwaited_) {
        telnet_ttype_send(telnet_);
        ttypeAwaited_ = true;
        ++waiting_;
      }
      break;
    case TELNET_EV_TTYPE:
      // The name says nothing about the encoding (an xterm shows either):
      // only that the client has answered.
      if (event.ttype.cmd == TELNET_TTYPE_IS && ttypeAwaited_) {
        ttypeAwaited_ = false;
        --waiting_;
      }
      break;
    case TELNET_EV_SUBNEGOTIATION:
      heardTelnet_ = true;
      if (event.sub.telopt == TELOPT_CHARSET) charsetSubnegotiation(event.sub.buffer, event.sub.size);
      break;
    case TELNET_EV_COMPRESS:
      // A client may not compress what it sends (MCCP is the server's), and
      // inflating it would let a few bytes cost us much: the call ends.
      broken_ = true;
      break;
    case TELNET_EV_ERROR:
      broken_ = true;
      break;
    default:
      // IAC IP (the caller's Ctrl-C), AYT, BRK and the rest change nothing;
      // window sizes (0 x 0 included) are the program's business, which
      // lays out 80 columns whatever the window.
      break;
  }
}

void TelnetLink::charsetSubnegotiation(const char* buffer, std::size_t size) {
  if (size == 0) return;
  std::string_view rest(buffer + 1, size - 1);
  char verb = buffer[0];
  if (verb == CHARSET_ACCEPTED || verb == CHARSET_REJECTED) {
    if (verb == CHARSET_ACCEPTED && !charset_) charset_ = encodingNamed(rest);
    if (charsetAwaited_) {
      charsetAwaited_ = false;
      --waiting_;
    }
    return;
  }
  if (verb != CHARSET_REQUEST) return;
  // The client's own REQUEST, roles reversed, which stands for its answer
  // to ours: the first of its names that we play is accepted. "[TTABLE]"
  // and its version byte may come first.
  if (charsetAwaited_) {
    charsetAwaited_ = false;
    --waiting_;
  }
  if (rest.substr(0, TTABLE_MARK.size()) == TTABLE_MARK)
    rest.remove_prefix(std::min(rest.size(), TTABLE_MARK.size() + 1));
  std::string reply(1, CHARSET_REJECTED);
  if (!rest.empty() && !charset_) {
    char separator = rest[0];
    rest.remove_prefix(1);
    for (;;) {
      std::size_t end = rest.find(separator);
      std::string_view name = rest.substr(0, end);
      if (std::optional<LineEditor::Encoding> found = encodingNamed(name)) {
        charset_ = found;
        reply.assign(1, CHARSET_ACCEPTED);
        reply += name;
        break;
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  telnet_subnegotiation(telnet_, TELOPT_CHARSET, reply.data(), reply.size());
}
