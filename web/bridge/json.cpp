/*
 * Builds JSON by appending to one string. Names and values alike pass through value(), which picks
 * the comma from two flags, while a stack of closing brackets tracks the nesting until end() or
 * take() unwinds it.
 */
#include "web/bridge/json.h"

#include <utility>

// Before each value: the comma between items, none after a member's name.
void JsonWriter::value() {
  if (afterKey_) afterKey_ = false;
  else if (!first_) out_ += ',';
  first_ = false;
}

void JsonWriter::key(std::string_view name) {
  value();
  quoted(name);
  out_ += ':';
  // Keeps the comma off the value: "a" then 1 gives "a":1.
  afterKey_ = true;
}

void JsonWriter::open(char bracket) {
  value();
  out_ += bracket;
  closers_.push_back(bracket == '{' ? '}' : ']');
  first_ = true;
}

JsonWriter& JsonWriter::object() {
  open('{');
  return *this;
}

JsonWriter& JsonWriter::object(std::string_view name) {
  key(name);
  open('{');
  return *this;
}

JsonWriter& JsonWriter::array() {
  open('[');
  return *this;
}

JsonWriter& JsonWriter::array(std::string_view name) {
  key(name);
  open('[');
  return *this;
}

JsonWriter& JsonWriter::end() {
  // Needs an open container; take() checks for one first.
  out_ += closers_.back();
  closers_.pop_back();
  // The closed container was itself an item, so its next sibling needs a comma.
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view name, std::string_view text) {
  key(name);
  return this->text(text);
}

JsonWriter& JsonWriter::number(std::string_view name, long long number) {
  key(name);
  return this->number(number);
}

JsonWriter& JsonWriter::boolean(std::string_view name, bool yes) {
  key(name);
  value();
  out_ += yes ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view text) {
  value();
  quoted(text);
  return *this;
}

JsonWriter& JsonWriter::number(long long number) {
  value();
  out_ += std::to_string(number);
  return *this;
}

std::string JsonWriter::take() {
  while (!closers_.empty()) end();
  // Otherwise the next document would start with a comma.
  first_ = true;
  return std::exchange(out_, {});
}

void JsonWriter::quoted(std::string_view text) {
  static const char HEX[] = "0123456789abcdef";
  out_ += '"';
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare below 0x20 and be escaped.
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (b < 0x20) {
      out_ += "\\u00";
      out_ += HEX[b >> 4];
      out_ += HEX[b & 0xF];
    } else {
      out_ += c;
    }
  }
  out_ += '"';
}
