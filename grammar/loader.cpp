// The data file loader. The file is read in text mode, one piece of at most
// LINE_SIZE - 1 bytes at a time; every piece after the header line is a
// comment, an empty line, a rule header or an alternative.
#include <unistd.h>

#include <cstring>

#include "grammar/markers.h"
#include "grammar/natterix.h"
#include "platform/fd_io.h"
#include "platform/text_reader.h"
#include "strutil/su.h"

std::int16_t Natterix::load(const char* fileName) {
  // A named pipe without a writer reads as an empty file, which fails the
  // load, instead of blocking the start for good.
  int fd = openForReading(fileName);
  if (fd < 0) {
    error = 1;
    return 0;
  }
  TextReader source(fd);
  std::int16_t loaded = load(source);
  close(fd);
  return loaded;
}

namespace {

// Tells the observer, when there is one, what became of each piece;
// without one it only passes the reads through.
class PieceTap {
 public:
  explicit PieceTap(const LoadObserver* observer) : observer_(observer) {}

  // Reads the next piece into buf as the loader does, noting its shape
  // before the loader changes it.
  std::size_t read(TextReader& source, char* buf, std::size_t size) {
    if (observer_ == nullptr) return source.readPiece(buf, size);
    piece_.line = source.line();
    piece_.continued = !lastEndedLine_;
    std::size_t stored = source.readPiece(buf, size);
    piece_.endsLine = stored > 0 && buf[stored - 1] == '\n';
    piece_.size = stored - (piece_.endsLine ? 1 : 0);
    piece_.holdsNul = std::memchr(buf, '\0', stored) != nullptr;
    lastEndedLine_ = piece_.endsLine;
    return stored;
  }

  void tell(PieceKind kind, const char* text, std::int16_t rule = -1, bool stored = false) {
    if (observer_ == nullptr) return;
    piece_.kind = kind;
    piece_.text = text;
    piece_.rule = rule;
    piece_.stored = stored;
    observer_->seen(observer_->context, piece_);
  }

 private:
  const LoadObserver* observer_;
  LoadedPiece piece_{};
  bool lastEndedLine_ = true;
};

}   // namespace

std::int16_t Natterix::load(TextReader& source, const LoadObserver* observer) {
  char line[LINE_SIZE];
  PieceTap tap(observer);
  std::size_t read = tap.read(source, line, sizeof line);
  bool isHeader = read > 0 && su_cmp(line, HEADER_LINE) == 0;
  if (read > 0) tap.tell(PieceKind::Header, line, -1, isHeader);
  if (!isHeader) {
    error = 1;
    return 0;
  }
  char ruleName[NAME_LEN + 1];
  // The rule that the current rule name names, or -1 (no header yet, or its
  // rule was refused). Only a header changes it, so each alternative goes
  // where addItem(ruleName, line) would put it, without a lookup a line.
  std::int16_t rule = -1;
  while (tap.read(source, line, sizeof line) > 0) {
    su_size length = su_len(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (su_hcmp(line, COMMENT_MARKER) == 0) {
      tap.tell(PieceKind::Comment, line);
      continue;
    }
    if (length == 0) {
      tap.tell(PieceKind::Empty, line);
      continue;
    }
    if (su_hcmp(line, RULE_MARKER) == 0) {
      su_ncpy(ruleName, line + MARKER_BYTES, NAME_LEN);
      rule = find(ruleName);
      bool created = rule < 0 && addRule(ruleName) == 1;
      if (created) rule = static_cast<std::int16_t>(ruleCount - 1);
      tap.tell(PieceKind::RuleHeader, line, rule, created);
      continue;
    }
    // Alternatives before the first rule header have no rule to go to.
    bool added = rule >= 0 && rules[rule]->add(line) == 1;
    tap.tell(PieceKind::Alternative, line, rule, added);
  }
  return 1;
}
