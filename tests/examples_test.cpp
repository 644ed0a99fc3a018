// Every example of the manual pages and the README, run as a reader would
// paste it: read from the files at test time (so an example added later
// is run too), in a scratch directory, in a UTF-8 locale, with this
// build's natterix, sjisview and launcher first on PATH, on an empty
// standard input.
//
// What counts as an example:
// - man/*.in: in the EXAMPLES section, each `.Dl $ command` line, and each
//   `.Bd -literal` block's `$ ` lines (run together, in order);
// - README.md: a code block (indented or fenced) that has a line running
//   natterix, sjisview or velmoran (as its first word or after a `|`)
//   which is not a synopsis (a synopsis has `[`, `| -` or an operand in
//   capitals, such as FILE); all of the block's lines are run in order in
//   one shell, except those beginning with `make` or `sudo`, which build
//   or install from the source tree and are tested where the build is.
//
// The scratch directory holds my.txt and my-grammar.txt, the reader's own
// grammar as `natterix init` writes it, and a home of its own. Where a
// page names an installed path (@VELMORAN_INSTALLED_GRAMMAR@), this
// build's file stands in for it.
//
// An example passes when it ends with status 0 (every command of a
// pipeline) and all it writes is UTF-8 without U+FFFD: Shift-JIS shown in
// a UTF-8 locale, or converted twice, is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cp932/encode.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Example {
  std::string where;    // FILE:LINE of its first line
  std::string script;   // shell lines, as pasted
};

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The mdoc escapes an example may hold, as the page shows them; any other
// one is reported, so that the test never runs a command the reader does
// not see.
std::string unescapeMdoc(const std::string& text, const std::string& where) {
  static const std::map<std::string, std::string> configured = {
      {"@VELMORAN_INSTALLED_GRAMMAR@", BUILD_DIR "/Natterix.dat"}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@') {
      std::size_t end = text.find('@', i + 1);
      auto value = end == std::string::npos ? configured.end() : configured.find(text.substr(i, end - i + 1));
      if (value != configured.end()) {
        out += value->second;
        i = end;
        continue;
      }
    }
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    ++i;
    if (next == '-') out += '-';
    else if (next == 'e') out += '\\';
    else if (next == '&') continue;
    else ADD_FAILURE() << where << ": an escape the test does not know: \\" << next;
  }
  if (out.find('@') != std::string::npos) ADD_FAILURE() << where << ": a configured name the test does not know";
  return out;
}

std::vector<Example> manualExamples(const std::string& path, const std::string& name) {
  std::vector<Example> examples;
  std::vector<std::string> lines = linesOf(path);
  bool inExamples = false;
  bool inLiteral = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string where = name + ":" + std::to_string(i + 1);
    if (line.starts_with(".Sh ")) inExamples = line == ".Sh EXAMPLES";
    if (!inExamples) continue;
    if (line.starts_with(".Dl $ ")) {
      examples.push_back({where, unescapeMdoc(line.substr(6), where) + "\n"});
    } else if (line.starts_with(".Bd -literal")) {
      inLiteral = true;
      examples.push_back({where, ""});
    } else if (line == ".Ed") {
      inLiteral = false;
    } else if (inLiteral && line.starts_with("$ ")) {
      examples.back().script += unescapeMdoc(line.substr(2), where) + "\n";
    }
  }
  std::erase_if(examples, [](const Example& e) { return e.script.empty(); });
  return examples;
}

bool runsATool(const std::string& line) {
  static const std::regex tool(R"((^|\|)\s*(natterix|sjisview|velmoran)(\s|$))");
  static const std::regex synopsis(R"(\[|\|\s*-|(^|\s)[A-Z]+(\.\.\.)?(\s|$))");
  std::string command = line.substr(0, line.find(" #"));
  return std::regex_search(command, tool) && !std::regex_search(command, synopsis);
}

std::vector<Example> readmeExamples(const std::string& path, const std::string& name) {
  struct Block {
    std::size_t first;
    std::vector<std::string> lines;
  };
  std::vector<Block> blocks;
  std::vector<std::string> lines = linesOf(path);
  bool fenced = false;
  bool indented = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("```")) {
      fenced = !fenced;
      if (fenced) blocks.push_back({i + 2, {}});
      continue;
    }
    if (fenced) {
      blocks.back().lines.push_back(line);
      continue;
    }
    bool code = line.starts_with("    ");
    if (code && !indented && (i == 0 || lines[i - 1].empty())) {
      indented = true;
      blocks.push_back({i + 1, {}});
    }
    if (indented && !code && !line.empty()) indented = false;
    if (indented && code) blocks.back().lines.push_back(line.substr(line.find_first_not_of(' ')));
  }
  std::vector<Example> examples;
  for (const Block& block : blocks) {
    if (std::none_of(block.lines.begin(), block.lines.end(), runsATool)) continue;
    Example example{name + ":" + std::to_string(block.first), ""};
    for (const std::string& line : block.lines)
      if (!line.starts_with("make ") && line != "make" && !line.starts_with("sudo ")) example.script += line + "\n";
    examples.push_back(example);
  }
  return examples;
}

// A directory of this build's commands as installed: the launcher, not
// the program that shares its name in the build directory.
class ToolsOnPath {
 public:
  ToolsOnPath() {
    for (const char* tool : {BUILD_DIR "/natterix", BUILD_DIR "/sjisview", BUILD_DIR "/launcher/velmoran"})
      std::filesystem::create_symlink(tool, bin_.path() + "/" + std::filesystem::path(tool).filename().string());
  }
  const std::string& path() const { return bin_.path(); }

 private:
  ScratchDir bin_;
};

void expectUtf8Text(const std::string& text, const std::string& what, const Example& example) {
  if (auto problem = firstInvalidUtf8(text))
    ADD_FAILURE() << example.where << ": " << what << " is not UTF-8 at line " << problem->line << ":\n"
                  << example.script << text;
  else if (text.find("\xEF\xBF\xBD") != std::string::npos)
    ADD_FAILURE() << example.where << ": " << what << " shows U+FFFD:\n" << example.script << text;
}

void runExample(const Example& example, const ToolsOnPath& tools) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() + "/home");
  std::vector<std::string> environment = {"env", "-i", "PATH=" + tools.path() + ":/usr/bin:/bin",
                                          "HOME=" + dir.path() + "/home", "LANG=C.UTF-8"};
  for (const char* file : {"my.txt", "my-grammar.txt"}) {
    std::vector<std::string> init = environment;
    init.insert(init.end(), {"natterix", "init", file});
    ASSERT_EQ(runCommand(dir.path(), "", init).status, 0) << "natterix init " << file;
  }
  std::vector<std::string> shell = environment;
  shell.insert(shell.end(), {"timeout", "-k", "10", "120", "bash", "-e", "-o", "pipefail", "-c", example.script});
  RunResult run = runCommand(dir.path(), "", shell);
  EXPECT_EQ(run.status, 0) << example.where << ":\n" << example.script << run.out << run.err;
  expectUtf8Text(run.out, "its standard output", example);
  expectUtf8Text(run.err, "its standard error", example);
}

TEST(Examples, EveryManualPageExampleRunsAsPasted) {
  ToolsOnPath tools;
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/man")) {
    if (entry.path().extension() != ".in") continue;
    std::string name = "man/" + entry.path().filename().string();
    for (const Example& example : manualExamples(entry.path(), name)) {
      SCOPED_TRACE(example.where);
      runExample(example, tools);
      ++count;
    }
  }
  // The pages have examples: finding none means the reading above broke.
  EXPECT_GE(count, 3u);
}

TEST(Examples, EveryReadmeExampleRunsAsPasted) {
  ToolsOnPath tools;
  std::vector<Example> examples = readmeExamples(SOURCE_DIR "/README.md", "README.md");
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where);
    runExample(example, tools);
  }
  EXPECT_GE(examples.size(), 1u);
}

// The reading of examples itself, on lines of the kinds the files hold.
TEST(Examples, ReadmeLinesThatRunAToolAreTold) {
  struct Case {
    const char* line;
    bool example;
  };
  const Case cases[] = {
      {"natterix check my.txt                # what is wrong, by line", true},
      {"printf '\\n\\nl\\n.\\n' | natterix screen my.txt --seed 5", true},
      {"velmoran --grammar my.txt", true},
      {"velmoran", true},
      {"natterix check [--strict] FILE...", false},
      {"natterix init FILE", false},
      {"natterix --help | --version", false},
      {"velmoran [--grammar FILE | --shipped-grammar] [--utf8 | --sjis]", false},
      {"make run GRAMMAR=my.txt     # play it (from the tree)", false},
      {"Natterix Data Format Version 0", false},
      {"mkdir -p ~/.local/share/velmoran", false},
  };
  for (const Case& c : cases) EXPECT_EQ(runsATool(c.line), c.example) << c.line;
}

}   // namespace
