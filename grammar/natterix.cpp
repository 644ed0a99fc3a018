// The grammar store: construction, lookup and additions.
#include "grammar/natterix.h"

#include "grammar/random.h"
#include "platform/heap.h"
#include "strutil/su.h"

namespace {

constexpr std::uint32_t FNV_OFFSET = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// FNV-1a over the bytes of name, at most NAME_LEN of them; false when name
// is longer than that.
bool hashName(const char* name, std::uint32_t& hash) {
  hash = FNV_OFFSET;
  for (su_size i = 0; name[i] != '\0'; ++i) {
    if (i == NAME_LEN) return false;
    hash = (hash ^ static_cast<unsigned char>(name[i])) * FNV_PRIME;
  }
  // FNV's low bits, which pick the slot, take in the high ones too.
  hash ^= hash >> 16;
  return true;
}

// Byte-for-byte equality, what su_cmp returning 0 means, without the
// general walk: this runs for every lookup.
bool sameName(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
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

int Natterix::nameSlot(const char* name) const {
  static_assert((NAME_INDEX_SLOTS & (NAME_INDEX_SLOTS - 1)) == 0 && NAME_INDEX_SLOTS > MAX_RULES,
                "a power of two, never full");
  std::uint32_t hash;
  if (!hashName(name, hash)) return -1;
  constexpr std::uint32_t mask = NAME_INDEX_SLOTS - 1;
  for (std::uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
    int entry = nameIndex_[slot];
    if (entry == 0 || sameName(rules[entry - 1]->getName(), name)) return static_cast<int>(slot);
  }
}

// The index answers as the walk over the rules in index order would: the
// first rule whose name equals name.
std::int16_t Natterix::find(const char* name) const {
  int slot = nameSlot(name);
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
  int slot = nameSlot(rule->getName());
  if (nameIndex_[slot] == 0) nameIndex_[slot] = ruleCount;
  return 1;
}

std::int16_t Natterix::addItem(const char* name, const char* text) {
  std::int16_t index = find(name);
  if (index < 0) return 0;
  return rules[index]->add(text);
}
