// Grammars carried by a page link: base64url against RFC 4648's vectors,
// links made and read back byte for byte (the fuzz corpus's grammars and
// the shipped source), against node's zlib both ways as a browser's
// DecompressionStream("deflate-raw") would read them, and links refused in
// one line: cut, altered, too large once inflated, too long to make.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tools/link/grammar_link.h"

namespace {

const std::string BASE = "https://velmoran.example/page/";

std::vector<std::string> corpusGrammars() {
  std::vector<std::string> paths{SOURCE_DIR "/data/natterix.txt", SOURCE_DIR "/data/starter.txt"};
  for (const char* folder : {"loader", "generate", "encode"})
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/fuzz/corpus/" + std::string(folder)))
      paths.push_back(entry.path().string());
  return paths;
}

TEST(Base64Url, SpellsRfc4648sVectorsWithoutPaddingAndRefusesWhatIsNotIt) {
  const std::vector<std::pair<std::string, std::string>> vectors{
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "-_-_"}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(toBase64Url(bytes), text);
    EXPECT_EQ(fromBase64Url(text), bytes) << text;
  }
  // Padding, the other alphabet, a length no bytes have, bits left over.
  for (const char* text : {"Zg==", "Zm9v+w", "Zm9v/w", "Zm9vY", "Zh", "Zm9 v", "Zm9v%41"})
    EXPECT_EQ(fromBase64Url(text), std::nullopt) << text;
}

TEST(GrammarLink, GivesBackEveryGrammarOfTheCorpusByteForByteWithItsSeed) {
  for (const std::string& path : corpusGrammars()) {
    std::string source = readFile(path), problem;
    std::optional<std::string> link = grammarLink(BASE, source, 4294967295u, problem);
    ASSERT_TRUE(link) << path << ": " << problem;
    EXPECT_EQ(link->rfind(BASE + "#g=", 0), 0u);
    EXPECT_TRUE(link->ends_with("&seed=4294967295")) << path;
    std::optional<LinkedGrammar> back = grammarOfLink(*link, problem);
    ASSERT_TRUE(back) << path << ": " << problem;
    EXPECT_EQ(back->source, source) << path;
    EXPECT_EQ(back->seed, 4294967295u);
  }
  std::string problem;
  std::optional<LinkedGrammar> unseeded = grammarOfLink(*grammarLink(BASE, "abc", std::nullopt, problem), problem);
  ASSERT_TRUE(unseeded);
  EXPECT_EQ(unseeded->seed, std::nullopt);
  // The page's own parameters beside them are the page's.
  std::optional<LinkedGrammar> withSettings =
      grammarOfLink("#speed=2400&" + grammarLink("", "abc", 7u, problem)->substr(1) + "&theme=amber", problem);
  ASSERT_TRUE(withSettings) << problem;
  EXPECT_EQ(withSettings->source, "abc");
}

// node's zlib, which is the browser's inflate and deflate: its inflateRawSync
// reads natterix's links, and natterix reads its deflateRawSync's.
TEST(GrammarLink, IsReadAndMadeAsNodesRawDeflateDoes) {
  if (runCommand(".", "", {"node", "--version"}).status != 0) GTEST_SKIP() << "no node";
  const std::string script =
      "const z = require('zlib'); const [, mode, arg] = process.argv;"
      "if (mode === 'inflate') {"
      "  const g = new URL(arg).hash.slice(1).split('&').find((p) => p.startsWith('g=')).slice(2);"
      "  process.stdout.write(z.inflateRawSync(Buffer.from(g, 'base64url')));"
      "} else {"
      "  const data = require('fs').readFileSync(arg);"
      "  process.stdout.write('" +
      BASE +
      "#g=' + z.deflateRawSync(data).toString('base64url') + '&seed=9');"
      "}";
  for (const std::string& path : corpusGrammars()) {
    std::string source = readFile(path), problem;
    std::string link = *grammarLink(BASE, source, 9u, problem);
    RunResult inflated = runCommand(".", "", {"node", "-e", script, "inflate", link});
    ASSERT_EQ(inflated.status, 0) << inflated.err;
    EXPECT_EQ(inflated.out, source) << path;
    RunResult deflated = runCommand(".", "", {"node", "-e", script, "deflate", path});
    ASSERT_EQ(deflated.status, 0) << deflated.err;
    std::optional<LinkedGrammar> back = grammarOfLink(deflated.out, problem);
    ASSERT_TRUE(back) << path << ": " << problem;
    EXPECT_EQ(back->source, source) << path;
  }
}

TEST(GrammarLink, ACutOrAlteredLinkIsRefusedInOneLine) {
  std::string source = readFile(SOURCE_DIR "/data/starter.txt"), problem;
  std::string link = *grammarLink(BASE, source, std::nullopt, problem);
  std::size_t g = link.find("g=") + 2;
  struct Case {
    const char* name;
    std::string link;
    const char* says;
  };
  std::string stray = link;
  stray[g + 1] = '.';
  // Raw deflate has no check of its own: an alteration is told where the
  // stream no longer makes sense (a block type that does not exist, bytes
  // after its end). Any other is a grammar like any file, checked as one.
  std::string badBlock = "#g=" + toBase64Url("\x07");
  std::string trailing = link + "AAAA";
  const std::vector<Case> cases{
      // Cut at a whole group of four characters, the bytes are whole, the
      // stream is not; elsewhere the characters are no whole bytes.
      {"half", link.substr(0, g + (link.size() - g) / 8 * 4), "ends too soon: the link was cut"},
      {"empty", link.substr(0, g), "ends too soon: the link was cut"},
      {"inside a byte", link.substr(0, g + (link.size() - g - 1) / 4 * 4 + 1), "not base64url: the link was cut"},
      {"not base64url", stray, "not base64url"},
      {"no such block", badBlock, "does not inflate: the link was altered"},
      {"bytes after it", trailing, "bytes follow its grammar"},
      {"no grammar", BASE + "#seed=3", "carries no grammar"},
      {"seed too large", link + "&seed=4294967296", "seed is not a number"},
  };
  for (const Case& c : cases) {
    problem.clear();
    EXPECT_EQ(grammarOfLink(c.link, problem), std::nullopt) << c.name;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.name << ": " << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << c.name;
  }
}

// A stream of zeros, deflated as it goes.
std::string zeros(std::size_t size) {
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string block(1 << 20, '\0'), out;
  std::vector<char> room(1 << 16);
  for (std::size_t left = size; left > 0 || stream.avail_in > 0;) {
    std::size_t take = std::min(left, block.size());
    left -= take;
    stream.next_in = reinterpret_cast<Bytef*>(block.data());
    stream.avail_in = static_cast<uInt>(take);
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(room.data());
      stream.avail_out = static_cast<uInt>(room.size());
      deflate(&stream, flush);
      out.append(room.data(), room.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&stream);
  return out;
}

TEST(GrammarLink, IsRefusedOnceItInflatesPastTheBoundAndInflatesNoFurther) {
  std::string problem;
  std::string link = "#g=" + toBase64Url(zeros(100000));
  ASSERT_TRUE(grammarOfLink(link, problem, 100000)) << problem;
  EXPECT_EQ(grammarOfLink(link, problem, 99999), std::nullopt);
  EXPECT_NE(problem.find("more than 99999 bytes"), std::string::npos) << problem;
  // Cut near its end, a bomb is still told as too large: inflating stopped
  // at the bound, long before the cut.
  std::string bomb = zeros(50000000);
  problem.clear();
  EXPECT_EQ(grammarOfLink("#g=" + toBase64Url(bomb.substr(0, bomb.size() - 100)), problem, 1000000), std::nullopt);
  EXPECT_NE(problem.find("more than 1000000 bytes"), std::string::npos) << problem;
  // At the page's own bound.
  std::string bigger = zeros(LARGEST_LINKED_GRAMMAR + 1);
  problem.clear();
  EXPECT_EQ(grammarOfLink("#g=" + toBase64Url(bigger), problem), std::nullopt);
  EXPECT_NE(problem.find("more than " + std::to_string(LARGEST_LINKED_GRAMMAR) + " bytes"), std::string::npos)
      << problem;
}

TEST(GrammarLink, TheStarterFitsIn2000CharactersAndAGrammarPast32KIsRefused) {
  std::string problem;
  std::string base(100, 'u');
  std::optional<std::string> starter = grammarLink(base, readFile(SOURCE_DIR "/data/starter.txt"), 65535u, problem);
  ASSERT_TRUE(starter) << problem;
  EXPECT_LT(starter->size(), 2000u);
  // Bytes that do not compress: 24 KB of them pass 32 K characters.
  std::string noise;
  std::uint32_t state = 1;
  for (int i = 0; i < 24 * 1024; ++i) noise += static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  EXPECT_EQ(grammarLink(base, noise, std::nullopt, problem), std::nullopt);
  EXPECT_NE(problem.find("more than the 32768 a link may take"), std::string::npos) << problem;
  EXPECT_TRUE(grammarLink(base, noise.substr(0, 20 * 1024), std::nullopt, problem)) << problem;
}

TEST(NatterixLink, LinksAndUnlinksFilesAndRefusesABadLinkWithStatus2) {
  ScratchDir dir;
  const std::string source = SOURCE_DIR "/data/natterix.txt";
  RunResult link = runNatterix(dir.path(), {"link", source, "--base", BASE, "--seed", "12"});
  ASSERT_EQ(link.status, 0) << link.err;
  ASSERT_TRUE(link.out.ends_with("&seed=12\n"));
  std::string url = link.out.substr(0, link.out.size() - 1);
  RunResult unlink = runNatterix(dir.path(), {"unlink", url, "-o", "back.txt"});
  EXPECT_EQ(unlink.status, 0) << unlink.err;
  EXPECT_EQ(readFile(dir.path() + "/back.txt"), readFile(source));
  EXPECT_EQ(runNatterix(dir.path(), {"unlink", url}).out, readFile(source));

  std::size_t g = url.find("g=") + 2;
  RunResult cut = runNatterix(dir.path(), {"unlink", url.substr(0, g + (url.size() - g) / 8 * 4), "-o", "cut.txt"});
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err, "natterix: the link does not open: its grammar ends too soon: the link was cut\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/cut.txt"));

  std::string noise;
  std::uint32_t state = 1;
  for (int i = 0; i < 40000; ++i) noise += static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  dir.write("noise.txt", noise);
  RunResult tooLong = runNatterix(dir.path(), {"link", "noise.txt", "--base", BASE});
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.err.find("more than the 32768 a link may take; send the page itself instead (velmoran-page.html"),
            std::string::npos)
      << tooLong.err;
  EXPECT_EQ(tooLong.out, "");
  EXPECT_EQ(runNatterix(dir.path(), {"link", source}).status, 2) << "no --base";
}

}   // namespace
