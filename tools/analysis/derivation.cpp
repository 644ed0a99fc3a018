#include "tools/analysis/derivation.h"

#include "grammar/grammar_limits.h"

namespace {

struct Recorder {
  const LoadedGrammar& loaded;
  // Subtrees finished so far, each in order (its step first): the steps
  // come innermost first, so a step takes the subtrees one level deeper
  // that stand last as its pieces.
  std::vector<std::vector<DerivationStep>> finished;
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
  DerivationStep made{step.depth, step.name, step.rule, step.bounded, 0, step.chosen ? step.chosen : ""};
  if (step.chosen != nullptr) {
    int item = itemOf(recorder.loaded.grammar(), step.rule, step.chosen);
    if (item >= 0) made.line = recorder.loaded.itemLine(step.rule, item);
  }
  std::vector<DerivationStep> tree{made};
  std::size_t firstPiece = recorder.finished.size();
  while (firstPiece > 0 && recorder.finished[firstPiece - 1].front().depth == step.depth + 1) --firstPiece;
  for (std::size_t i = firstPiece; i < recorder.finished.size(); ++i)
    tree.insert(tree.end(), recorder.finished[i].begin(), recorder.finished[i].end());
  recorder.finished.resize(firstPiece);
  recorder.finished.push_back(std::move(tree));
}

}   // namespace

Derivation derive(LoadedGrammar& loaded, const char* name) {
  Recorder recorder{loaded, {}};
  GenerationObserver observer{record, &recorder};
  char phrase[LINE_SIZE];
  loaded.grammar().generate(name, phrase, &observer);
  Derivation d{phrase, {}};
  if (!recorder.finished.empty()) d.steps = std::move(recorder.finished.back());
  return d;
}

std::string traceLines(const Derivation& derivation) {
  std::string out;
  for (const DerivationStep& step : derivation.steps) {
    out.append(2 * static_cast<std::size_t>(step.depth), ' ');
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
  return out;
}
