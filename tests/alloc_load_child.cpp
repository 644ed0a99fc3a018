// Helper of the allocation-failure sweep: loads Natterix.dat from the current
// directory with the n-th allocation or resize of the load made to fail, then
// prints what the store holds and releases it.
//
// Usage: alloc_load_child N   (N = 0: nothing fails)
// Standard output: PENDING_LINE (written before the load and still in the
// buffer while it runs), then "injected" when the n-th allocation was
// reached and failed, else "clean", then "error E", and one
// "rule NAME" line per rule, each followed by one "item TEXT" line per
// alternative. An allocation that ends the run leaves only PENDING_LINE.
#include "tests/alloc_load_child.h"

#include <cstdio>
#include <cstdlib>

#include "grammar/natterix.h"
#include "platform/heap.h"

namespace {

constexpr char DATA_FILE[] = "Natterix.dat";
// Large enough that nothing is flushed before the load ends.
constexpr std::size_t OUTPUT_BUFFER = 64 * 1024;
char outputBuffer[OUTPUT_BUFFER];

void printStore(const Natterix& grammar) {
  std::printf("error %d\n", grammar.error);
  for (std::int16_t r = 0; r < grammar.ruleCount; ++r) {
    const Kou& rule = *grammar.rules[r];
    std::printf("rule %s\n", rule.getName());
    for (std::int16_t i = 0; i < rule.count; ++i) std::printf("item %s\n", rule.items[i]);
  }
}

}   // namespace

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  std::fputs(PENDING_LINE, stdout);

  long failingAllocation = std::atol(argv[1]);
  heapFailAfter(failingAllocation);
  Natterix* grammar = heapCreate<Natterix>(DATA_FILE);
  bool injected = failingAllocation > 0 && !heapFailurePending();
  heapFailAfter(0);

  std::puts(injected ? "injected" : "clean");
  printStore(*grammar);
  heapDestroy(grammar);
  return EXIT_SUCCESS;
}
