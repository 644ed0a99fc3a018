// The Natterix source of an imported model: rule names the format can
// hold, literal text between symbols as rules of their own, and the text
// of every line as a line of the grammar can hold it.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "cp932/utf8.h"
#include "grammar/grammar_limits.h"
#include "grammar/markers.h"
#include "tools/import/import_model.h"

namespace {

constexpr std::size_t QUOTED_CHARACTERS = 48;
constexpr char GETA[] = "\xE3\x80\x93";   // 〓, for a character Shift-JIS cannot hold

// The markers as a UTF-8 source spells them.
struct Markers {
  std::string comment = screenUtf8(COMMENT_MARKER), rule = screenUtf8(RULE_MARKER),
              expansion = screenUtf8(EXPANSION_MARKER), join = screenUtf8(JOIN_MARKER),
              start = screenUtf8(START_SYMBOL);
};

std::size_t cp932Size(const std::string& utf8) {
  std::string out;
  utf8ToCp932(utf8, out);
  return out.size();
}

// A byte no line of a source holds: the C0 controls and DEL.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); });
}

// text as a line of a source can hold it: control characters as blanks,
// characters Shift-JIS cannot hold as the geta mark (told in unencodable,
// if given).
std::string fitText(const std::string& text, bool* control = nullptr, std::vector<char32_t>* unencodable = nullptr) {
  std::string out = text;
  for (char& c : out) {
    if (isControl(static_cast<unsigned char>(c))) {
      c = ' ';
      if (control) *control = true;
    }
  }
  std::string cp932;
  std::vector<EncodeProblem> problems = utf8ToCp932(out, cp932);
  if (problems.empty()) return out;
  std::string kept;
  std::size_t problem = 0;
  long character = 1;
  // Stepped as utf8ToCp932 steps, so that its columns name these characters.
  for (std::size_t at = 0; at < out.size(); ++character) {
    std::size_t size = decodeUtf8(out, at).bytes;
    if (problem < problems.size() && problems[problem].column == character) {
      if (unencodable) unencodable->push_back(problems[problem].code);
      kept += GETA;
      ++problem;
    } else {
      kept.append(out, at, size);
    }
    at += size;
  }
  return kept;
}

class Writer {
 public:
  explicit Writer(ImportModel& model) : model_(model) {
    for (const ImportRule& rule : model.rules) inputNames_.insert(rule.name);
    taken_.insert(m_.start);
  }

  std::string rules() {
    // The start rule first, as the program reads it, then the others in
    // the file's order.
    std::vector<const ImportRule*> order;
    for (const ImportRule& rule : model_.rules)
      if (rule.name == model_.start) order.insert(order.begin(), &rule);
      else order.push_back(&rule);
    for (const ImportRule* rule : order) nameOf(rule->name, rule->line, rule->column, true);
    std::string out;
    for (const ImportRule* rule : order) {
      for (const std::string& comment : rule->comments) out += m_.comment + fitText(comment) + "\n";
      out += m_.rule + names_[rule->name] + "\n";
      for (const ImportAlternative& alternative : rule->alternatives) out += line(alternative) + "\n";
    }
    for (const auto& [text, name] : literalOrder_) out += m_.rule + name + "\n" + text + "\n";
    return out;
  }

 private:
  // A new name: prefix and the lowest number not taken.
  std::string freshName(const char* prefix) {
    for (int n = 1;; ++n) {
      std::string name = prefix + std::to_string(n);
      if (!taken_.contains(name) && !inputNames_.contains(name)) {
        taken_.insert(name);
        return name;
      }
    }
  }

  // Why name cannot be a rule name, or null.
  const char* unfit(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (hasControl(name)) return "it holds a control character";
    std::string cp932;
    if (!utf8ToCp932(name, cp932).empty()) return "it holds a character Shift-JIS cannot hold";
    if (cp932.size() > NAME_LEN) return "it is longer than the 16 bytes of a rule name";
    if (name.find(m_.join) != std::string::npos) return "it holds the join marker";
    if (name == m_.start) return "that is the start symbol's name";
    if (taken_.contains(name)) return "another rule has that name";
    return nullptr;
  }

  // The rule name for the input's name, given once for each input name.
  const std::string& nameOf(const std::string& name, long line, long column, bool defined) {
    auto known = names_.find(name);
    if (known != names_.end()) return known->second;
    std::string given;
    if (name == model_.start) {
      given = m_.start;
    } else if (!name.empty() && name[0] == MADE_RULE) {
      given = freshName("c");
    } else if (const char* why = unfit(name)) {
      given = freshName("r");
      model_.add(
          line, column, FindingKind::ImportName,
          std::string(defined ? "the rule " : "the symbol ") + quotedInput(name) + " is named " + given + ": " + why);
    } else {
      given = name;
      taken_.insert(name);
    }
    return names_[name] = given;
  }

  // text as one line can hold it (fitText), each change a finding at
  // line and column; with marker, a marker at its start in its ASCII form.
  std::string textLine(const std::string& text, long line, long column, bool marker) {
    bool control = false;
    std::vector<char32_t> unencodable;
    std::string out = fitText(text, &control, &unencodable);
    if (control)
      model_.add(line, column, FindingKind::ImportText,
                 quotedInput(text) + " holds a line break or a control character, written as a blank");
    for (char32_t code : unencodable) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      model_.add(line, column, FindingKind::ImportUnencodable,
                 std::string("the character ") + name + " of " + quotedInput(text) +
                     " is not in Shift-JIS; written as the geta mark");
    }
    for (const std::string* m : {&m_.comment, &m_.rule, &m_.expansion}) {
      if (marker && out.rfind(*m, 0) == 0) {
        char ascii = *m == m_.comment ? ';' : *m == m_.rule ? '@' : '=';
        model_.add(line, column, FindingKind::ImportText,
                   quotedInput(text) + " begins with a marker of the grammar, written as ASCII " + ascii);
        out = ascii + out.substr(m->size());
      }
    }
    return out;
  }

  std::string line(const ImportAlternative& alternative) {
    std::string out;
    if (alternative.pieces.empty()) {
      // An empty line is no alternative: a bare expansion marker adds nothing.
      out = m_.expansion;
    } else if (alternative.pieces.size() == 1 && !alternative.pieces[0].symbol) {
      out = textLine(alternative.pieces[0].text, alternative.line, alternative.column, true);
    } else {
      out = m_.expansion;
      for (std::size_t i = 0; i < alternative.pieces.size(); ++i) {
        const ImportPiece& piece = alternative.pieces[i];
        if (i > 0) out += m_.join;
        out += piece.symbol ? nameOf(piece.text, alternative.line, alternative.column, false)
                            : literalRule(textLine(piece.text, alternative.line, alternative.column, true));
      }
    }
    if (cp932Size(out) > LINE_SIZE - 1)
      model_.add(alternative.line, alternative.column, FindingKind::ImportLongLine,
                 "an alternative of " + std::to_string(cp932Size(out)) + " bytes in Shift-JIS; the loader cuts it at " +
                     std::to_string(LINE_SIZE - 1));
    return out;
  }

  // The rule whose one alternative is text, made once for each text.
  std::string literalRule(const std::string& text) {
    auto known = literals_.find(text);
    if (known != literals_.end()) return known->second;
    std::string name = freshName("t");
    literals_[text] = name;
    literalOrder_.emplace_back(text, name);
    return name;
  }

  ImportModel& model_;
  Markers m_;
  std::set<std::string> inputNames_, taken_;
  std::map<std::string, std::string> names_, literals_;
  std::vector<std::pair<std::string, std::string>> literalOrder_;
};

}   // namespace

std::string quotedInput(std::string_view text) {
  std::string out = "\"";
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto c = static_cast<unsigned char>(text[at]);
    if ((c & 0xC0) != 0x80 && ++characters > QUOTED_CHARACTERS) return out + "...\"";
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (isControl(c)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string writeNatterix(ImportModel& model, std::string_view fileName, const char* formatName) {
  Writer writer(model);
  std::string rules = writer.rules();
  std::stable_sort(model.findings.begin(), model.findings.end(), [](const ImportFinding& a, const ImportFinding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  Markers m;
  std::string out(HEADER_LINE);
  out += m.comment + "natterix import of " + fitText(std::string(fileName)) + " (" + formatName + ")";
  if (model.findings.empty()) {
    out += ": nothing left out.\n";
  } else {
    out += ": what the grammar cannot say, left out or changed:\n";
    for (const ImportFinding& f : model.findings)
      out += m.comment + "line " + std::to_string(f.line) + ", column " + std::to_string(f.column) + ": " +
             fitText(f.message) + " [" + kindInfo(f.kind).name + "]\n";
  }
  return out + rules;
}
