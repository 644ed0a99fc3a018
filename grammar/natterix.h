// The phrase grammar: named rules read from a data file, and the random
// phrases they make.
#pragma once

#include <cstdint>

#include "grammar_error.h"
#include "kou.h"
#include "grammar_limits.h"

class TextReader;

class Natterix : public Error {
 public:
  // Loads the data file fileName (relative to the current directory), then
  // seeds the random source from the clock. Always yields an object; a failed
  // load shows only in error.
  explicit Natterix(const char* fileName);
  // The same from an open source, for tools and tests that hold the data in
  // memory; the source stays the caller's.
  explicit Natterix(TextReader& source);
  // Destroys every rule in index order, then the array.
  ~Natterix();
  Natterix(const Natterix&) = delete;
  Natterix& operator=(const Natterix&) = delete;

  // Reads a data file into the (empty) store: 1 on success; 0 and error set
  // when the file cannot be opened or does not begin with the header line.
  std::int16_t load(const char* fileName);
  std::int16_t load(TextReader& source);

  // Index of the first rule named exactly name, or -1.
  std::int16_t find(const char* name) const;
  // Appends a rule named by at most NAME_LEN bytes of name; no duplicate
  // test. 1 when added, 0 when refused (MAX_RULES, or no room to grow).
  std::int16_t addRule(const char* name);
  // Adds a copy of text to the rule name: 0 when there is none or it
  // refuses, else 1.
  std::int16_t addItem(const char* name, const char* text);

  // Writes the phrase of the rule name at out, the start of a caller's
  // buffer of LINE_SIZE bytes, and returns out; returns null when the rule
  // does not exist or has no alternatives. out always holds a terminated
  // string afterwards (the empty string with null).
  char* generate(const char* name, char* out);
  // generate of the start symbol.
  char* compose(char* out);

  std::int16_t ruleCount = 0;
  Kou** rules = nullptr;

 private:
  struct Expansion;
  char* expand(Expansion& state, const char* name, char* out);
};
