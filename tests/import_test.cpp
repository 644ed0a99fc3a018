// natterix import: a convertible grammar says the same phrases after the
// import as before (both sides enumerated, the other generator's by a
// reference expander here); each construct the format cannot say is a
// finding, at its place, and named in the source's comment; hostile files
// end in a finding, never a crash; every source made converts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cp932/encode.h"
#include "cp932/screen_decoder.h"
#include "grammar/markers.h"
#include "tests/support/phrase_set.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tools/analysis/loaded_grammar.h"
#include "tools/import/grammar_import.h"
#include "tools/link/link_fragment.h"

namespace {

using Phrases = std::set<std::string>;

// The phrases of the imported source's start symbol, in UTF-8; the test
// fails when the source does not convert.
Phrases importedPhrases(const ImportedGrammar& made) {
  std::string cp932;
  // The conversion returns its problems, so an empty result means that every character had a CP932
  // form.
  EXPECT_TRUE(utf8ToCp932(made.source, cp932).empty()) << made.source;
  LoadedGrammar loaded(std::move(cp932));
  EXPECT_TRUE(loaded.loadSucceeded());
  Phrases out;
  // Phrases come out of the grammar in CP932 and go back to UTF-8, the form the reference
  // expanders work in. As a set they compare without regard to order or to how many ways lead to
  // the same phrase.
  for (const std::string& phrase : everyPhrase(loaded.grammar(), START_SYMBOL)) out.insert(screenUtf8(phrase));
  return out;
}

// Tracery's expansion of a symbol, for grammars of plain #name# tags and
// backslash escapes.
Phrases traceryPhrases(const nlohmann::json& grammar, const std::string& symbol) {
  // A symbol without a rule is not an error here: it yields its own name in double brackets, which
  // the caller then maps to what the grammar does.
  if (!grammar.contains(symbol)) return {"((" + symbol + "))"};
  const nlohmann::json& rule = grammar[symbol];
  std::vector<std::string> texts;
  // A rule may be a single string or an array of strings; both become a list of alternatives.
  if (rule.is_string()) texts.push_back(rule.get<std::string>());
  else
    for (const auto& text : rule) texts.push_back(text.get<std::string>());
  Phrases out;
  for (const std::string& text : texts) {
    // Holds every beginning of a phrase made so far. Each step crosses it with the choices of the
    // next part: for "#a# and #b#" with a = 1, 2 and b = y it grows from {""} to {"1", "2"} and
    // ends as {"1 and y", "2 and y"}. It starts with one empty string because crossing with an
    // empty set would leave nothing.
    Phrases made{""};
    for (std::size_t i = 0; i < text.size(); ++i) {
      Phrases part;
      if (text[i] == '\\') {
        // The byte after a backslash is taken as text, so an escaped # opens no tag.
        part = {std::string(1, text[++i])};
      } else if (text[i] == '#') {
        // Relies on each tag being closed and on no symbol leading back to itself, as in the
        // grammars below; a cycle would recurse without end.
        std::size_t end = text.find('#', i + 1);
        part = traceryPhrases(grammar, text.substr(i + 1, end - i - 1));
        // The loop's own increment then steps past the closing #.
        i = end;
      } else {
        part = {std::string(1, text[i])};
      }
      made = followedBy(made, part);
    }
    out.insert(made.begin(), made.end());
  }
  return out;
}

class TraceryPhrases : public testing::TestWithParam<const char*> {};

// Between them the grammars cover nested symbols, empty alternatives, escapes, Japanese symbol
// names, a name longer than the 16 bytes a rule name keeps, and a symbol with no rule. In the last
// one "xy" arises twice, as x + y and as xy + nothing, and counts once. The escapes pass two
// readers: JSON halves the backslashes first, then Tracery reads what is left, so the third
// grammar says "#tag a\".
INSTANTIATE_TEST_SUITE_P(Grammars, TraceryPhrases,
                         testing::Values(R"({"origin": ["#a# and #b#", "x"], "a": ["1", "2"], "b": "y"})",
                                         R"({"origin": "#greeting#, #who#!", "greeting": ["こんにちは", "やあ"],
                        "who": ["#title##name#", "みなさん"], "title": ["", "ねこの"], "name": ["たま", "ミケ"]})",
                                         R"({"origin": ["\\#tag #s#\\\\", "#s##s#"], "s": ["a", "b"]})",
                                         R"({"origin": ["#文#です", "#verylongsymbolnameindeed#"], "文": ["ぶん"],
                        "verylongsymbolnameindeed": ["ながい"]})",
                                         R"({"origin": ["#a##b#", "#missing#"], "a": ["x", "xy"], "b": ["y", ""]})"));

TEST_P(TraceryPhrases, AreTheSameAfterTheImport) {
  // The reference reads the JSON by itself, so a mistake in the importer's reading cannot hide in
  // both sides.
  nlohmann::json grammar = nlohmann::json::parse(GetParam());
  ImportedGrammar made = importGrammar(GetParam(), ImportFormat::Tracery, "g.json");
  ASSERT_FALSE(made.failed);
  Phrases expected = traceryPhrases(grammar, "origin");
  // A symbol without a rule: Tracery writes its name in brackets, the
  // grammar adds nothing (and natterix check says so).
  if (expected.erase("((missing))") > 0) expected.insert("");
  EXPECT_EQ(importedPhrases(made), expected) << made.source;
}

// The lists' reference: [name] a phrase of that list, {a|b} either.
Phrases listPhrases(const std::map<std::string, std::vector<std::string>>& lists, const std::string& text) {
  Phrases made{""};
  for (std::size_t i = 0; i < text.size(); ++i) {
    Phrases part;
    if (text[i] == '[') {
      std::size_t end = text.find(']', i);
      // An item may hold references and choices of its own, so each is expanded in turn. at()
      // throws on an unknown list, which fails the test instead of shrinking the expected set.
      for (const std::string& item : lists.at(text.substr(i + 1, end - i - 1))) {
        Phrases each = listPhrases(lists, item);
        part.insert(each.begin(), each.end());
      }
      i = end;
    } else if (text[i] == '{') {
      // Counts open braces so that only a bar at depth 1 separates alternatives of this choice. In
      // "{big|small|{very |}tiny}" the inner bar is met at depth 2 and passed over; the last
      // alternative is then "{very |}tiny", which the recursion splits into "very tiny" and
      // "tiny".
      int depth = 0;
      std::size_t end = i, from = i + 1;
      for (; end < text.size(); ++end) {
        if (text[end] == '{') ++depth;
        if (text[end] == '}' && --depth == 0) break;
        if (text[end] == '|' && depth == 1) {
          Phrases each = listPhrases(lists, text.substr(from, end - from));
          part.insert(each.begin(), each.end());
          from = end + 1;
        }
      }
      // The last alternative has no bar after it, so it is taken here, from the last bar up to the
      // closing brace.
      Phrases each = listPhrases(lists, text.substr(from, end - from));
      part.insert(each.begin(), each.end());
      i = end;
    } else {
      part = {std::string(1, text[i])};
    }
    made = followedBy(made, part);
  }
  return made;
}

TEST(ListPhrases, AreTheSameAfterTheImport) {
  const std::map<std::string, std::vector<std::string>> lists{
      {"output", {"[animal] sat on the [thing]", "{big|small|{very |}tiny} [animal]"}},
      {"animal", {"cat", "dog", "[colour] bird"}},
      {"colour", {"red", "青い"}},
      {"thing", {"mat", "{soft|hard} chair"}}};
  std::string file = "// a comment before the first list\n";
  // The map hands out its lists by name, so "animal" is first in the file and "output" third: the
  // import has to find its start by name, not by place.
  for (const auto& [name, items] : lists) {
    file += name + "\n";
    for (const std::string& item : items) file += "  " + item + "\n";
    file += "\n";
  }
  ImportedGrammar made = importGrammar(file, ImportFormat::Lists, "g.txt");
  ASSERT_FALSE(made.failed);
  // These lists use only what the format can say, so even one finding would be a construct wrongly
  // refused.
  EXPECT_TRUE(made.findings.empty());
  Phrases expected;
  for (const std::string& item : lists.at("output")) {
    Phrases each = listPhrases(lists, item);
    expected.insert(each.begin(), each.end());
  }
  EXPECT_EQ(importedPhrases(made), expected) << made.source;
  // A comment of the list file is carried over as a comment line of the grammar.
  EXPECT_NE(made.source.find("\xEF\xBC\x9B a comment before the first list\n"), std::string::npos) << made.source;
}

struct Unsaid {
  const char* name;
  ImportFormat format;
  std::string file;
  FindingKind kind;
  // Both count from 1, and columns count characters, not bytes: in TraceryJoinInName the
  // full-width sign is one column, which puts the second key at 22.
  long line, column;
};

// gtest prints a parameter through this function; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const Unsaid& c, std::ostream* out) { *out << c.name; }

class UnsaidConstruct : public testing::TestWithParam<Unsaid> {};

const ImportFormat T = ImportFormat::Tracery, L = ImportFormat::Lists;

// The place is where the text or key begins, not the construct within it: "x [n = a] y" is told at
// its x, in column 3, and a tab counts as one column. In {"origin": "..."} column 13 is the first
// character inside the quotes; a value of the wrong type is told at its key instead, column 3. Two
// rows stand just past a limit: a name of 17 bytes where 16 are kept, and a line of 512 bytes
// where one piece holds 511.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsaidConstruct,
    testing::Values(
        Unsaid{"TraceryModifier", T, "{\"origin\": \"#a.capitalize#\", \"a\": \"x\"}", FindingKind::ImportModifier, 1,
               13},
        Unsaid{"TraceryAction", T, "{\"origin\":\n  [\"[hero:#a#]#hero#\"], \"a\": \"x\"}", FindingKind::ImportAction,
               2, 5},
        Unsaid{"TraceryTagAction", T, "{\"origin\": \"#[b:#a#]a#\", \"a\": \"x\"}", FindingKind::ImportAction, 1, 13},
        Unsaid{"TraceryUnclosedTag", T, "{\"origin\": \"a #b\"}", FindingKind::ImportText, 1, 13},
        Unsaid{"TraceryNumber", T, "{\"origin\": [\"a\", 7]}", FindingKind::ImportValue, 1, 3},
        Unsaid{"TraceryObject", T, "{\"origin\": \"a\", \"b\": {\"c\": \"d\"}}", FindingKind::ImportValue, 1, 18},
        Unsaid{"TraceryAgain", T, "{\"origin\": \"a\", \"origin\": \"b\"}", FindingKind::ImportValue, 1, 18},
        Unsaid{"TraceryNoOrigin", T, "{\"start\": \"a\"}", FindingKind::ImportValue, 1, 1},
        Unsaid{"TraceryLineBreak", T, "{\"origin\": \"a\\nb\"}", FindingKind::ImportText, 1, 13},
        Unsaid{"TraceryMarker", T, "{\"origin\": \"＠at\"}", FindingKind::ImportText, 1, 13},
        Unsaid{"TraceryLongName", T, "{\"origin\": \"#seventeen_bytes__#\", \"seventeen_bytes__\": \"x\"}",
               FindingKind::ImportName, 1, 36},
        Unsaid{"TraceryJoinInName", T, "{\"origin\": \"#a＋b#\", \"a＋b\": \"x\"}", FindingKind::ImportName, 1, 22},
        Unsaid{"TraceryUnencodable", T, "{\"origin\": \"cat 🐱\"}", FindingKind::ImportUnencodable, 1, 13},
        Unsaid{"TraceryLongLine", T, "{\"origin\": \"" + std::string(512, 'a') + "\"}", FindingKind::ImportLongLine, 1,
               13},
        Unsaid{"ListWeight", L, "output\n  a ^3\n  b\n", FindingKind::ImportWeight, 2, 3},
        Unsaid{"ListModifier", L, "output\n  [a.upperCase]\na\n  x\n", FindingKind::ImportModifier, 2, 3},
        Unsaid{"ListAction", L, "output\n  x [n = a] y\n", FindingKind::ImportAction, 2, 3},
        Unsaid{"ListUnclosedChoice", L, "output\n\tx {a|b\n", FindingKind::ImportChoice, 2, 2},
        Unsaid{"ListChoiceOfOne", L, "output\n  {1-6}\n", FindingKind::ImportChoice, 2, 3},
        Unsaid{"ListItemBeforeName", L, "  stray\noutput\n  a\n", FindingKind::ImportValue, 1, 3},
        Unsaid{"ListUnencodable", L, "output\n  é and ☃ and 🐱\n", FindingKind::ImportUnencodable, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnsaidConstruct, IsAFindingAtItsPlaceAndInTheSourcesComment) {
  const Unsaid& c = GetParam();
  ImportedGrammar made = importGrammar(c.file, c.format, "in.txt");
  ASSERT_FALSE(made.failed);
  bool found = false;
  // A file may bring findings of other kinds too; those are passed over, but each one of the
  // expected kind must be at the expected place.
  for (const ImportFinding& f : made.findings)
    if (f.kind == c.kind) {
      found = true;
      EXPECT_EQ(f.line, c.line) << f.message;
      EXPECT_EQ(f.column, c.column) << f.message;
      // Each finding is repeated in the source as a comment that gives its place and ends with the
      // kind's name in brackets, so the source alone tells what was lost.
      std::string comment = "line " + std::to_string(f.line) + ", column " + std::to_string(f.column) + ": ";
      EXPECT_NE(made.source.find(comment), std::string::npos) << made.source;
      EXPECT_NE(made.source.find(std::string("[") + kindInfo(c.kind).name + "]\n"), std::string::npos);
    }
  // Without this a file that brings no finding at all would pass, since the loop would check
  // nothing.
  EXPECT_TRUE(found) << made.source;
  // Whatever was changed, the source converts and loads.
  std::string cp932;
  EXPECT_TRUE(utf8ToCp932(made.source, cp932).empty()) << made.source;
  EXPECT_TRUE(LoadedGrammar(std::move(cp932)).loadSucceeded());
}

TEST(ImportedSource, WithNothingLeftOutSaysSo) {
  ImportedGrammar made = importGrammar("{\"origin\": [\"a\", \"b\"]}", ImportFormat::Tracery, "g.json");
  EXPECT_TRUE(made.findings.empty());
  // Compared whole, byte for byte: the header line, one comment that names the input and its
  // format, then the start rule with one line for each alternative.
  EXPECT_EQ(made.source,
            "Natterix Data Format Version 0\n"
            "\xEF\xBC\x9Bnatterix import of g.json (Tracery): nothing left out.\n"
            "\xEF\xBC\xA0\xE6\x96\x87\na\nb\n");
}

struct Hostile {
  const char* name;
  ImportFormat format;
  std::string file;
  const char* says;   // the import-input finding's message, or empty: imported
};

// Keeps files of 100000 brackets and more out of the test output.
void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

class HostileFile : public testing::TestWithParam<Hostile> {};

// The depth bound counts the outer object: 63 arrays inside it make 64 levels and pass. Lists have
// no such bound, so their deep choices and brackets must come through as a source that converts.
// The object with only "o" has no origin, which is a finding but not a failed import.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFile,
    testing::Values(
        Hostile{"DeepArrays", T, "{\"origin\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
                "nested deeper than 64 levels"},
        Hostile{"DeepButWithinTheBound", T, "{\"o\": " + std::string(63, '[') + std::string(63, ']') + "}", ""},
        Hostile{"CutJson", T, "{\"origin\": [\"a\", ", "not JSON"},
        Hostile{"NotAnObject", T, "[\"a\"]", "one JSON object"}, Hostile{"AScalar", T, "\"a\"", "one JSON object"},
        Hostile{"Empty", T, "", "not JSON"}, Hostile{"InvalidUtf8", T, "{\"origin\": \"caf\xE9\"}", "not UTF-8"},
        Hostile{"InvalidUtf8List", L, "output\n  caf\xE9\n", "not UTF-8"},
        Hostile{"DeepChoices", L, "output\n  " + std::string(100000, '{') + "a|b" + std::string(100000, '}'), ""},
        Hostile{"DeepBrackets", L, "output\n  " + std::string(100000, '[') + std::string(100000, ']'), ""},
        Hostile{"ManySymbols", T,
                [] {
                  std::string many = "{\"origin\": \"#s0#\"";
                  // Makes a chain in which each symbol refers to the next, from s0 up to s4999,
                  // whose s5000 has no rule. Following the references by recursion would go
                  // thousands of calls deep.
                  for (int i = 0; i < 5000; ++i)
                    many += ", \"s" + std::to_string(i) + "\": \"#s" + std::to_string(i + 1) + "#\"";
                  return many + "}";
                }(),
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HostileFile, EndsInAFindingOrASourceThatConverts) {
  const Hostile& c = GetParam();
  ImportedGrammar made = importGrammar(c.file, c.format, "in");
  if (*c.says == '\0') {
    // front() is evaluated only when the assertion fails, so an import without findings does no
    // harm here.
    ASSERT_FALSE(made.failed) << made.findings.front().message;
    std::string cp932;
    EXPECT_TRUE(utf8ToCp932(made.source, cp932).empty());
    return;
  }
  ASSERT_TRUE(made.failed);
  // A failed import yields no partial source and exactly one finding, which tells why.
  EXPECT_EQ(made.source, "");
  // Must stop the test on a mismatch, because the lines below index the first finding.
  ASSERT_EQ(made.findings.size(), 1u);
  EXPECT_EQ(made.findings[0].kind, FindingKind::ImportInput);
  EXPECT_NE(made.findings[0].message.find(c.says), std::string::npos) << made.findings[0].message;
}

TEST(HostileFile, LargerThanThePageTakesIsRefusedUnread) {
  // One byte over the limit. The message looked for below speaks of the size, so the refusal is
  // not due to the blank content.
  std::string huge(LARGEST_LINKED_GRAMMAR + 1, ' ');
  ImportedGrammar made = importGrammar(huge, ImportFormat::Lists, "huge");
  ASSERT_TRUE(made.failed);
  EXPECT_NE(made.findings[0].message.find("more than the"), std::string::npos);
}

TEST(NatterixImport, WritesTheSourceAndTellsEachFindingAsCheckDoes) {
  ScratchDir dir;
  dir.write("g.json", "{\n  \"origin\": [\"#a.s# [x:y]\"],\n  \"a\": \"cat\"\n}\n");
  RunResult made = runNatterix(dir.path(), {"import", "g.json", "-o", "g.txt", "--utf8"});
  // Findings that only leave something out are warnings and keep the exit status at 0.
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err,
            "g.json:2:15: warning: the modifier \".s\" of \"a\" is left out [import-modifier]\n"
            "g.json:2:15: warning: the action \"[x:y]\" is left out [import-action]\n");
  RunResult check = runNatterix(dir.path(), {"check", "g.txt"});
  EXPECT_EQ(check.status, 0) << check.out;
  // Only one phrase is possible, whatever the seed. The blank that stood before the action stays,
  // hence "cat " with a blank at its end.
  EXPECT_EQ(runNatterix(dir.path(), {"sample", "g.txt", "--utf8", "-n", "1", "--seed", "1"}).out, "cat \n");
  // Told by its first character, or by --from.
  dir.write("lists.txt", "output\n  [a]!\na\n  x\n");
  // Without -o the source goes to standard output, and a file that does not begin as JSON is read
  // as lists.
  EXPECT_NE(runNatterix(dir.path(), {"import", "lists.txt"})
                .out.find("\n\xEF\xBC\x9D"
                          "a\xEF\xBC\x8B"),
            std::string::npos);
  // The option overrides what the first character tells, so the same file now fails as JSON.
  RunResult asJson = runNatterix(dir.path(), {"import", "lists.txt", "--from", "tracery", "-o", "x.txt"});
  EXPECT_EQ(asJson.status, 1);
  EXPECT_NE(asJson.err.find("lists.txt:1:1: error: not JSON"), std::string::npos) << asJson.err;
  // A failed import must not create the output file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.txt"));
  // Status 2 is for a file that is not there or a format that is not known; input that was read
  // but cannot be imported gave 1 above.
  EXPECT_EQ(runNatterix(dir.path(), {"import", "missing.json"}).status, 2);
  EXPECT_EQ(runNatterix(dir.path(), {"import", "g.json", "--from", "yaml"}).status, 2);
}

}   // namespace
