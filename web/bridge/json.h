// JSON for the script, written as it goes: members and items in order,
// the commas and the quoting the writer's. Text is UTF-8, as the script's
// decoder reads the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  // A container opens at the top, as an item of an array or as the value
  // of the member named key of an object; end() closes the latest.
  JsonWriter& object();
  JsonWriter& object(std::string_view key);
  JsonWriter& array();
  JsonWriter& array(std::string_view key);
  JsonWriter& end();

  // A member of the open object.
  JsonWriter& text(std::string_view key, std::string_view value);
  JsonWriter& number(std::string_view key, long long value);
  JsonWriter& boolean(std::string_view key, bool value);
  // An item of the open array.
  JsonWriter& text(std::string_view value);
  JsonWriter& number(long long value);

  // The JSON written, every container closed; the writer is empty after.
  std::string take();

 private:
  void value();
  void key(std::string_view name);
  void open(char bracket);
  void quoted(std::string_view text);

  std::string out_;
  std::vector<char> closers_;   // of the open containers, innermost last
  bool first_ = true;           // no item yet in the innermost container
  bool afterKey_ = false;       // a member's name written, its value next
};
