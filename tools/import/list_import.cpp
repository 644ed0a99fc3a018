// Plain lists, as list-based generators write them: a line at the left
// margin names a list, the indented lines below it are its items, and in
// an item [name] is a phrase of another list, {a|b} a choice made on the
// spot and ^N at its end a weight. Lines beginning with // are comments.
// The list named output (or origin), else the first, is the start.
#include <vector>

#include "tools/checks/import_limits.h"
#include "tools/import/import_model.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Carries the state from one line to the next: the list that takes the items and the comments
// waiting for a name. Lines must come in file order, with finish after the last. The current list
// is held as an index, since a push to the rules may move them.
class ListReader {
 public:
  explicit ListReader(ImportModel& model) : model_(model) {}

  void readLine(std::string_view text, long line) {
    // Lines are cut at \n alone; without this, an empty line of a CRLF file would become a list
    // named by its \r.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::size_t indent = 0;
    while (indent < text.size() && blank(text[indent])) ++indent;
    std::string_view rest = text.substr(indent);
    // An empty line does not end a list: items after it still go to the same one.
    if (rest.empty()) return;
    if (rest.starts_with("//")) {
      // Held until the next name line, so a comment among the items goes to the list that follows
      // them.
      comments_.emplace_back(rest.substr(2));
      return;
    }
    if (indent == 0) {
      while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
      std::string name(rest);
      // One past the end stands for a new list. A name seen before leads back to its first rule,
      // whose items then go on growing, with no finding.
      current_ = model_.rules.size();
      for (std::size_t i = 0; i < model_.rules.size(); ++i)
        if (model_.rules[i].name == name) current_ = i;
      if (current_ == model_.rules.size()) model_.rules.push_back({name, line, 1, {}, {}});
      takeComments();
      return;
    }
    if (current_ == NONE) {
      model_.add(line, static_cast<long>(indent) + 1, FindingKind::ImportValue,
                 "the item " + quotedInput(rest) + " stands before any list's name, and is left out");
      return;
    }
    // Blanks are one byte each, so the indent in bytes is also the column in characters. Every
    // finding made inside the item is told at this place.
    line_ = line, column_ = static_cast<long>(indent) + 1;
    std::string item(rest);
    item = withoutWeight(item);
    // Reading it may add rules (its choices): the list is reached after.
    ImportAlternative read = alternative(item, 0);
    model_.rules[current_].alternatives.push_back(std::move(read));
  }

  void finish() {
    // Comments after the last name line have no list to follow, so they go to the last rule of the
    // model, which may be one made for a choice.
    if (!model_.rules.empty()) current_ = model_.rules.size() - 1;
    takeComments();
    // The names are the outer loop, so output wins over origin wherever the two stand in the file.
    for (const char* name : {"output", "origin"})
      for (const ImportRule& rule : model_.rules)
        if (model_.start.empty() && rule.name == name) model_.start = name;
    if (model_.start.empty() && !model_.rules.empty()) model_.start = model_.rules.front().name;
  }

 private:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  void takeComments() {
    if (current_ == NONE) return;
    auto& kept = model_.rules[current_].comments;
    kept.insert(kept.end(), comments_.begin(), comments_.end());
    comments_.clear();
  }

  void add(FindingKind kind, std::string message) { model_.add(line_, column_, kind, std::move(message)); }

  // The item without a weight ^N at its end, which is told.
  std::string withoutWeight(const std::string& item) {
    // For "red ^2.5" the caret is at 4 and the weight is 2.5; the blank before the caret goes too,
    // leaving "red". Only the characters are checked, so ^1.2.3 counts as a weight as well, while
    // "x^2y" stays whole.
    std::size_t caret = item.rfind('^');
    if (caret == std::string::npos) return item;
    std::string weight = item.substr(caret + 1);
    while (!weight.empty() && blank(weight.back())) weight.pop_back();
    if (weight.empty() || weight.find_first_not_of("0123456789.") != std::string::npos) return item;
    add(FindingKind::ImportWeight, "the weight ^" + weight + " of " + quotedInput(item) + " is left out");
    std::size_t end = caret;
    while (end > 0 && blank(item[end - 1])) --end;
    return item.substr(0, end);
  }

  // Where the bracket at open closes (brackets of either kind nesting);
  // npos if it does not.
  static std::size_t closing(const std::string& text, std::size_t open) {
    // The closers still awaited, innermost last. A closer of the wrong kind is passed over:
    // "[a}b]" closes at 4, but "[a{b]" never does.
    std::vector<char> expected;
    for (std::size_t i = open; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') ++i;
      else if (c == '[') expected.push_back(']');
      else if (c == '{') expected.push_back('}');
      else if ((c == ']' || c == '}') && !expected.empty() && c == expected.back()) {
        expected.pop_back();
        if (expected.empty()) return i;
      }
    }
    return std::string::npos;
  }

  // The choices of a brace's inside: cut at each | outside brackets.
  static std::vector<std::string> choices(const std::string& inside) {
    // Starts with one empty choice, so "a|" gives "a" and an empty one, and an inside without a |
    // gives exactly one.
    std::vector<std::string> out(1);
    int depth = 0;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      char c = inside[i];
      if (c == '\\' && i + 1 < inside.size()) {
        // The backslash is kept, because alternative reads each choice again and resolves the
        // escape there.
        out.back() += inside.substr(i, 2);
        ++i;
        continue;
      }
      if (c == '[' || c == '{') ++depth;
      if (c == ']' || c == '}') --depth;
      // At depth 0 only: "x|{y|z}" gives "x" and "{y|z}", whose own | is cut when that choice is
      // read.
      if (c == '|' && depth == 0) out.emplace_back();
      else out.back() += c;
    }
    return out;
  }

  // Reads an item, or one choice of a brace, from left to right, calling itself for nested
  // choices. "a [big] {cat|dog}" becomes the text "a ", the symbol big, the text " " and a symbol
  // for a made rule with the alternatives cat and dog.
  ImportAlternative alternative(const std::string& text, int depth) {
    ImportAlternative made{{}, line_, column_};
    std::string literal;
    auto symbol = [&](std::string name) {
      // The text before the symbol goes out first to keep the order; the clear is needed because a
      // moved-from string has no promised content.
      if (!literal.empty()) made.pieces.push_back({false, std::move(literal)});
      literal.clear();
      made.pieces.push_back({true, std::move(name)});
    };
    for (std::size_t i = 0; i < text.size();) {
      char c = text[i];
      std::size_t end = c == '[' || c == '{' ? closing(text, i) : std::string::npos;
      if (c == '\\' && i + 1 < text.size()) {
        literal += text[i + 1];
        i += 2;
        continue;
      }
      // A [ that does not close is taken by none of the branches and ends as a plain character of
      // the text, with no finding.
      if (c == '[' && end != std::string::npos) {
        std::string inside = text.substr(i + 1, end - i - 1);
        // An action adds no piece, so the text on both sides joins: "a[x=1]b" is the one literal
        // "ab".
        if (inside.find_first_of("=:(){}[]\"'|,") != std::string::npos || inside.empty()) {
          add(FindingKind::ImportAction, "the action " + quotedInput(text.substr(i, end + 1 - i)) + " is left out");
        } else {
          std::size_t dot = inside.find('.');
          if (dot != std::string::npos) {
            add(FindingKind::ImportModifier, "the modifier " + quotedInput(inside.substr(dot)) + " of " +
                                                 quotedInput(inside.substr(0, dot)) + " is left out");
            inside.resize(dot);
          }
          symbol(inside);
        }
        i = end + 1;
        continue;
      }
      if (c == '{') {
        std::vector<std::string> options =
            end == std::string::npos ? std::vector<std::string>{} : choices(text.substr(i + 1, end - i - 1));
        // Without a closing } the options are empty, so the first test covers that case too; the
        // second bounds the recursion.
        if (options.size() < 2 || depth >= IMPORT_MAX_DEPTH) {
          add(FindingKind::ImportChoice,
              std::string(end == std::string::npos ? "a { without its }"
                          : options.size() < 2     ? "braces without a |"
                                                   : "a choice nested too deep") +
                  ", kept as text: " + quotedInput(text.substr(i, end == std::string::npos ? end : end + 1 - i)));
          // Kept as it stands: brackets and backslashes inside are not read again.
          literal += text.substr(i, end == std::string::npos ? end : end + 1 - i);
          i = end == std::string::npos ? text.size() : end + 1;
          continue;
        }
        // The number is taken before the options are read, the rule pushed after them. In
        // "{a|{b|c}}" the outer choice is number 1 and the inner 2, yet the inner comes first in
        // the model.
        ImportRule choice{std::string(1, MADE_RULE) + std::to_string(++choices_), line_, column_, {}, {}};
        for (const std::string& option : options) choice.alternatives.push_back(alternative(option, depth + 1));
        symbol(choice.name);
        model_.rules.push_back(std::move(choice));
        i = end + 1;
        continue;
      }
      literal += c;
      ++i;
    }
    if (!literal.empty()) made.pieces.push_back({false, std::move(literal)});
    return made;
  }

  ImportModel& model_;
  std::size_t current_ = NONE;
  std::vector<std::string> comments_;
  int choices_ = 0;   // made so far, for their names
  long line_ = 1, column_ = 1;
};

}   // namespace

ImportModel readLists(std::string_view text) {
  ImportModel model;
  ListReader reader(model);
  long line = 1;
  for (std::size_t at = 0; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    // A last line without \n is read as well, and a \n at the end of the file starts no further
    // line.
    if (end == std::string_view::npos) end = text.size();
    reader.readLine(text.substr(at, end - at), line);
    at = end + 1;
  }
  reader.finish();
  return model;
}
