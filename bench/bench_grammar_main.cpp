// bench_grammar RULES ALTERNATIVES: writes a generated grammar to standard
// output, for the whole-process comparison script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grammar_limits.h"
#include "synthetic_grammar.h"

namespace {

// A count from 1 to limit, or 0 when arg is not one.
int countArgument(const char* arg, int limit) {
  char* end = nullptr;
  long value = std::strtol(arg, &end, 10);
  if (end == arg || *end != '\0' || value < 1 || value > limit) return 0;
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  int rules = argc == 3 ? countArgument(argv[1], MAX_RULES) : 0;
  int alternatives = argc == 3 ? countArgument(argv[2], MAX_ITEMS) : 0;
  if (rules == 0 || alternatives == 0) {
    std::fprintf(stderr, "usage: bench_grammar RULES ALTERNATIVES (1 to %d rules, 1 to %d alternatives)\n",
                 MAX_RULES, MAX_ITEMS);
    return 2;
  }
  std::string text = syntheticGrammar(rules, alternatives);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
