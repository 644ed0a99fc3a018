// The phrase grammar: named rules read from a data file, and the random
// phrases they make.
//
// Words used throughout:
// - rule (a `Kou`): a name (a rule header line, "＠name") and the list of
//   its alternatives;
// - alternative (item): one line under a rule header, stored as the rule's
//   own copy; one of them is picked at random each time the rule is used;
// - expansion: an alternative that begins with the expansion marker "＝";
//   the rest of it is cut at each join marker "＋" into pieces;
// - piece: the name of a rule whose phrase takes its place (a piece that
//   names no rule adds nothing);
// - phrase: what compose makes from the start symbol "文" (or generate
//   from any rule): the text of the alternatives picked, pieces replaced
//   by their phrases, cut at LINE_SIZE - 1 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "grammar/grammar_error.h"
#include "grammar/grammar_limits.h"
#include "grammar/kou.h"

class TextReader;

// What the loader did with one piece of the data file, told to an optional
// observer so that tools can check a grammar against the real loader; the
// program itself loads without one.
enum class PieceKind : std::uint8_t { Header, Comment, Empty, RuleHeader, Alternative };

struct LoadedPiece {
  PieceKind kind;
  // The piece's size bytes, its line end not counted; lent for the call
  // only. Read as a string (to its first NUL) it is what the loader used.
  const char* text;
  std::size_t size;
  long line;        // line of the file where the piece begins, from 1
  bool endsLine;    // the piece ended with its line's line feed
  bool continued;   // the piece goes on with a line cut after LINE_SIZE - 1 bytes
  bool holdsNul;
  // RuleHeader and Alternative: the rule that the current rule name names,
  // or -1 when there is none.
  std::int16_t rule;
  // Header: accepted. RuleHeader: this piece created the rule.
  // Alternative: added to the rule.
  bool stored;
};

// Called once for every piece that load reads, in file order; context is
// the observer's own.
struct LoadObserver {
  void (*seen)(void* context, const LoadedPiece& piece);
  void* context;
};

// What one step of generation made, told to an optional observer so that
// tools can show where each part of a phrase came from; the program itself
// generates without one. Steps are told as they end, innermost first.
struct GenerationStep {
  const char* name;     // the rule name asked for (a piece of an expansion); lent for the call
  std::int16_t rule;    // the rule it names, or -1 when there is none
  const char* chosen;   // the alternative picked (the rule's own text), or null
  bool bounded;         // refused by a bound of generation before any lookup
  int depth;            // 1 for the call of generate itself, 2 for its pieces, ...
  // The bytes the step added: offsets into the caller's buffer.
  std::size_t begin, end;
};

struct GenerationObserver {
  void (*done)(void* context, const GenerationStep& step);
  void* context;
};

class Natterix : public Error {
 public:
  // Loads the data file fileName (relative to the current directory), then
  // seeds the random source from the clock. Always yields an object; a failed
  // load shows only in error.
  explicit Natterix(const char* fileName);
  // The same from an open source, for tools and tests that hold the data in
  // memory; the source and the observer (if any) stay the caller's.
  explicit Natterix(TextReader& source, const LoadObserver* observer = nullptr);
  // Destroys every rule in index order, then the array.
  ~Natterix();
  Natterix(const Natterix&) = delete;
  Natterix& operator=(const Natterix&) = delete;

  // Reads a data file into the (empty) store: 1 on success; 0 and error set
  // when the file cannot be opened or does not begin with the header line.
  std::int16_t load(const char* fileName);
  // An observer, if given, is told of every piece read.
  std::int16_t load(TextReader& source, const LoadObserver* observer = nullptr);

  // Index of the first rule named exactly name, or -1.
  std::int16_t find(const char* name) const;
  // The same for the length bytes at name, which need no terminator (a
  // piece read where it stands in its alternative).
  std::int16_t find(const char* name, std::size_t length) const;
  // Appends a rule named by at most NAME_LEN bytes of name; no duplicate
  // test. 1 when added, 0 when refused (MAX_RULES, or no room to grow).
  std::int16_t addRule(const char* name);
  // Adds a copy of text to the rule name: 0 when there is none or it
  // refuses, else 1.
  std::int16_t addItem(const char* name, const char* text);

  // Writes the phrase of the rule name at out, the start of a caller's
  // buffer of LINE_SIZE bytes, and returns out; returns null when the rule
  // does not exist or has no alternatives. out always holds a terminated
  // string afterwards (the empty string with null). Takes no heap and
  // little stack: a piece is looked up where it stands in its alternative,
  // without a copy. An observer, if given (and the caller's), is told of
  // every step.
  char* generate(const char* name, char* out, const GenerationObserver* observer = nullptr);
  // generate of the start symbol.
  char* compose(char* out);

  std::int16_t ruleCount = 0;
  Kou** rules = nullptr;

 private:
  struct Expansion;
  template <bool told>
  char* expand(Expansion& state, const char* name, std::size_t length, char* out);
  char* tell(const Expansion& state, GenerationStep step, std::size_t nameLength, const char* out, char* result) const;

  // Index from a rule name to the first rule of that name, so that find
  // needs no walk over the rules: open addressing over a hash of the name,
  // at most half full. A slot holds a rule index plus one; 0 is empty.
  // Fixed in size, so that adding a rule adds no way to fail.
  static constexpr int NAME_INDEX_SLOTS = 2 * MAX_RULES;
  std::int16_t nameIndex_[NAME_INDEX_SLOTS] = {};
  // The slot that holds the name of length bytes at name, else the empty
  // slot where it would go; -1 for a name longer than NAME_LEN bytes, which
  // no rule has.
  int nameSlot(const char* name, std::size_t length) const;
};
