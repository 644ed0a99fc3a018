// bench_grammar RULES ALTERNATIVES [short|named]: writes a generated
// grammar to standard output, for the whole-process comparison scripts:
// the mixed grammar of syntheticGrammar, or a shortGrammar.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grammar/grammar_limits.h"
#include "tests/support/synthetic_grammar.h"

namespace {

// A count from 1 to limit, or 0 when arg is not one.
int countArgument(const char* arg, int limit) {
  char* end = nullptr;
  long value = std::strtol(arg, &end, 10);
  if (end == arg || *end != '\0' || value < 1 || value > limit) return 0;
  return static_cast<int>(value);
}

}   // namespace

int main(int argc, char** argv) {
  bool counted = argc == 3 || argc == 4;
  int rules = counted ? countArgument(argv[1], MAX_RULES) : 0;
  int alternatives = counted ? countArgument(argv[2], MAX_ITEMS) : 0;
  std::string form = argc == 4 ? argv[3] : "";
  if (rules == 0 || alternatives == 0 || (argc == 4 && form != "short" && form != "named")) {
    std::fprintf(stderr,
                 "usage: bench_grammar RULES ALTERNATIVES [short|named] (1 to %d rules, 1 to %d alternatives)\n",
                 MAX_RULES, MAX_ITEMS);
    return 2;
  }
  std::string text =
      form.empty() ? syntheticGrammar(rules, alternatives) : shortGrammar(rules, alternatives, form == "named");
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
