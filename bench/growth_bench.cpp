// What the store pays for pointer arrays that grow by exactly one slot per
// addition. Both variants make the allocations of a load in its order (the
// rules array, one object per rule, each rule's array and a copy of every
// alternative) and release them all; they differ only in how the arrays
// grow: one slot at a time, or sized once. The difference is the price of
// growing by one.
#include <benchmark/benchmark.h>

#include <cstring>

#include "grammar/grammar_limits.h"
#include "grammar/kou.h"
#include "platform/heap.h"

namespace {

constexpr std::size_t COPY_BYTES = 45;   // a plain alternative of the 10 MB grammar

// Takes the room of one Kou and holds its array of alternatives.
struct RuleStandIn {
  char** items;
  unsigned char rest[sizeof(Kou) - sizeof(char**)];
};

char* copyOfAlternative() {
  char* copy = static_cast<char*>(heapAllocate(COPY_BYTES));
  std::memset(copy, 'x', COPY_BYTES);
  return copy;
}

RuleStandIn* newRule() { return static_cast<RuleStandIn*>(heapAllocate(sizeof(RuleStandIn))); }

void release(RuleStandIn** rules, int ruleCount, int alternatives) {
  for (int rule = 0; rule < ruleCount; ++rule) {
    for (int i = 0; i < alternatives; ++i) heapRelease(rules[rule]->items[i]);
    heapRelease(rules[rule]->items);
    heapRelease(rules[rule]);
  }
  heapRelease(rules);
}

// Grows an array of count slots by one; counts a move when the block could
// not grow where it was.
template <typename T>
T* growByOne(T* block, int count, long& moves) {
  void* grown = heapResize(block, (static_cast<std::size_t>(count) + 1) * sizeof(T));
  if (grown != block && block != nullptr) ++moves;
  return static_cast<T*>(grown);
}

void BM_GrowByOne(benchmark::State& state) {
  int ruleCount = static_cast<int>(state.range(0));
  int alternatives = static_cast<int>(state.range(1));
  long moves = 0;
  for (auto _ : state) {
    RuleStandIn** rules = nullptr;
    for (int rule = 0; rule < ruleCount; ++rule) {
      rules = growByOne(rules, rule, moves);
      RuleStandIn* created = rules[rule] = newRule();
      created->items = nullptr;
      for (int count = 0; count < alternatives; ++count) {
        created->items = growByOne(created->items, count, moves);
        created->items[count] = copyOfAlternative();
      }
    }
    release(rules, ruleCount, alternatives);
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}

void BM_GrowOnce(benchmark::State& state) {
  auto ruleCount = static_cast<std::size_t>(state.range(0));
  auto alternatives = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    auto rules = static_cast<RuleStandIn**>(heapAllocate(ruleCount * sizeof(RuleStandIn*)));
    for (std::size_t rule = 0; rule < ruleCount; ++rule) {
      RuleStandIn* created = rules[rule] = newRule();
      created->items = static_cast<char**>(heapAllocate(alternatives * sizeof(char*)));
      for (std::size_t count = 0; count < alternatives; ++count) created->items[count] = copyOfAlternative();
    }
    release(rules, static_cast<int>(ruleCount), static_cast<int>(alternatives));
  }
}

#define GROWTH_CASES(bench)         \
  BENCHMARK(bench)                  \
      ->ArgNames({"rules", "alts"}) \
      ->Args({MAX_RULES, 64})       \
      ->Args({1, MAX_ITEMS})        \
      ->Args({MAX_RULES, 1})        \
      ->Unit(benchmark::kMillisecond)

GROWTH_CASES(BM_GrowByOne);
GROWTH_CASES(BM_GrowOnce);

}   // namespace
