// The loader on arbitrary bytes as the data file, read through the same
// text layer as the real file. Beyond what the sanitizers catch, the store
// must hold exactly what the plain model of the data file holds, and find
// must answer every rule's name with that rule.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/reference_grammar.h"
#include "grammar/natterix.h"
#include "platform/heap.h"
#include "platform/text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  TextReader source(bytes, size);
  Natterix* grammar = heapCreate<Natterix>(source);
  FUZZ_CHECK(sameStore(*grammar, referenceLoad(bytes, size)));
  for (std::int16_t r = 0; r < grammar->ruleCount; ++r) FUZZ_CHECK(grammar->find(grammar->rules[r]->getName()) == r);
  heapDestroy(grammar);
  return 0;
}
