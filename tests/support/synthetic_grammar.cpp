/*
 * Builds grammar files as text, through grammarFile from a list of lines or, in shortGrammar,
 * appended straight to one string. ruleName turns an index into a name, and index 0 is the start
 * symbol throughout. The two sized generators make a new Dice in each call, so their text depends
 * on the arguments alone. Their expansions name only higher indices, which rules out cycles;
 * deepGrammar, bushyGrammar, selfNamingGrammar and twoRuleCycle do contain cycles.
 */
#include "tests/support/synthetic_grammar.h"

#include <cstdint>
#include <vector>

#include "tests/support/grammar_bytes.h"

namespace {

using marker::EXPANSION;
using marker::JOIN;
using marker::RULE;
using Lines = std::vector<std::string>;

constexpr char RULE_WORD[] = "\x8B\x4B\x91\xA5";   // 規則, the stem of every other name
// Hiragana 0x82 0x9F .. 0x82 0xF1 make the plain text.
constexpr unsigned HIRAGANA_FIRST = 0x9F;
// 83 characters: 0x9F + 0x52 is 0xF1, the last trail byte.
constexpr unsigned HIRAGANA_COUNT = 0x53;
constexpr int TEXT_CHARACTERS = 22;   // 44 bytes: 10 MB for 4096 x 64
constexpr int EXPANSION_EVERY = 4;    // one alternative in this many expands
constexpr char RA[] = "\x82\xE7";     // ら, the one text of the recursive grammars

// A small private generator, so the grammar never touches the program's
// random source.
class Dice {
 public:
  unsigned roll(unsigned n) {
    state_ = state_ * 1103515245u + 12345u;
    // The low bits of such a generator repeat after few steps, so they are shifted out. n must not
    // be 0.
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_ = 2024;
};

std::string ruleName(int index) { return index == 0 ? std::string(START_SYMBOL) : RULE_WORD + std::to_string(index); }

std::string expansionLine(Dice& dice, int after, int rules) {
  // Counts the rules behind this one and must be at least 1, or roll divides by zero. With after =
  // 2 and rules = 5 it is 2, and the names drawn are those of rules 3 and 4.
  unsigned later = static_cast<unsigned>(rules - after - 1);
  // Two statements fix the order of the rolls; within one expression the compiler could choose it,
  // and the text might differ between builds.
  std::string first = ruleName(after + 1 + static_cast<int>(dice.roll(later)));
  std::string second = ruleName(after + 1 + static_cast<int>(dice.roll(later)));
  return EXPANSION + first + JOIN + second;
}

std::string textLine(Dice& dice) {
  std::string text;
  for (int i = 0; i < TEXT_CHARACTERS; ++i) {
    text += '\x82';
    text += static_cast<char>(HIRAGANA_FIRST + dice.roll(HIRAGANA_COUNT));
  }
  return text;
}

}   // namespace

std::string syntheticGrammar(int rules, int alternatives) {
  Dice dice;
  Lines lines{marker::COMMENT + " synthetic grammar"};
  lines.reserve(static_cast<std::size_t>(rules) * static_cast<std::size_t>(alternatives + 1) + 1);
  for (int rule = 0; rule < rules; ++rule) {
    lines.push_back(RULE + ruleName(rule));
    bool hasLater = rule + 1 < rules;
    for (int alt = 0; alt < alternatives; ++alt) {
      // The last rule has no later one to name and stays plain. Rule 0 otherwise expands in every
      // alternative, the rest in alternatives 0, 4, 8 and so on.
      bool expands = hasLater && (rule == 0 || alt % EXPANSION_EVERY == 0);
      lines.push_back(expands ? expansionLine(dice, rule, rules) : textLine(dice));
    }
  }
  return grammarFile(lines);
}

std::string shortGrammar(int rules, int alternatives, bool named) {
  constexpr int SHORT_CHARACTERS = 4;   // 8 bytes and the line end: 151 MB for 4096 x 4096
  Dice dice;
  std::string out = HEADER_LINE;
  for (int rule = 0; rule < rules; ++rule) {
    out += RULE + ruleName(rule) + '\n';
    bool names = rule + 1 < rules && (rule == 0 || named);
    for (int alt = 0; alt < alternatives; ++alt) {
      if (names) {
        out += EXPANSION + ruleName(rule + 1 + static_cast<int>(dice.roll(static_cast<unsigned>(rules - rule - 1))));
      } else {
        for (int i = 0; i < SHORT_CHARACTERS; ++i) {
          out += '\x82';
          out += static_cast<char>(HIRAGANA_FIRST + dice.roll(HIRAGANA_COUNT));
        }
      }
      out += '\n';
    }
  }
  return out;
}

std::string deepGrammar() {
  return grammarFile({RULE + ruleName(0), EXPANSION + ruleName(1) + JOIN + ruleName(0), RULE + ruleName(1), RA});
}

std::string bushyGrammar() {
  const std::string twice = EXPANSION + ruleName(0) + JOIN + ruleName(0);
  return grammarFile({RULE + ruleName(0), RA, twice, twice});
}

namespace {

// name `times` times, joined.
std::string joined(const std::string& name, int times) {
  // The first name stands outside the loop, so JOIN comes only between names: 3 times gives two
  // joins.
  std::string line = EXPANSION + name;
  for (int i = 1; i < times; ++i) line += JOIN + name;
  return line;
}

}   // namespace

std::string selfNamingGrammar(int pieces) { return grammarFile({RULE + ruleName(0), joined(ruleName(0), pieces)}); }

std::string twoRuleCycle() {
  return grammarFile({RULE + ruleName(0), joined(ruleName(1), 2), RULE + ruleName(1), joined(ruleName(0), 2)});
}

// Writes levels + 1 rules, the last one plain: levels = 3 gives rules 0 to 3 and 2 * 2 * 2 = 8
// pieces, while 0 leaves just a plain start symbol.
std::string doublingLevels(int levels) {
  Lines lines;
  for (int i = 0; i < levels; ++i) {
    lines.push_back(RULE + ruleName(i));
    lines.push_back(joined(ruleName(i + 1), 2));
  }
  lines.push_back(RULE + ruleName(levels));
  lines.push_back(RA);
  return grammarFile(lines);
}
