// The grammar store: construction, lookup and additions.
#include "grammar/natterix.h"

#include "grammar/random.h"
#include "platform/heap.h"
#include "strutil/su.h"

namespace {

constexpr std::uint32_t FNV_OFFSET = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// FNV-1a over the length bytes at name.
std::uint32_t hashName(const char* name, std::size_t length) {
  std::uint32_t hash = FNV_OFFSET;
  for (std::size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * FNV_PRIME;
  // FNV's low bits, which pick the slot, take in the high ones too.
  return hash ^ hash >> 16;
}

// A stored name against the length bytes at name, what su_cmp returning 0
// means for a terminated name, without the general walk: this runs for
// every lookup.
bool sameName(const char* stored, const char* name, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (stored[i] != name[i]) return false;
  return stored[length] == '\0';
}

// The bytes of name before its terminator, counted to at most NAME_LEN + 1:
// a longer name is no rule's either way.
std::size_t lookupLength(const char* name) {
  std::size_t length = 0;
  while (length <= NAME_LEN && name[length] != '\0') ++length;
  return length;
}

}   // namespace

Natterix::Natterix(const char* fileName) {
  load(fileName);
  seedRandom(clockSeed());
}

Natterix::Natterix(TextReader& source, const LoadObserver* observer) {
  load(source, observer);
  seedRandom(clockSeed());
}

Natterix::~Natterix() {
  for (std::int16_t i = 0; i < ruleCount; ++i) heapDestroy(rules[i]);
  heapRelease(rules);
}

int Natterix::nameSlot(const char* name, std::size_t length) const {
  static_assert((NAME_INDEX_SLOTS & (NAME_INDEX_SLOTS - 1)) == 0 && NAME_INDEX_SLOTS > MAX_RULES,
                "a power of two, never full");
  if (length > NAME_LEN) return -1;
  constexpr std::uint32_t mask = NAME_INDEX_SLOTS - 1;
  for (std::uint32_t slot = hashName(name, length) & mask;; slot = (slot + 1) & mask) {
    int entry = nameIndex_[slot];
    if (entry == 0 || sameName(rules[entry - 1]->getName(), name, length)) return static_cast<int>(slot);
  }
}

// The index answers as the walk over the rules in index order would: the
// first rule whose name equals name.
std::int16_t Natterix::find(const char* name) const { return find(name, lookupLength(name)); }

std::int16_t Natterix::find(const char* name, std::size_t length) const {
  int slot = nameSlot(name, length);
  if (slot < 0) return -1;
  return static_cast<std::int16_t>(nameIndex_[slot] - 1);
}

std::int16_t Natterix::addRule(const char* name) {
  if (ruleCount == MAX_RULES) return 0;
  void* grown = heapResize(rules, (static_cast<std::size_t>(ruleCount) + 1) * sizeof(Kou*));
  if (grown == nullptr) return 0;
  rules = static_cast<Kou**>(grown);
  Kou* rule = heapCreate<Kou>(name);
  rules[ruleCount++] = rule;
  // A second rule of the same name stays out of the index: find keeps
  // answering with the first.
  int slot = nameSlot(rule->getName(), su_len(rule->getName()));
  if (nameIndex_[slot] == 0) nameIndex_[slot] = ruleCount;
  return 1;
}

std::int16_t Natterix::addItem(const char* name, const char* text) {
  std::int16_t index = find(name);
  if (index < 0) return 0;
  return rules[index]->add(text);
}
