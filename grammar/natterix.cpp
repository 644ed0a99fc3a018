// The grammar store: construction, lookup and additions.
#include "natterix.h"

#include <ctime>

#include "heap.h"
#include "random.h"
#include "su.h"

namespace {

void seedFromClock() {
  seedRandom(static_cast<std::uint32_t>(std::time(nullptr)) & 0xFFFFu);
}

}  // namespace

Natterix::Natterix(const char* fileName) {
  load(fileName);
  seedFromClock();
}

Natterix::Natterix(TextReader& source) {
  load(source);
  seedFromClock();
}

Natterix::~Natterix() {
  for (std::int16_t i = 0; i < ruleCount; ++i) heapDestroy(rules[i]);
  heapRelease(rules);
}

std::int16_t Natterix::find(const char* name) const {
  for (std::int16_t i = 0; i < ruleCount; ++i)
    if (su_cmp(rules[i]->name, name) == 0) return i;
  return -1;
}

std::int16_t Natterix::addRule(const char* name) {
  if (ruleCount == MAX_RULES) return 0;
  void* grown = heapResize(rules, (static_cast<std::size_t>(ruleCount) + 1) * sizeof(Kou*));
  if (grown == nullptr) return 0;
  rules = static_cast<Kou**>(grown);
  rules[ruleCount++] = heapCreate<Kou>(name);
  return 1;
}

std::int16_t Natterix::addItem(const char* name, const char* text) {
  std::int16_t index = find(name);
  if (index < 0) return 0;
  return rules[index]->add(text);
}
