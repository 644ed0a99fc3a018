// The loaded store seen as the generator walks it: for every alternative,
// the pieces its expansion is cut into and the rule each piece reaches.
//
// Sized for the largest grammars: nothing of the store is copied. A piece
// is six bytes, an alternative four; texts and names are read from the
// store, lines from the loaded grammar. The model refers to the
// LoadedGrammar it was made from, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/analysis/loaded_grammar.h"

struct ModelPiece {
  std::uint16_t offset;   // where the piece begins in the alternative's text
  std::uint16_t size;     // its bytes: a rule name, matched exactly
  std::int16_t rule;      // the rule it names, or -1
};
static_assert(sizeof(ModelPiece) == 6, "a large grammar's model holds millions of pieces");

// One alternative, as a view into the store and the model.
struct ModelAlternative {
  const char* text;   // the stored alternative
  long line;
  std::span<const ModelPiece> pieces;   // empty for plain text

  // True when it begins with the expansion marker: then it has a piece at
  // least (an empty one when nothing follows the marker).
  bool expansion() const { return !pieces.empty(); }
  std::string_view name(const ModelPiece& piece) const { return {text + piece.offset, piece.size}; }
  // Where the join marker that ends piece i begins (i below the last).
  std::size_t joinAfter(std::size_t i) const;
};

class ExpansionModel {
 public:
  explicit ExpansionModel(const LoadedGrammar& loaded);

  int ruleCount() const { return static_cast<int>(ruleBase_.size()) - 1; }
  const char* name(int rule) const { return grammar_.rules[rule]->getName(); }
  // Line of the header that created the rule.
  long line(int rule) const { return loaded_.ruleLine(rule); }
  int alternativeCount(int rule) const { return grammar_.rules[rule]->count; }
  ModelAlternative alternative(int rule, int index) const;
  // Every piece of every alternative of the rule, in order.
  std::span<const ModelPiece> pieces(int rule) const;
  // The start symbol's rule, or -1.
  int start() const { return start_; }

  // The alternatives of a rule, for range-for.
  class Alternatives {
   public:
    struct Iterator {
      const ExpansionModel* model;
      int rule, index;
      ModelAlternative operator*() const { return model->alternative(rule, index); }
      Iterator& operator++() { return ++index, *this; }
      bool operator!=(const Iterator& other) const { return index != other.index; }
    };
    Iterator begin() const { return {model_, rule_, 0}; }
    Iterator end() const { return {model_, rule_, model_->alternativeCount(rule_)}; }
    Alternatives(const ExpansionModel* model, int rule) : model_(model), rule_(rule) {}

   private:
    const ExpansionModel* model_;
    int rule_;
  };
  Alternatives alternatives(int rule) const { return {this, rule}; }

 private:
  // The rules named so far, by the name spelt, as the store's find
  // answers: a large grammar names the same few thousand rules millions of
  // times, and the store's rules lie far apart in memory, so asking it each
  // time costs a cache miss a piece. Filled while the model is made.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  using NameMemo = std::unordered_map<std::string, std::int16_t, NameHash, std::equal_to<>>;
  std::int16_t ruleNamed(NameMemo& memo, std::string_view name) const;
  void cutPieces(const char* text, NameMemo& memo);

  const LoadedGrammar& loaded_;
  const Natterix& grammar_;
  int start_;
  // pieces_[ruleBase_[r] + pieceStart_[alternativeBase_[r] + i]] is the first
  // piece of alternative i of rule r; one entry more than rules (and
  // alternatives) each, so that the next entry ends the range.
  std::vector<std::size_t> ruleBase_;
  std::vector<std::size_t> alternativeBase_;
  std::vector<std::uint32_t> pieceStart_;   // relative to the rule's base
  static_assert(sizeof(decltype(pieceStart_)::value_type) == 4, "four bytes an alternative");
  std::vector<ModelPiece> pieces_;
};
