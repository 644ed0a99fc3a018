/*
 * Works out the set of phrases a rule can make by calling itself for each piece of an expansion. A
 * rule that refers back to itself would recurse without end.
 */
#include "tests/support/phrase_set.h"

#include "grammar/markers.h"

namespace {

const std::string EXPANSION = EXPANSION_MARKER;
const std::string JOIN = JOIN_MARKER;

}   // namespace

std::set<std::string> everyPhrase(const Natterix& grammar, const std::string& name) {
  int rule = grammar.find(name.c_str());
  // The set holds one empty phrase, not none: followedBy with an empty set would wipe out the
  // whole expansion.
  if (rule < 0 || grammar.rules[rule]->count == 0) return {""};
  std::set<std::string> phrases;
  const Kou& kou = *grammar.rules[rule];
  for (int i = 0; i < kou.count; ++i) {
    std::string item = kou.items[i];
    if (item.rfind(EXPANSION, 0) != 0) {
      phrases.insert(item);
      continue;
    }
    std::set<std::string> made{""};
    std::string rest = item.substr(EXPANSION.size());
    for (std::size_t at = 0;;) {
      std::size_t join = rest.find(JOIN, at);
      // With pieces that make {a, b} and {c}, made goes from {""} to {a, b} to {ac, bc}. For the
      // last piece join is npos, and substr stops at the end of rest.
      made = followedBy(made, everyPhrase(grammar, rest.substr(at, join - at)));
      if (join == std::string::npos) break;
      at = join + JOIN.size();
    }
    phrases.insert(made.begin(), made.end());
  }
  return phrases;
}

std::set<std::string> followedBy(const std::set<std::string>& heads, const std::set<std::string>& tails) {
  std::set<std::string> out;
  for (const std::string& head : heads)
    for (const std::string& tail : tails) out.insert(head + tail);
  return out;
}
