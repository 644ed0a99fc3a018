// Which rules can finish: have a choice of alternatives, all the way down,
// that ends without the generator's bounds.
#pragma once

#include <vector>

#include "expansion_model.h"
#include "rule_graph.h"

// One flag a rule. A rule without alternatives finishes at once (it adds
// nothing); a rule with alternatives finishes when one of them is plain
// text or has only pieces that finish (pieces that name no rule do).
std::vector<bool> finishingRules(const ExpansionModel& model, const RuleGraph& graph);

// True when every piece of the alternative finishes.
bool finishes(const ModelAlternative& alternative, const std::vector<bool>& finishing);
