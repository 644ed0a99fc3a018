// Text-mode reading in blocks: the reader cuts each block at its first
// Ctrl-Z and squeezes out carriage returns as the block comes in, so what
// needs testing is that nothing changes where lines, carriage returns and
// Ctrl-Z fall across block boundaries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// Text mode a byte at a time, as plainly as it can be said: the reference.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string data) : data_(std::move(data)) {}

  std::size_t readPiece(char* buf, std::size_t size) {
    std::size_t stored = 0;
    while (stored + 1 < size) {
      int c = next();
      if (c < 0) break;
      buf[stored++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (size > 0) buf[stored] = '\0';
    return stored;
  }
  void skipLine() {
    for (int c = next(); c >= 0 && c != '\n'; c = next()) {
    }
  }
  long line() const { return line_; }
  bool stoppedAtCtrlZ() const { return stopped_; }

 private:
  int next() {
    while (!stopped_ && at_ < data_.size()) {
      char c = data_[at_++];
      if (c == '\r') continue;
      if (c == '\x1A') {
        stopped_ = true;
        break;
      }
      if (c == '\n') ++line_;
      return static_cast<unsigned char>(c);
    }
    return -1;
  }

  std::string data_;
  std::size_t at_ = 0;
  long line_ = 1;
  bool stopped_ = false;
};

// The same small generator on every run, so that a failure repeats.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed) {}
  unsigned roll(unsigned n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_;
};

// Mostly text, with carriage returns, line feeds and NUL bytes thick enough
// that every block boundary meets each of them; sometimes one Ctrl-Z.
std::string noisyText(Dice& dice, std::size_t size) {
  static const char mix[] = {'a', 'b', '\x82', '\xA0', '\n', '\r', '\r', '\0', 'z'};
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += mix[dice.roll(sizeof mix)];
  if (dice.roll(2) == 0) text[dice.roll(static_cast<unsigned>(size))] = '\x1A';
  return text;
}

// Piece sizes, from none at all to the loader's line buffer.
constexpr std::size_t SIZES[] = {0, 1, 2, 3, 17, 100, 511, 512};
constexpr std::size_t SKIP = 99;   // stands for a call of skipLine

struct Step {
  std::size_t stored;
  std::string piece;
  long line;
  bool stopped;
  bool operator==(const Step&) const = default;
};

template <typename Reader>
std::vector<Step> readAll(Reader& reader, std::uint32_t seed) {
  Dice dice(seed);
  std::vector<Step> steps;
  char buf[512];
  for (int idle = 0; idle < 3;) {
    unsigned pick = dice.roll(std::size(SIZES) + 1);
    if (pick == std::size(SIZES)) {
      reader.skipLine();
      steps.push_back({SKIP, "", reader.line(), reader.stoppedAtCtrlZ()});
      continue;
    }
    std::size_t size = SIZES[pick];
    std::size_t stored = reader.readPiece(buf, size);
    std::string piece = size == 0 ? "" : std::string(buf, stored + 1);   // the terminator too
    steps.push_back({stored, piece, reader.line(), reader.stoppedAtCtrlZ()});
    if (stored == 0 && size > 1) ++idle;
  }
  return steps;
}

TEST(TextReader, ReadsBlocksAsTextModeReadsBytes) {
  // Long enough to cross several blocks of any size up to 64 KB.
  constexpr std::size_t INPUT_BYTES = 300 * 1024;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Dice dice(seed);
    std::string input = noisyText(dice, seed <= 4 ? 1 + dice.roll(2000) : INPUT_BYTES);
    ReferenceReader reference(input);
    TextReader fromMemory(input.data(), input.size());
    std::vector<Step> expected = readAll(reference, seed);
    EXPECT_EQ(readAll(fromMemory, seed), expected) << "memory, seed " << seed;

    ScratchDir dir;
    int fd = ::open(dir.write("input", input).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TextReader fromFile(fd);
    EXPECT_EQ(readAll(fromFile, seed), expected) << "file, seed " << seed;
    ::close(fd);
  }
}

std::vector<std::string> piecesOf(const std::string& input) {
  TextReader reader(input.data(), input.size());
  std::vector<std::string> pieces;
  char buf[512];
  for (std::size_t n; (n = reader.readPiece(buf, sizeof buf)) > 0;) pieces.emplace_back(buf, n);
  return pieces;
}

// The pieces of one line without carriage returns: 511 bytes at a time.
std::vector<std::string> chunks(const std::string& line) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < line.size(); at += 511) pieces.push_back(line.substr(at, 511));
  return pieces;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TextReader, LinesAndStopsAcrossBlockBoundaries) {
  // Runs longer than a block, so that each case meets a boundary inside it;
  // the carriage returns fill at least one whole block.
  const std::string xs(65535, 'x');
  const std::string crs(200000, '\r');
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a block of nothing but carriage returns", "a\n" + crs + "b\n", {"a\n", "b\n"}},
      {"only carriage returns", crs, {}},
      {"CR LF split by a boundary", xs + "\r\nc", chunks(xs + "\n") + std::vector<std::string>{"c"}},
      {"a line across a boundary", xs + "yy\n", chunks(xs + "yy\n")},
      {"Ctrl-Z behind a boundary",
       xs + "ab\x1A"
            "after\n",
       chunks(xs + "ab")},
      {"Ctrl-Z right after carriage returns",
       "a" + crs +
           "\x1A"
           "b",
       {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(piecesOf(c.input), c.pieces) << c.what;
}

TEST(TextReader, CtrlZIsReportedOnlyOnceTheReadReachesIt) {
  std::string input = "one\n" + std::string(70000, 'y') +
                      "\ntwo\x1A"
                      "three\n";
  TextReader reader(input.data(), input.size());
  char buf[512];
  reader.readPiece(buf, sizeof buf);
  EXPECT_FALSE(reader.stoppedAtCtrlZ());
  reader.skipLine();
  EXPECT_EQ(reader.line(), 3);
  EXPECT_FALSE(reader.stoppedAtCtrlZ());
  EXPECT_EQ(reader.readPiece(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "two");
  EXPECT_TRUE(reader.stoppedAtCtrlZ());
  EXPECT_EQ(reader.readPiece(buf, sizeof buf), 0u);
  EXPECT_EQ(reader.line(), 3);
}

}   // namespace
