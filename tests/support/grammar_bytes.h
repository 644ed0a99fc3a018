// Grammar data files in memory, for the tests and the benchmarks: their
// bytes built from lines, with the header line and the markers the loader
// itself uses; the grammar the loader makes of them; and what its store
// then holds.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "grammar/markers.h"
#include "grammar/natterix.h"

// The markers as strings, so that lines are built by concatenation, and
// the header line without its line end, for files that vary how it ends.
namespace marker {
inline const std::string HEADER(HEADER_TEXT);
inline const std::string COMMENT = COMMENT_MARKER;
inline const std::string RULE = RULE_MARKER;
inline const std::string EXPANSION = EXPANSION_MARKER;
inline const std::string JOIN = JOIN_MARKER;
}   // namespace marker

// The header line, then each line (bytes as the file holds them) ended by a
// line feed.
std::string grammarFile(std::initializer_list<std::string> lines);
std::string grammarFile(const std::vector<std::string>& lines);

// The lines of a chain that nests depth levels below the start rule, with
// no cycle: the start rule names R1, each Ri names R(i+1), and R(depth) is
// the plain text "end".
std::vector<std::string> nestingChain(int depth);

struct GrammarDeleter {
  void operator()(Natterix* grammar) const;
};
// A grammar on the program's heap, released as the program releases it.
using GrammarPtr = std::unique_ptr<Natterix, GrammarDeleter>;

// The grammar that the loader makes of the bytes of a data file; a failed
// load shows in its error, as with a file. The observer, if any, stays the
// caller's and is told of every piece.
GrammarPtr loadGrammar(const std::string& file, const LoadObserver* observer = nullptr);

// What a grammar's store holds: its rules in index order, each with its
// alternatives in the order stored.
struct StoredRule {
  std::string name;
  std::vector<std::string> items;
  bool operator==(const StoredRule&) const = default;
};
using StoreContents = std::vector<StoredRule>;

StoreContents storeOf(const Natterix& grammar);
