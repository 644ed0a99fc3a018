// A Tracery grammar: a JSON object whose keys are symbols and whose values
// are a rule's strings (or one string). In a string, #name# expands a
// symbol, #name.capitalize# adds modifiers, [x:#y#] is an action and a
// backslash takes the next character as it is. Parsed by nlohmann's SAX
// parser, which nests without recursion, bounded in depth here.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "tools/checks/import_limits.h"
#include "tools/import/import_model.h"

namespace {

// Where the i-th string of the JSON text (a key or a value) begins: the
// events come in the text's order, and in valid JSON every quote outside
// a string opens one, so one walk finds them all.
class StringPlaces {
 public:
  explicit StringPlaces(std::string_view json) : json_(json) {}

  // The line and column (in characters) of the next string's first
  // character after its quote.
  std::pair<long, long> next() {
    std::size_t open = json_.find('"', cursor_);
    if (open == std::string_view::npos) return {line_, column_};
    advanceTo(open + 1);
    std::pair<long, long> place{line_, column_};
    std::size_t i = open + 1;
    while (i < json_.size() && json_[i] != '"') i += json_[i] == '\\' ? 2 : 1;
    advanceTo(std::min(i + 1, json_.size()));
    return place;
  }

  // The line and column of a byte offset at or after the last one asked.
  std::pair<long, long> at(std::size_t offset) {
    advanceTo(std::min(offset, json_.size()));
    return {line_, column_};
  }

 private:
  void advanceTo(std::size_t offset) {
    for (; cursor_ < offset; ++cursor_) {
      auto c = static_cast<unsigned char>(json_[cursor_]);
      if (c == '\n') ++line_, column_ = 1;
      else if ((c & 0xC0) != 0x80) ++column_;
    }
  }

  std::string_view json_;
  std::size_t cursor_ = 0;
  long line_ = 1, column_ = 1;
};

// One Tracery string as an alternative, its findings at line and column.
class RuleText {
 public:
  RuleText(ImportModel& model, long line, long column) : model_(model), line_(line), column_(column) {}

  ImportAlternative read(const std::string& text) {
    ImportAlternative alternative{{}, line_, column_};
    std::string literal;
    for (std::size_t i = 0; i < text.size();) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size()) {
        literal += text[i + 1];
        i += 2;
      } else if (c == '[') {
        std::size_t end = closing(text, i);
        if (end == std::string::npos) {
          add(FindingKind::ImportAction, "a [ without its ], kept as text: " + quotedInput(text.substr(i)));
          literal += text.substr(i);
          break;
        }
        add(FindingKind::ImportAction, "the action " + quotedInput(text.substr(i, end + 1 - i)) + " is left out");
        i = end + 1;
      } else if (c == '#') {
        std::size_t end = tagEnd(text, i + 1);
        if (end == std::string::npos) {
          add(FindingKind::ImportText, "a # without its closing #, kept as text: " + quotedInput(text.substr(i)));
          literal += text.substr(i);
          break;
        }
        std::string symbol = tag(text.substr(i + 1, end - i - 1));
        if (!symbol.empty()) {
          if (!literal.empty()) alternative.pieces.push_back({false, std::move(literal)});
          literal.clear();
          alternative.pieces.push_back({true, symbol});
        }
        i = end + 1;
      } else {
        literal += c;
        ++i;
      }
    }
    if (!literal.empty()) alternative.pieces.push_back({false, std::move(literal)});
    return alternative;
  }

 private:
  void add(FindingKind kind, std::string message) { model_.add(line_, column_, kind, std::move(message)); }

  // The ] that closes the [ at open, brackets nesting; npos if none.
  static std::size_t closing(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '[') ++depth;
      else if (text[i] == ']' && --depth == 0) return i;
    }
    return std::string::npos;
  }

  // The # that ends a tag begun before from, outside its actions.
  static std::size_t tagEnd(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '[') {
        i = closing(text, i);
        if (i == std::string::npos) return i;
      } else if (text[i] == '#') return i;
    }
    return std::string::npos;
  }

  // The symbol a tag's inside names: its actions and modifiers told and
  // left out.
  std::string tag(const std::string& inside) {
    std::size_t at = 0;
    while (at < inside.size() && inside[at] == '[') {
      std::size_t end = closing(inside, at);
      if (end == std::string::npos) break;
      add(FindingKind::ImportAction, "the action " + quotedInput(inside.substr(at, end + 1 - at)) + " is left out");
      at = end + 1;
    }
    std::string rest = inside.substr(at);
    std::size_t dot = rest.find('.');
    if (dot != std::string::npos) {
      add(FindingKind::ImportModifier,
          "the modifier " + quotedInput(rest.substr(dot)) + " of " + quotedInput(rest.substr(0, dot)) + " is left out");
      rest.resize(dot);
    }
    return rest;
  }

  ImportModel& model_;
  long line_, column_;
};

class TracerySax : public nlohmann::json_sax<nlohmann::json> {
 public:
  TracerySax(std::string_view json, ImportModel& model) : places_(json), model_(model) {}

  std::optional<ImportFinding> failure;

  bool start_object(std::size_t) override { return open(false); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    auto [line, column] = places_.next();
    if (levels_.size() != 1) return true;
    auto [known, added] = ruleNamed_.try_emplace(name, model_.rules.size());
    rule_ = known->second;
    if (!added) {
      model_.add(line, column, FindingKind::ImportValue,
                 "the symbol " + quotedInput(name) + " is defined again; this definition counts, as in Tracery");
      model_.rules[rule_].alternatives.clear();
    } else {
      model_.rules.push_back({name, line, column, {}, {}});
    }
    keyLine_ = line, keyColumn_ = column;
    return true;
  }

  bool string(string_t& text) override {
    auto [line, column] = places_.next();
    if (!isText()) return scalar("a string");
    model_.rules[rule_].alternatives.push_back(RuleText(model_, line, column).read(text));
    return true;
  }

  bool null() override { return scalar("null"); }
  bool boolean(bool) override { return scalar("true or false"); }
  bool number_integer(number_integer_t) override { return scalar("a number"); }
  bool number_unsigned(number_unsigned_t) override { return scalar("a number"); }
  bool number_float(number_float_t, const string_t&) override { return scalar("a number"); }
  bool binary(binary_t&) override { return scalar("binary data"); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::string why = error.what();
    std::size_t colon = why.find(": ");
    why = colon == std::string::npos ? why : why.substr(colon + 2);
    auto [line, column] = places_.at(position > 0 ? position - 1 : 0);
    failure = ImportFinding{line, column, FindingKind::ImportInput, "not JSON: " + why};
    return false;
  }

 private:
  bool open(bool array) {
    if (levels_.size() >= static_cast<std::size_t>(IMPORT_MAX_DEPTH)) {
      auto [line, column] = places_.at(0);
      failure = ImportFinding{line, column, FindingKind::ImportInput,
                              "nested deeper than " + std::to_string(IMPORT_MAX_DEPTH) + " levels"};
      return false;
    }
    if (levels_.empty() && array) return top();
    // A rule's value that is an object, or anything but text in its array.
    if (levels_.size() == 1 && !array) scalar("an object");
    if (levels_.size() == 2 && levels_.back()) scalar(array ? "an array" : "an object");
    levels_.push_back(array);
    return true;
  }

  bool close() {
    levels_.pop_back();
    return true;
  }

  bool top() {
    failure = ImportFinding{1, 1, FindingKind::ImportInput, "a Tracery grammar is one JSON object, of symbols"};
    return false;
  }

  // A value that is a rule's text: the top object's, or in its array.
  bool isText() const { return rule_ != NONE && (levels_.size() == 1 || (levels_.size() == 2 && levels_.back())); }

  // A value that no rule can say, told where it stands in a rule.
  bool scalar(const char* what) {
    if (levels_.empty()) return top();
    if (isText())
      model_.add(keyLine_, keyColumn_, FindingKind::ImportValue,
                 std::string(what) + " in the rule of " + quotedInput(model_.rules[rule_].name) + " is left out");
    return true;
  }

  StringPlaces places_;
  ImportModel& model_;
  std::vector<bool> levels_;   // open containers, outermost first: true for an array
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  std::size_t rule_ = NONE;   // the rule of the last key of the top object
  std::map<std::string, std::size_t> ruleNamed_;
  long keyLine_ = 1, keyColumn_ = 1;
};

}   // namespace

ImportModel readTracery(std::string_view json) {
  ImportModel model;
  TracerySax sax(json, model);
  bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &sax);
  if (!parsed || sax.failure) {
    model.rules.clear();
    model.findings = {sax.failure.value_or(ImportFinding{1, 1, FindingKind::ImportInput, "not JSON"})};
    return model;
  }
  for (const ImportRule& rule : model.rules)
    if (rule.name == "origin") model.start = "origin";
  if (model.start.empty())
    model.add(1, 1, FindingKind::ImportValue, "no symbol \"origin\", which would become the start symbol");
  return model;
}
