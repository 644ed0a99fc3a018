#include "tools/analysis/derivation.h"

#include <algorithm>
#include <utility>

#include "cp932/decode.h"
#include "grammar/grammar_limits.h"
#include "grammar/random.h"

namespace {

// "…" in code page 932.
constexpr char ELLIPSIS[] = "\x81\x63";

// text cut to DERIVATION_QUOTE_BYTES at a character, "…" after a cut.
std::string cut(const char* text) {
  std::string out;
  for (const char* at = text; *at != '\0';) {
    std::size_t left = 0;
    while (left < 2 && at[left] != '\0') ++left;
    std::size_t bytes = decodeCp932(at, left).bytes;
    if (out.size() + bytes > DERIVATION_QUOTE_BYTES) return out + ELLIPSIS;
    out.append(at, bytes);
    at += bytes;
  }
  return out;
}

// A finished subtree whose parent step is still running: its depth, and
// how many steps had finished before its first one did.
struct Pending {
  int depth;
  std::size_t before;
};

// Steps come innermost first (a step after its pieces), while a derivation
// lists them outermost first. A step's place in that order is the steps
// finished before its subtree began plus its ancestors (depth - 1), known
// when it finishes; so only the first DERIVATION_STEPS are kept, whatever
// the phrase takes, and the open subtrees cost a pair each.
struct Recorder {
  const LoadedGrammar& loaded;
  std::vector<Pending> pending;
  std::size_t finished = 0;
  std::vector<std::pair<std::size_t, DerivationStep>> kept;   // by place
};

// The item that text is of rule, by its address in the store; -1 if none.
int itemOf(const Natterix& grammar, int rule, const char* text) {
  const Kou& kou = *grammar.rules[rule];
  for (int i = 0; i < kou.count; ++i)
    if (kou.items[i] == text) return i;
  return -1;
}

void record(void* context, const GenerationStep& step) {
  auto& recorder = *static_cast<Recorder*>(context);
  std::size_t firstPiece = recorder.pending.size();
  while (firstPiece > 0 && recorder.pending[firstPiece - 1].depth == step.depth + 1) --firstPiece;
  std::size_t before = firstPiece < recorder.pending.size() ? recorder.pending[firstPiece].before : recorder.finished;
  recorder.pending.resize(firstPiece);
  recorder.pending.push_back({step.depth, before});
  ++recorder.finished;
  std::size_t place = before + static_cast<std::size_t>(step.depth - 1);
  if (place >= DERIVATION_STEPS) return;
  DerivationStep made{step.depth, cut(step.name), step.rule, step.bounded, 0, ""};
  if (step.chosen != nullptr) {
    made.chosen = cut(step.chosen);
    int item = itemOf(recorder.loaded.grammar(), step.rule, step.chosen);
    if (item >= 0) made.line = recorder.loaded.itemLine(step.rule, item);
  }
  recorder.kept.emplace_back(place, std::move(made));
}

}   // namespace

Derivation derive(LoadedGrammar& loaded, const char* name) {
  Recorder recorder{loaded, {}, 0, {}};
  GenerationObserver observer{record, &recorder};
  char phrase[LINE_SIZE];
  loaded.grammar().generate(name, phrase, &observer);
  std::sort(recorder.kept.begin(), recorder.kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Derivation d{phrase, {}, recorder.finished - recorder.kept.size()};
  d.steps.reserve(recorder.kept.size());
  for (auto& [place, step] : recorder.kept) d.steps.push_back(std::move(step));
  return d;
}

Derivation deriveSampled(LoadedGrammar& loaded, const char* name, std::uint32_t seed, long index) {
  seedRandom(seed);
  char phrase[LINE_SIZE];
  for (long i = 0; i < index; ++i) loaded.grammar().generate(name, phrase);
  return derive(loaded, name);
}

std::string traceLines(const Derivation& derivation) {
  std::string out;
  for (const DerivationStep& step : derivation.steps) {
    out.append(2 * static_cast<std::size_t>(std::min(step.depth, DERIVATION_INDENT_LEVELS)), ' ');
    if (step.depth > DERIVATION_INDENT_LEVELS) out += "[level " + std::to_string(step.depth) + "] ";
    out += step.name;
    if (step.bounded) {
      out += ": not expanded, a bound of generation was reached (" + std::to_string(MAX_NESTING) + " levels or " +
             std::to_string(MAX_EXPANSIONS) + " expansions)\n";
    } else if (step.rule < 0) {
      out += ": no rule of that name, adds nothing\n";
    } else if (step.line == 0) {
      out += ": the rule has no alternatives, adds nothing\n";
    } else {
      out += " line " + std::to_string(step.line) + ": " + step.chosen + "\n";
    }
  }
  if (derivation.omitted > 0)
    out += std::string("  ") + ELLIPSIS + " and " + std::to_string(derivation.omitted) + " more steps\n";
  return out;
}
