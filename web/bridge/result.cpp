#include "web/bridge/result.h"

#include <emscripten.h>

#include <cstddef>
#include <optional>
#include <utility>

#include "tools/link/link_fragment.h"

namespace {

// The result of the last call: a view of owned, or of a block of its own.
std::string owned;
std::string_view result;

// The grammar file, from webGrammarPlace until a call takes it.
std::string grammarFile;

}   // namespace

void setResult(std::string text) {
  owned = std::move(text);
  result = owned;
}

void setResultView(std::string_view view) {
  std::string().swap(owned);
  result = view;
}

GrammarText takePlacedGrammar() {
  GrammarText text = toCp932(std::move(grammarFile), std::nullopt);
  std::string().swap(grammarFile);
  return text;
}

std::string takePlacedFile() {
  std::string file = std::move(grammarFile);
  std::string().swap(grammarFile);
  return file;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* webResultData() { return result.data(); }

EMSCRIPTEN_KEEPALIVE int webResultSize() { return static_cast<int>(result.size()); }

EMSCRIPTEN_KEEPALIVE void webResultRelease() {
  result = {};
  std::string().swap(owned);
}

// Room for a grammar file of size bytes, for the script to fill before the
// call that takes it; it stays the bridge's. Null for a file larger than
// the page takes (LARGEST_LINKED_GRAMMAR, tools/link/link_fragment.h,
// which leaves the memory to hold it twice while it is converted).
EMSCRIPTEN_KEEPALIVE char* webGrammarPlace(int size) {
  if (size < 0 || static_cast<std::size_t>(size) > LARGEST_LINKED_GRAMMAR) return nullptr;
  grammarFile.assign(static_cast<std::size_t>(size), '\0');
  return grammarFile.data();
}
}
