// A grammar file loaded through the program's own loader, with a record of
// what the loader did with every piece, so that checks can name lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "natterix.h"
#include "source_encoding.h"
#include "text_reader.h"

struct TracedPiece {
  PieceKind kind;
  std::string bytes;   // the piece without its line end; NULs kept
  long line;
  bool endsLine;
  bool continued;
  bool holdsNul;
  std::int16_t rule;   // as LoadedPiece::rule
  bool stored;         // as LoadedPiece::stored

  // What the loader read of it: the bytes before the first NUL.
  std::string text() const { return bytes.substr(0, bytes.find('\0')); }
};

// The pieces that one line of the file was read as: several when the
// loader cut it.
struct LineSpan {
  long line;
  std::size_t first;   // index into LoadedGrammar::pieces()
  std::size_t count;
};

class LoadedGrammar {
 public:
  // Loads the whole content of a Shift-JIS data file, which the object keeps.
  explicit LoadedGrammar(std::string content);
  // Loads text.sjis, a grammar file in either encoding made ready for the
  // loader, and keeps what was learnt of the file's encoding as source().
  explicit LoadedGrammar(GrammarText text);
  LoadedGrammar(const LoadedGrammar&) = delete;
  LoadedGrammar& operator=(const LoadedGrammar&) = delete;

  bool loaded() const { return grammar_.error == 0; }
  Natterix& grammar() { return grammar_; }
  const Natterix& grammar() const { return grammar_; }
  // The bytes loaded: the file, or the Shift-JIS conversion of a UTF-8
  // source (whose lines are the lines of the file).
  const std::string& content() const { return content_; }
  // The file's encoding and its problems; source().sjis is empty, its
  // bytes being content().
  const GrammarText& source() const { return source_; }
  const std::vector<TracedPiece>& pieces() const { return pieces_; }
  bool stoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }
  // The pieces grouped by the line of the file they came from, in order.
  std::vector<LineSpan> lines() const;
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
  std::vector<TracedPiece> pieces_;
  std::vector<long> ruleLines_;
  std::vector<std::size_t> rulePieces_;
  std::vector<std::vector<long>> itemLines_;
  TextReader reader_;
  LoadObserver observer_;
  Natterix grammar_;
  bool stoppedAtCtrlZ_;
};
