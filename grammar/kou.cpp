/*
 * Keeps a rule's alternatives as separate heap copies behind a pointer array that grows by one
 * slot per addition.
 */
#include "grammar/kou.h"

#include "grammar/random.h"
#include "platform/heap.h"
#include "strutil/su.h"

Kou::Kou(const char* ruleName) { su_ncpy(name, ruleName, NAME_LEN); }

Kou::~Kou() {
  for (std::int16_t i = 0; i < count; ++i) heapRelease(items[i]);
  heapRelease(items);
}

std::int16_t Kou::add(const char* text) {
  if (count == MAX_ITEMS) return 0;
  void* grown = heapResize(items, (static_cast<std::size_t>(count) + 1) * sizeof(char*));
  if (grown == nullptr) return 0;
  // Stored at once, since the resize may have moved the array and released the old block.
  items = static_cast<char**>(grown);
  char* copy = static_cast<char*>(heapAllocate(su_len(text) + 1u));
  items[count++] = su_cpy(copy, text);
  return 1;
}

const char* Kou::pick() const {
  if (count == 0) return nullptr;
  return items[randomBelow(count)];
}
