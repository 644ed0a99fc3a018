/*
 * Loads a data file into rules with their alternatives, composes phrases from them by recursive
 * random choice, and compares the result with the real store. Loading first applies text mode and
 * cuts the text into pieces, then files each piece under the rule name last seen. Composing draws
 * from the shared random source, so a caller must seed it alike before each side for the phrases
 * to agree.
 */
#include "fuzz/reference_grammar.h"

#include "grammar/grammar_limits.h"
#include "grammar/markers.h"
#include "grammar/natterix.h"
#include "grammar/random.h"
#include "tests/support/text_mode.h"

namespace {

constexpr std::size_t PIECE_MAX = LINE_SIZE - 1;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Pieces of at most PIECE_MAX bytes, each through the next line feed; each
// read as a string, so that it ends at its first NUL.
std::vector<std::string> piecesOf(const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lineFeed = text.find('\n', at);
    std::size_t length = (lineFeed == std::string::npos ? text.size() : lineFeed + 1) - at;
    if (length > PIECE_MAX) length = PIECE_MAX;
    // Bytes after a NUL are dropped from the piece, yet the position still moves on by the full
    // length, to the next line or the rest of an overlong one.
    pieces.push_back(std::string(text.substr(at, length).c_str()));
    at += length;
  }
  return pieces;
}

// calls counts every expansion of one phrase and never goes down; depth is the current nesting and
// is restored on the way out.
struct Expansion {
  int calls = 0;
  int depth = 0;
};

// Appends the phrase of name to phrase, keeping no more than fits a phrase
// buffer; draws go on as if it were unlimited.
bool expand(const ReferenceGrammar& grammar, Expansion& state, std::string_view name, std::string& phrase) {
  if (++state.calls > MAX_EXPANSIONS || state.depth >= MAX_NESTING) return false;
  const ReferenceRule* rule = grammar.find(name);
  if (rule == nullptr || rule->items.empty()) return false;
  // Drawn even when there is a single alternative, since the number of draws must match too.
  std::string_view chosen = rule->items[static_cast<std::size_t>(randomBelow(static_cast<int>(rule->items.size())))];
  if (!startsWith(chosen, EXPANSION_MARKER)) {
    // phrase never exceeds PIECE_MAX, so the subtraction cannot wrap; once it is full, nothing
    // more is added.
    phrase += chosen.substr(0, PIECE_MAX - phrase.size());
    return true;
  }
  ++state.depth;
  std::string_view names = chosen.substr(MARKER_BYTES);
  for (std::size_t at = 0;;) {
    std::size_t join = names.find(JOIN_MARKER, at);
    // The result is ignored: a name that yields nothing adds nothing, and the names after it are
    // still expanded.
    expand(grammar, state, names.substr(at, join == names.npos ? names.npos : join - at), phrase);
    if (join == names.npos) break;
    at = join + MARKER_BYTES;
  }
  --state.depth;
  return true;
}

}   // namespace

const ReferenceRule* ReferenceGrammar::find(std::string_view name) const {
  auto found = indexOf.find(name);
  return found == indexOf.end() ? nullptr : &rules[found->second];
}

// The pointer is good only until a rule is added, as rules may then move; the loader therefore
// looks the name up again for each alternative.
ReferenceRule* ReferenceGrammar::find(std::string_view name) {
  auto found = indexOf.find(name);
  return found == indexOf.end() ? nullptr : &rules[found->second];
}

ReferenceGrammar referenceLoad(const char* data, std::size_t size) {
  ReferenceGrammar grammar;
  std::vector<std::string> pieces = piecesOf(textModeOf(data, size));
  if (pieces.empty() || pieces[0] != HEADER_LINE) return grammar;
  grammar.loaded = true;
  std::string ruleName;
  bool haveRuleName = false;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::string piece = pieces[i];
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    if (startsWith(piece, COMMENT_MARKER) || piece.empty()) continue;
    if (startsWith(piece, RULE_MARKER)) {
      ruleName = piece.substr(MARKER_BYTES, NAME_LEN);
      haveRuleName = true;
      // A repeated name adds no rule, so its alternatives join the earlier ones. A new name past
      // MAX_RULES is not stored, and the lookup below then drops its alternatives.
      if (grammar.find(ruleName) == nullptr && grammar.rules.size() < static_cast<std::size_t>(MAX_RULES)) {
        grammar.indexOf[ruleName] = grammar.rules.size();
        grammar.rules.push_back({ruleName, {}});
      }
      continue;
    }
    // haveRuleName tells a rule whose name is empty from no rule seen yet.
    ReferenceRule* rule = haveRuleName ? grammar.find(ruleName) : nullptr;
    if (rule != nullptr && rule->items.size() < static_cast<std::size_t>(MAX_ITEMS)) rule->items.push_back(piece);
  }
  return grammar;
}

bool referenceCompose(const ReferenceGrammar& grammar, std::string& phrase) {
  Expansion state;
  phrase.clear();
  return expand(grammar, state, START_SYMBOL, phrase);
}

bool sameStore(const Natterix& real, const ReferenceGrammar& model) {
  if ((real.error == 0) != model.loaded) return false;
  // The sign is checked first, because a negative count would turn into a huge size in the cast.
  if (real.ruleCount < 0 || static_cast<std::size_t>(real.ruleCount) != model.rules.size()) return false;
  for (std::size_t r = 0; r < model.rules.size(); ++r) {
    const Kou& rule = *real.rules[r];
    const ReferenceRule& expected = model.rules[r];
    if (expected.name != rule.getName() || rule.count < 0) return false;
    if (static_cast<std::size_t>(rule.count) != expected.items.size()) return false;
    for (std::size_t i = 0; i < expected.items.size(); ++i)
      if (expected.items[i] != rule.items[i]) return false;
  }
  return true;
}
