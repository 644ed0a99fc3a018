// Allocation failure at every point of a load. One child process per point:
// the n-th allocation or resize fails, for n = 1, 2, ... until a load runs
// through without reaching the failure. Each run must either end abnormally
// (pending output written, the message, status 3) or finish the load with
// exactly the one rule or alternative missing whose array could not grow.
// Built with LeakSanitizer, a leak on a path that ends normally fails the
// child's status.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/alloc_load_child.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr char ABNORMAL_MESSAGE[] = "Abnormal program termination\n";
// Far more points than the grammar below has: stops a sweep whose failure
// never stops being reached.
constexpr long SWEEP_LIMIT = 1000;

const std::string BUN = START_SYMBOL;
const std::string AISATSU = "\x82\xA0\x82\xA2\x82\xB3\x82\xC2";
const std::string AITE = "\x91\x8A\x8E\xE8";
const std::string LONG_LINE(600, 'w');   // two pieces: 511 + 89 bytes

// Several rules and alternatives, with lines that create nothing in between.
std::string sweepGrammar() {
  return grammarFile({
      "before any rule: dropped",
      marker::COMMENT + " greetings",
      marker::RULE + BUN,
      marker::EXPANSION + AISATSU + marker::JOIN + AITE,
      marker::EXPANSION + AITE,
      "",
      marker::RULE + AISATSU,
      "hello, ",
      "morning, \r",
      "hi, ",
      marker::RULE + "empty",
      marker::RULE + AITE,
      "cat",
      marker::COMMENT + " between alternatives",
      "dog",
      marker::RULE + "long",
      LONG_LINE,
  });
}

const StoreContents SWEEP_STORE = {
    {BUN, {marker::EXPANSION + AISATSU + marker::JOIN + AITE, marker::EXPANSION + AITE}},
    {AISATSU, {"hello, ", "morning, ", "hi, "}},
    {"empty", {}},
    {AITE, {"cat", "dog"}},
    {"long", {std::string(511, 'w'), std::string(89, 'w')}},
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome loadFailingAt(const ScratchDir& dir, long n) {
  std::string count = std::to_string(n);
  const char* const argv[] = {ALLOC_LOAD_CHILD, count.c_str(), nullptr};
  RunResult run = runCommand(dir.path(), "", argv);
  return {run.status, run.out, run.err};
}

struct Report {
  bool valid = false;
  bool injected = false;
  StoreContents store;
};

// Reads the helper's output after its pending line.
Report parseReport(const std::string& out) {
  Report report;
  if (out.rfind(PENDING_LINE, 0) != 0) return report;
  std::istringstream lines(out.substr(sizeof PENDING_LINE - 1));
  std::string line;
  if (!std::getline(lines, line) || (line != "injected" && line != "clean")) return report;
  report.injected = line == "injected";
  if (!std::getline(lines, line) || line != "error 0") return report;
  while (std::getline(lines, line)) {
    if (line.rfind("rule ", 0) == 0) report.store.push_back({line.substr(5), {}});
    else if (line.rfind("item ", 0) == 0 && !report.store.empty()) report.store.back().items.push_back(line.substr(5));
    else return report;
  }
  report.valid = true;
  return report;
}

std::string ruleElement(const StoredRule& rule) { return "rule " + rule.name; }
std::string itemElement(const StoredRule& rule, std::size_t i) {
  return "item " + rule.name + " #" + std::to_string(i);
}

// The one element (a whole rule, or one alternative) that store lacks
// against full; empty when store is not full with exactly one taken out.
std::string onlyMissing(const StoreContents& full, const StoreContents& store) {
  for (std::size_t r = 0; r < full.size(); ++r) {
    StoreContents without = full;
    without.erase(without.begin() + static_cast<long>(r));
    if (without == store) return ruleElement(full[r]);
    for (std::size_t i = 0; i < full[r].items.size(); ++i) {
      without = full;
      without[r].items.erase(without[r].items.begin() + static_cast<long>(i));
      if (without == store) return itemElement(full[r], i);
    }
  }
  return "";
}

std::set<std::string> everyElement(const StoreContents& full) {
  std::set<std::string> elements;
  for (const StoredRule& rule : full) {
    elements.insert(ruleElement(rule));
    for (std::size_t i = 0; i < rule.items.size(); ++i) elements.insert(itemElement(rule, i));
  }
  return elements;
}

std::size_t itemCount(const StoreContents& store) {
  std::size_t items = 0;
  for (const StoredRule& rule : store) items += rule.items.size();
  return items;
}

TEST(AllocationFailure, LoadWithoutFailureHoldsTheWholeGrammar) {
  ScratchDir dir;
  dir.write("Natterix.dat", sweepGrammar());
  Outcome outcome = loadFailingAt(dir, 0);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  Report report = parseReport(outcome.out);
  ASSERT_TRUE(report.valid) << outcome.out;
  EXPECT_FALSE(report.injected);
  EXPECT_EQ(report.store, SWEEP_STORE);
}

TEST(AllocationFailure, EveryPointOfALoadEndsAsDesigned) {
  ScratchDir dir;
  dir.write("Natterix.dat", sweepGrammar());
  std::set<std::string> missingSeen;
  std::size_t abnormalEnds = 0;
  bool ranThrough = false;
  for (long n = 1; n <= SWEEP_LIMIT && !ranThrough; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    Outcome outcome = loadFailingAt(dir, n);
    if (outcome.status == 3) {
      EXPECT_EQ(outcome.out, PENDING_LINE) << "pending output must be written first";
      EXPECT_EQ(outcome.err, ABNORMAL_MESSAGE);
      ++abnormalEnds;
      continue;
    }
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_EQ(outcome.err, "");
    Report report = parseReport(outcome.out);
    ASSERT_TRUE(report.valid) << outcome.out;
    if (!report.injected) {
      EXPECT_EQ(report.store, SWEEP_STORE);
      ranThrough = true;
      continue;
    }
    std::string missing = onlyMissing(SWEEP_STORE, report.store);
    ASSERT_NE(missing, "") << "the store must lack exactly one rule or alternative";
    EXPECT_TRUE(missingSeen.insert(missing).second) << missing << " missing twice";
  }
  ASSERT_TRUE(ranThrough) << "the failure was still reached after " << SWEEP_LIMIT << " allocations";
  // Every array growth failed once and cost only its own rule or alternative.
  EXPECT_EQ(missingSeen, everyElement(SWEEP_STORE));
  // The grammar object, each rule object and each alternative's copy.
  EXPECT_EQ(abnormalEnds, 1 + SWEEP_STORE.size() + itemCount(SWEEP_STORE));
}

}   // namespace
