#include "tools/analysis/loaded_grammar.h"

#include <algorithm>
#include <utility>

namespace {

// The pieces a content is read as, to reserve them at once: a piece a line,
// and one more for a final line without a line end. Longer lines make more
// pieces, which the vector then grows for.
std::size_t piecesFor(const std::string& content) {
  return static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
}

}   // namespace

LoadedGrammar::LoadedGrammar(std::string content) : LoadedGrammar(toCp932(std::move(content), SourceEncoding::Cp932)) {}

LoadedGrammar::LoadedGrammar(GrammarText text)
    : content_(std::move(text.cp932)),
      source_(std::move(text)),
      reader_(content_.data(), content_.size()),
      observer_{&LoadedGrammar::seen, this},
      grammar_(reader_, &observer_),
      stoppedAtCtrlZ_(reader_.stoppedAtCtrlZ()) {
  source_.cp932.clear();   // moved into content_
}

void LoadedGrammar::seen(void* self, const LoadedPiece& piece) { static_cast<LoadedGrammar*>(self)->record(piece); }

std::string_view LoadedGrammar::keep(const LoadedPiece& piece) {
  if (inContent_) {
    if (content_.compare(cursor_, piece.size, piece.text, piece.size) == 0) {
      std::string_view view = std::string_view(content_).substr(cursor_, piece.size);
      cursor_ += piece.size;
      if (piece.endsLine) {
        // The reader drops carriage returns, so a CR LF line end is skipped whole.
        while (cursor_ < content_.size() && content_[cursor_] == '\r') ++cursor_;
        if (cursor_ < content_.size() && content_[cursor_] == '\n') ++cursor_;
        else inContent_ = false;
      }
      return view;
    }
    // A carriage return inside a line, or the like: copies from here on.
    inContent_ = false;
    // The reader hands out bytes of the content only, so all pieces fit.
    pieceBytes_.reserve(content_.size());
  }
  std::size_t at = pieceBytes_.size();
  pieceBytes_.append(piece.text, piece.size);
  return std::string_view(pieceBytes_).substr(at, piece.size);
}

void LoadedGrammar::record(const LoadedPiece& piece) {
  if (pieces_.empty()) pieces_.reserve(piecesFor(content_));
  pieces_.push_back(
      {keep(piece), piece.line, piece.kind, piece.endsLine, piece.continued, piece.holdsNul, piece.rule, piece.stored});
  if (piece.kind == PieceKind::RuleHeader && piece.stored) {
    ruleLines_.push_back(piece.line);
    rulePieces_.push_back(pieces_.size() - 1);
    itemLines_.emplace_back();
  }
  if (piece.kind == PieceKind::Alternative && piece.stored)
    itemLines_[static_cast<std::size_t>(piece.rule)].push_back(piece.line);
}

std::string LoadedGrammar::lineBytes(const LineSpan& span) const {
  std::string bytes;
  for (std::size_t i = span.first; i < span.first + span.count; ++i) bytes += pieces_[i].bytes;
  return bytes;
}
