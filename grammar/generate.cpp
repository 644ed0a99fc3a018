// Phrase generation: a rule picks an alternative; an expansion alternative
// names rules, joined by the join marker, whose phrases follow one another.
#include <cstring>

#include "grammar/expansion_syntax.h"
#include "grammar/markers.h"
#include "grammar/natterix.h"
#include "strutil/su.h"

// What one compose (or one outside call of generate) has used of its bounds.
struct Natterix::Expansion {
  char* last;   // the buffer's last byte: room for the terminator only
  const GenerationObserver* observer;
  int calls = 0;   // calls of expand so far, refused ones included
  int depth = 0;   // expansion levels now running
};

char* Natterix::compose(char* out) { return generate(START_SYMBOL, out); }

// Generation with an observer is compiled apart, so that the program's own
// (without one) does not pay for it. expand answers with the end of the
// phrase it wrote, so that the next piece's follows without measuring it.
char* Natterix::generate(const char* name, char* out, const GenerationObserver* observer) {
  Expansion state{out + LINE_SIZE - 1, observer};
  std::size_t length = std::strlen(name);
  char* end = observer != nullptr ? expand<true>(state, name, length, out) : expand<false>(state, name, length, out);
  return end != nullptr ? out : nullptr;
}

// Tells the observer of the step that made out, at the given depth, and
// passes the step's result on. Out of the way of generation without one.
// The observer is lent the name as a string: a piece cut at a join marker
// is copied out of its alternative (which holds less than LINE_SIZE bytes).
[[gnu::noinline]] char* Natterix::tell(const Expansion& state, GenerationStep step, std::size_t nameLength,
                                       const char* out, char* result) const {
  char piece[LINE_SIZE];
  if (step.name[nameLength] != '\0') step.name = su_ncpy(piece, step.name, static_cast<su_size>(nameLength));
  const char* first = state.last - (LINE_SIZE - 1);
  step.begin = static_cast<std::size_t>(out - first);
  step.end = step.begin + su_len(out);
  state.observer->done(state.observer->context, step);
  return result;
}

// The phrase of the rule named by the length bytes at name, written at out;
// returns its end, or null when it adds nothing for want of a rule, an
// alternative or a bound.
template <bool told>
char* Natterix::expand(Expansion& state, const char* name, std::size_t length, char* out) {
  *out = '\0';
  const int depth = state.depth + 1;
  if (++state.calls > MAX_EXPANSIONS || state.depth >= MAX_NESTING)
    return told ? tell(state, {name, -1, nullptr, true, depth, 0, 0}, length, out, nullptr) : nullptr;
  std::int16_t index = find(name, length);
  if (index < 0) return told ? tell(state, {name, -1, nullptr, false, depth, 0, 0}, length, out, nullptr) : nullptr;
  const char* chosen = rules[index]->pick();
  if (chosen == nullptr)
    return told ? tell(state, {name, index, nullptr, false, depth, 0, 0}, length, out, nullptr) : nullptr;
  if (!isExpansion(chosen)) {
    su_ncpy(out, chosen, static_cast<su_size>(state.last - out));
    char* end = out + su_len(out);
    return told ? tell(state, {name, index, chosen, false, depth, 0, 0}, length, out, end) : end;
  }
  // Each piece is looked up where it stands, up to the join marker after
  // it; the stored alternative stays intact. Each piece's phrase follows
  // the last.
  ++state.depth;
  char* end = out;
  for (const char* piece = chosen + MARKER_BYTES; piece != nullptr;) {
    const char* join = findJoin(piece);
    std::size_t pieceLength = join != nullptr ? static_cast<std::size_t>(join - piece) : su_len(piece);
    if (char* after = expand<told>(state, piece, pieceLength, end)) end = after;
    piece = join != nullptr ? join + MARKER_BYTES : nullptr;
  }
  --state.depth;
  return told ? tell(state, {name, index, chosen, false, depth, 0, 0}, length, out, end) : end;
}
