#include "loaded_grammar.h"

#include <utility>

LoadedGrammar::LoadedGrammar(std::string content)
    : LoadedGrammar(toShiftJis(std::move(content), SourceEncoding::ShiftJis)) {}

LoadedGrammar::LoadedGrammar(GrammarText text)
    : content_(std::move(text.sjis)),
      source_(std::move(text)),
      reader_(content_.data(), content_.size()),
      observer_{&LoadedGrammar::seen, this},
      grammar_(reader_, &observer_),
      stoppedAtCtrlZ_(reader_.stoppedAtCtrlZ()) {
  source_.sjis.clear();   // moved into content_
}

void LoadedGrammar::seen(void* self, const LoadedPiece& piece) { static_cast<LoadedGrammar*>(self)->record(piece); }

void LoadedGrammar::record(const LoadedPiece& piece) {
  pieces_.push_back({piece.kind, std::string(piece.text, piece.size), piece.line, piece.endsLine, piece.continued,
                     piece.holdsNul, piece.rule, piece.stored});
  if (piece.kind == PieceKind::RuleHeader && piece.stored) {
    ruleLines_.push_back(piece.line);
    rulePieces_.push_back(pieces_.size() - 1);
    itemLines_.emplace_back();
  }
  if (piece.kind == PieceKind::Alternative && piece.stored)
    itemLines_[static_cast<std::size_t>(piece.rule)].push_back(piece.line);
}

std::vector<LineSpan> LoadedGrammar::lines() const {
  std::vector<LineSpan> spans;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    if (pieces_[i].continued && !spans.empty())
      ++spans.back().count;
    else
      spans.push_back({pieces_[i].line, i, 1});
  }
  return spans;
}

std::string LoadedGrammar::lineBytes(const LineSpan& span) const {
  std::string bytes;
  for (std::size_t i = span.first; i < span.first + span.count; ++i) bytes += pieces_[i].bytes;
  return bytes;
}
