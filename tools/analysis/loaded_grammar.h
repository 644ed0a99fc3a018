// A grammar file loaded through the program's own loader, with a record of
// what the loader did with every piece, so that checks can name lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/natterix.h"
#include "platform/text_reader.h"
#include "tools/text/source_encoding.h"

// Members ordered for size: 32 bytes a piece.
struct TracedPiece {
  // The piece without its line end; NULs kept. Held by the LoadedGrammar,
  // in its content or one copy of all pieces, so that a large file costs no
  // string a piece.
  std::string_view bytes;
  long line;
  PieceKind kind;
  bool endsLine;
  bool continued;
  bool holdsNul;
  std::int16_t rule;   // as LoadedPiece::rule
  bool stored;         // as LoadedPiece::stored

  // What the loader read of it: the bytes before the first NUL, as a view
  // into bytes, or copied.
  std::string_view textView() const { return holdsNul ? bytes.substr(0, bytes.find('\0')) : bytes; }
  std::string text() const { return std::string(textView()); }
};
static_assert(sizeof(TracedPiece) <= 32, "a large grammar holds millions of pieces");

// The pieces that one line of the file was read as: several when the
// loader cut it.
struct LineSpan {
  long line;
  std::size_t first;   // index into LoadedGrammar::pieces()
  std::size_t count;
};

// The lines of a list of pieces, in order, each made as the walk reaches
// it: a large file has millions, which need no list of their own. A
// continued piece belongs to the line before it. Views the pieces, which
// must outlive it.
class LineSpans {
 public:
  class Iterator {
   public:
    Iterator(const std::vector<TracedPiece>& pieces, std::size_t first) : pieces_(&pieces) { start(first); }
    const LineSpan& operator*() const { return span_; }
    Iterator& operator++() {
      start(span_.first + span_.count);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return span_.first != other.span_.first; }

   private:
    void start(std::size_t first) {
      std::size_t end = first < pieces_->size() ? first + 1 : first;
      while (end < pieces_->size() && (*pieces_)[end].continued) ++end;
      span_ = {first < pieces_->size() ? (*pieces_)[first].line : 0, first, end - first};
    }
    const std::vector<TracedPiece>* pieces_;
    LineSpan span_{};
  };

  explicit LineSpans(const std::vector<TracedPiece>& pieces) : pieces_(pieces) {}
  Iterator begin() const { return Iterator(pieces_, 0); }
  Iterator end() const { return Iterator(pieces_, pieces_.size()); }

 private:
  const std::vector<TracedPiece>& pieces_;
};

class LoadedGrammar {
 public:
  // Loads the whole content of a Shift-JIS data file, which the object keeps.
  explicit LoadedGrammar(std::string content);
  // Loads text.cp932, a grammar file in either encoding made ready for the
  // loader, and keeps what was learnt of the file's encoding as source().
  explicit LoadedGrammar(GrammarText text);
  LoadedGrammar(const LoadedGrammar&) = delete;
  LoadedGrammar& operator=(const LoadedGrammar&) = delete;

  bool loadSucceeded() const { return grammar_.error == 0; }
  Natterix& grammar() { return grammar_; }
  const Natterix& grammar() const { return grammar_; }
  // The bytes loaded: the file, or the Shift-JIS conversion of a UTF-8
  // source (whose lines are the lines of the file).
  const std::string& content() const { return content_; }
  // The file's encoding and its problems; source().cp932 is empty, its
  // bytes being content().
  const GrammarText& source() const { return source_; }
  const std::vector<TracedPiece>& pieces() const { return pieces_; }
  bool stoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }
  // The pieces grouped by the line of the file they came from, in order.
  LineSpans lines() const { return LineSpans(pieces_); }
  // The bytes of a whole line (line end not counted), joined from its pieces.
  std::string lineBytes(const LineSpan& span) const;

  // Line of the header that created the rule.
  long ruleLine(int rule) const { return ruleLines_[static_cast<std::size_t>(rule)]; }
  // Line of the rule's alternative item, in the order stored.
  long itemLine(int rule, int item) const {
    return itemLines_[static_cast<std::size_t>(rule)][static_cast<std::size_t>(item)];
  }
  // Index into pieces() of the header that created the rule.
  std::size_t rulePiece(int rule) const { return rulePieces_[static_cast<std::size_t>(rule)]; }

 private:
  static void seen(void* self, const LoadedPiece& piece);
  void record(const LoadedPiece& piece);

  std::string content_;
  GrammarText source_;
  // Where the bytes of each piece are kept: in the content itself while
  // the pieces stand there one after the other, as they do in a file
  // without stray carriage returns (so a large file is not held twice);
  // from the first one that does not, copied into pieceBytes_. The pieces
  // are the content less the carriage returns, so reserving its size keeps
  // the views into pieceBytes_ valid.
  std::string_view keep(const LoadedPiece& piece);
  bool inContent_ = true;
  std::size_t cursor_ = 0;   // in content_, where the next piece would stand
  std::string pieceBytes_;
  std::vector<TracedPiece> pieces_;
  std::vector<long> ruleLines_;
  std::vector<std::size_t> rulePieces_;
  std::vector<std::vector<long>> itemLines_;
  TextReader reader_;
  LoadObserver observer_;
  Natterix grammar_;
  bool stoppedAtCtrlZ_;
};
