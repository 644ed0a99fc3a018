// What the readers of other formats make and the writer turns into a
// Natterix source: rules of alternatives, each a sequence of literal text
// and symbols, with the findings found on the way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/import/grammar_import.h"

struct ImportPiece {
  bool symbol;        // a symbol's name as the input spells it, else literal text
  std::string text;   // UTF-8
};

struct ImportAlternative {
  std::vector<ImportPiece> pieces;
  long line, column;
};

struct ImportRule {
  // The input's name; a rule the reader made itself (an inline choice)
  // has a name beginning with MADE_RULE, which no input name can hold.
  std::string name;
  long line, column;
  std::vector<ImportAlternative> alternatives;
  std::vector<std::string> comments;   // the input's comments before it, UTF-8
};

inline constexpr char MADE_RULE = '\x01';

struct ImportModel {
  std::vector<ImportRule> rules;
  std::string start;   // the name of the rule that becomes the start symbol; empty: none
  std::vector<ImportFinding> findings;
  void add(long line, long column, FindingKind kind, std::string message) {
    findings.push_back({line, column, kind, std::move(message)});
  }
};

// text in double quotes for a finding: control characters as \n, \t or
// \xNN, cut after 48 characters.
std::string quotedInput(std::string_view text);

// The source for model, read from the file fileName in the format
// formatName ("Tracery", "lists"); adds the findings of writing it (names,
// text, characters, lengths) to model's, then lists them all in the
// source's opening comment.
std::string writeNatterix(ImportModel& model, std::string_view fileName, const char* formatName);

ImportModel readTracery(std::string_view json);
ImportModel readLists(std::string_view text);
