/*
 * Builds data files in memory, has the loader read them, and copies the resulting store into
 * standard containers that can be compared by value and outlive the grammar.
 */
#include "tests/support/grammar_bytes.h"

#include "platform/heap.h"
#include "platform/text_reader.h"

namespace {

template <typename Lines>
std::string joinedUnderHeader(const Lines& lines) {
  std::string file = HEADER_LINE;
  for (const std::string& line : lines) file += line + "\n";
  return file;
}

}   // namespace

std::string grammarFile(std::initializer_list<std::string> lines) { return joinedUnderHeader(lines); }
std::string grammarFile(const std::vector<std::string>& lines) { return joinedUnderHeader(lines); }

std::vector<std::string> nestingChain(int depth) {
  const auto rule = [](int i) { return "R" + std::to_string(i); };
  // Depth 2 gives six lines: the start rule naming R1, R1 naming R2, and R2 holding "end". Depth
  // must be at least 1, or R1 is named without being defined.
  std::vector<std::string> lines{marker::RULE + START_SYMBOL, marker::EXPANSION + rule(1)};
  for (int i = 1; i <= depth; ++i) {
    lines.push_back(marker::RULE + rule(i));
    lines.push_back(i < depth ? marker::EXPANSION + rule(i + 1) : "end");
  }
  return lines;
}

// The counterpart of heapCreate in loadGrammar; a plain delete would not match that allocation.
void GrammarDeleter::operator()(Natterix* grammar) const { heapDestroy(grammar); }

GrammarPtr loadGrammar(const std::string& file, const LoadObserver* observer) {
  TextReader source(file.data(), file.size());
  return GrammarPtr(heapCreate<Natterix>(source, observer));
}

StoreContents storeOf(const Natterix& grammar) {
  StoreContents store;
  for (int r = 0; r < grammar.ruleCount; ++r) {
    const Kou& rule = *grammar.rules[r];
    StoredRule stored{rule.getName(), {}};
    for (int i = 0; i < rule.count; ++i) stored.items.emplace_back(rule.items[i]);
    store.push_back(stored);
  }
  return store;
}
