#include "attract/reader.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::uint64_t MS = 1'000'000;   // nanoseconds
// Kept apart from the screen's own use of the same seed.
constexpr std::uint64_t SEED_SALT = 0x5EED'A77A'C7ED'0001;

// The glance at a prompt, and a reader's pace through a batch shown at
// once: a screenful of nonsense is skimmed, not read.
constexpr std::uint64_t GLANCE_MIN = 900 * MS;
constexpr std::uint64_t GLANCE_MAX = 2'800 * MS;
constexpr std::uint64_t READ_NS_PER_BYTE = 5 * MS;
constexpr std::uint64_t READ_MAX = 9'000 * MS;
// The pause varies by this much either way, in percent.
constexpr std::uint64_t VARIATION = 25;
// One pause in LOOK_AWAY_ODDS is a look away, longer by this much.
constexpr std::uint64_t LOOK_AWAY_ODDS = 14;
constexpr std::uint64_t LOOK_AWAY_MIN = 3'000 * MS;
constexpr std::uint64_t LOOK_AWAY_MAX = 8'000 * MS;
// Between two keys of a line.
constexpr std::uint64_t KEY_GAP_MIN = 110 * MS;
constexpr std::uint64_t KEY_GAP_MAX = 290 * MS;

// Out of 100 lines: Enter, then "l", the rest another command.
constexpr std::uint64_t ENTER_PERCENT = 78;
constexpr std::uint64_t LIST_PERCENT = 14;
// The prompt line's other commands (a message number among them), which
// the forum answers with its prompt alone; none begins with "." or "l".
constexpr std::string_view NO_COMMANDS[] = {"?", "u", "a", "n", "b", "t", "0", "00", "+", "-", "12"};

}   // namespace

SeededReader::SeededReader(std::uint64_t seed) : state_(seed ^ SEED_SALT) {}

std::uint64_t SeededReader::draw() {
  std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
  return z ^ (z >> 31);
}

std::uint64_t SeededReader::between(std::uint64_t lo, std::uint64_t hi) { return lo + draw() % (hi - lo + 1); }

Typing SeededReader::next(std::size_t bytes, std::uint64_t arrival) {
  std::uint64_t reading = std::min<std::uint64_t>(bytes * READ_NS_PER_BYTE, READ_MAX);
  std::uint64_t pause = between(GLANCE_MIN, GLANCE_MAX) + (reading > arrival ? reading - arrival : 0);
  pause = pause / 100 * between(100 - VARIATION, 100 + VARIATION);
  if (draw() % LOOK_AWAY_ODDS == 0) pause += between(LOOK_AWAY_MIN, LOOK_AWAY_MAX);

  std::string_view line;
  std::uint64_t choice = draw() % 100;
  if (choice >= ENTER_PERCENT + LIST_PERCENT) {
    line = NO_COMMANDS[draw() % std::size(NO_COMMANDS)];
  } else if (choice >= ENTER_PERCENT) {
    line = "l";
  }
  Typing typing{};
  std::uint64_t at = pause;
  for (char key : line) {
    typing.keys[typing.count] = key;
    typing.at[typing.count++] = at;
    at += between(KEY_GAP_MIN, KEY_GAP_MAX);
  }
  typing.keys[typing.count] = '\n';
  typing.at[typing.count++] = at;
  return typing;
}
