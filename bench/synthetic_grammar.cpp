/*
 * Builds grammar texts in memory: a header, then rules, each a marker line with its name followed
 * by one alternative per line. syntheticGrammar and shortGrammar start a new Dice in each call, so
 * equal arguments give equal text, and their rules refer only to later ones, so expansion ends.
 * deepGrammar and bushyGrammar refer back to their first rule instead.
 */
#include "synthetic_grammar.h"

#include <cstdint>

#include "markers.h"

namespace {

constexpr const char* HEADER = HEADER_LINE;
constexpr const char* RULE = RULE_MARKER;
constexpr const char* EXPANSION = EXPANSION_MARKER;
constexpr const char* JOIN = JOIN_MARKER;
constexpr const char* START = START_SYMBOL;
constexpr char RULE_WORD[] = "\x8B\x4B\x91\xA5";   // 規則, the stem of every other name
// Hiragana 0x82 0x9F .. 0x82 0xF1 make the plain text.
constexpr unsigned HIRAGANA_FIRST = 0x9F;
constexpr unsigned HIRAGANA_COUNT = 0x53;
constexpr int TEXT_CHARACTERS = 22;        // 44 bytes: 10 MB for 4096 x 64
constexpr int EXPANSION_EVERY = 4;         // one alternative in this many expands

// A small private generator, so the grammar never touches the program's
// random source.
class Dice {
 public:
  // Gives 0 to n - 1, so n must not be 0. The low 8 bits are dropped because they repeat with
  // short periods in a generator modulo 2^32.
  unsigned roll(unsigned n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_ = 2024;
};

std::string ruleName(int index) {
  return index == 0 ? std::string(START) : RULE_WORD + std::to_string(index);
}

void addExpansion(std::string& out, Dice& dice, int after, int rules) {
  // Needs a rule after this one, or roll would divide by 0. With 10 rules and after 3, later is 6
  // and the names drawn are those of rules 4 to 9.
  unsigned later = static_cast<unsigned>(rules - after - 1);
  out += EXPANSION;
  out += ruleName(after + 1 + static_cast<int>(dice.roll(later)));
  out += JOIN;
  out += ruleName(after + 1 + static_cast<int>(dice.roll(later)));
  out += '\n';
}

void addText(std::string& out, Dice& dice) {
  for (int i = 0; i < TEXT_CHARACTERS; ++i) {
    out += '\x82';
    out += static_cast<char>(HIRAGANA_FIRST + dice.roll(HIRAGANA_COUNT));
  }
  out += '\n';
}

}  // namespace

std::string syntheticGrammar(int rules, int alternatives) {
  Dice dice;
  std::string out = HEADER;
  out += "\x81\x47 synthetic grammar\n";   // a comment line
  for (int rule = 0; rule < rules; ++rule) {
    out += RULE + ruleName(rule) + '\n';
    bool hasLater = rule + 1 < rules;
    for (int alt = 0; alt < alternatives; ++alt) {
      // Rule 0 expands in every alternative, a middle rule at 0, 4, 8 and so on (16 of 64), the
      // last rule never.
      bool expands = hasLater && (rule == 0 || alt % EXPANSION_EVERY == 0);
      if (expands)
        addExpansion(out, dice, rule, rules);
      else
        addText(out, dice);
    }
  }
  return out;
}

std::string shortGrammar(int rules, int alternatives, bool named) {
  constexpr int SHORT_CHARACTERS = 4;   // 8 bytes and the line end: 151 MB for 4096 x 4096
  Dice dice;
  std::string out = HEADER;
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
  std::string out = HEADER;
  out += RULE + ruleName(0) + '\n';
  // The sole alternative names its own rule again, so nothing in the text ends the recursion.
  out += EXPANSION + ruleName(1) + JOIN + ruleName(0) + '\n';
  out += RULE + ruleName(1) + '\n';
  out += "\x82\xE7\n";   // ら
  return out;
}

std::string bushyGrammar() {
  std::string out = HEADER;
  out += RULE + ruleName(0) + '\n';
  out += "\x82\xE7\n";   // ら
  // Two of three alternatives call the rule twice: drawn evenly, each call makes 4/3 more on
  // average, so phrases tend to keep growing.
  for (int i = 0; i < 2; ++i) out += EXPANSION + ruleName(0) + JOIN + ruleName(0) + '\n';
  return out;
}
