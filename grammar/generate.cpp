// Phrase generation: a rule picks an alternative; an expansion alternative
// names rules, joined by the join marker, whose phrases follow one another.
#include "grammar/expansion_syntax.h"
#include "grammar/markers.h"
#include "grammar/natterix.h"
#include "strutil/su.h"

namespace {

// One work buffer for each nesting level, in static storage rather than in
// the frame of expand: a level then costs the stack only a few words, so
// nesting to the bound fits in the stack the program holds from its start,
// and generation never grows the stack after the load may have filled
// memory. Levels are used one at a time, from the outermost down.
char workBuffers[MAX_NESTING][LINE_SIZE];

}   // namespace

// What one compose (or one outside call of generate) has used of its bounds.
struct Natterix::Expansion {
  char* last;   // the buffer's last byte: room for the terminator only
  const GenerationObserver* observer;
  int calls = 0;   // calls of expand so far, refused ones included
  int depth = 0;   // expansion levels now running
};

char* Natterix::compose(char* out) { return generate(START_SYMBOL, out); }

// Generation with an observer is compiled apart, so that the program's own
// (without one) does not pay for it.
char* Natterix::generate(const char* name, char* out, const GenerationObserver* observer) {
  Expansion state{out + LINE_SIZE - 1, observer};
  return observer != nullptr ? expand<true>(state, name, out) : expand<false>(state, name, out);
}

// Tells the observer of the step that made out, at the given depth, and
// passes the step's result on. Out of the way of generation without one.
[[gnu::noinline]] char* Natterix::tell(const Expansion& state, GenerationStep step, const char* out,
                                       char* result) const {
  const char* first = state.last - (LINE_SIZE - 1);
  step.begin = static_cast<std::size_t>(out - first);
  step.end = step.begin + su_len(out);
  state.observer->done(state.observer->context, step);
  return result;
}

template <bool told>
char* Natterix::expand(Expansion& state, const char* name, char* out) {
  *out = '\0';
  const int depth = state.depth + 1;
  if (++state.calls > MAX_EXPANSIONS || state.depth >= MAX_NESTING)
    return told ? tell(state, {name, -1, nullptr, true, depth, 0, 0}, out, nullptr) : nullptr;
  std::int16_t index = find(name);
  if (index < 0) return told ? tell(state, {name, -1, nullptr, false, depth, 0, 0}, out, nullptr) : nullptr;
  const char* chosen = rules[index]->pick();
  if (chosen == nullptr) return told ? tell(state, {name, index, nullptr, false, depth, 0, 0}, out, nullptr) : nullptr;
  if (!isExpansion(chosen)) {
    su_ncpy(out, chosen, static_cast<su_size>(state.last - out));
    return told ? tell(state, {name, index, chosen, false, depth, 0, 0}, out, out) : out;
  }
  // Each level cuts its own copy; the stored alternative stays intact.
  char* work = workBuffers[state.depth];
  su_cpy(work, chosen + MARKER_BYTES);
  ++state.depth;
  // Each piece's phrase follows the last; end is out's end, kept rather
  // than measured again from out for every piece.
  char* end = out;
  for (char* piece = work; piece != nullptr;) {
    char* join = findJoin(piece);
    char* following = nullptr;
    if (join != nullptr) {
      *join = '\0';
      following = join + MARKER_BYTES;
    }
    expand<told>(state, piece, end);
    end += su_len(end);
    piece = following;
  }
  --state.depth;
  return told ? tell(state, {name, index, chosen, false, depth, 0, 0}, out, out) : out;
}
