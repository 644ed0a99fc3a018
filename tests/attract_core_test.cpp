// Attract mode's decisions, without a process: the recording's format, the
// seeded reader, and the session on its own clock driven by a scripted
// program. What the page and the terminal share is here: the same output,
// however it is cut into pieces, gives the same recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/screen.h"
#include "attract/attract_api.h"
#include "attract/autoplay.h"
#include "attract/duration.h"
#include "attract/reader.h"
#include "cp932/screen_decoder.h"
#include "viewer/cast_writer.h"

namespace {

constexpr std::uint64_t MS = 1'000'000;
constexpr std::uint64_t SECOND = 1000 * MS;

TEST(CastFormat, EscapesWhatJsonMustAndPassesUtf8On) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\r\n\t", R"("\r\n\t")"},
      {std::string("\a\x1b\x7f\x01", 4), R"("\u0007\u001b\u007f\u0001")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"最初 ｱﾍﾟ ★", R"("最初 ｱﾍﾟ ★")"},
  };
  for (const Case& c : cases) {
    std::string out;
    jsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.text;
  }
}

TEST(CastFormat, HeaderHoldsTheSizeAndATimestampOnlyWhenGiven) {
  std::string with;
  castHeader(with, 80, 25, 1700000000);
  EXPECT_EQ(with, "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1700000000}\n");
  std::string without;
  castHeader(without, 80, 43, -1);
  EXPECT_EQ(without, "{\"version\": 2, \"width\": 80, \"height\": 43}\n");
}

// Pieces within one frame make one event at the last one's time; line ends
// become CR LF; times are seconds with six decimals.
TEST(CastRecorder, MakesAFrameOnePieceAtItsLastTime) {
  CastRecorder recorder;
  std::string out;
  recorder.shown(0, "--> ", out);
  EXPECT_EQ(out, "") << "the frame is not over yet";
  recorder.shown(2 * SECOND + 10 * MS, "\n", out);
  EXPECT_EQ(out, "[0.000000, \"o\", \"--> \"]\n");
  recorder.shown(2 * SECOND + 40 * MS, "ab", out);   // the same frame: (2.0, 2.04]
  recorder.shown(2 * SECOND + 40 * MS + 1, "c", out);
  recorder.shown(3'723 * SECOND + 456'789'999, "", out);   // nothing shown, no event
  recorder.shown(3'723 * SECOND + 456'789'999, "d\n", out);
  recorder.finish(out);
  EXPECT_EQ(out,
            "[0.000000, \"o\", \"--> \"]\n"
            "[2.040000, \"o\", \"\\r\\nab\"]\n"
            "[2.040000, \"o\", \"c\"]\n"
            "[3723.456789, \"o\", \"d\\r\\n\"]\n");
}

TEST(Duration, TakesAWholeNumberWithItsUnit) {
  struct Case {
    const char* text;
    bool valid;
    std::uint64_t seconds;
  } cases[] = {
      {"90s", true, 90}, {"30m", true, 1800}, {"2h", true, 7200},
      {"1s", true, 1},   {"007m", true, 420}, {"999999h", true, 999999ULL * 3600},
      {"0s", false, 0},  {"000h", false, 0},  {"1000000s", false, 0},
      {"90", false, 0},  {"s", false, 0},     {"1.5m", false, 0},
      {"-5s", false, 0}, {"5 s", false, 0},   {"5S", false, 0},
      {"5d", false, 0},  {"5ss", false, 0},   {"", false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t ns = 12345;
    EXPECT_EQ(parseDuration(c.text, ns), c.valid) << c.text;
    EXPECT_EQ(ns, c.valid ? c.seconds * SECOND : 12345) << c.text;
  }
}

std::string lineOf(const Typing& typing) { return std::string(typing.keys, typing.count); }

TEST(SeededReader, TypesTheSameLinesAtTheSameMomentsForASeed) {
  SeededReader a(4242), b(4242), other(4243);
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    std::size_t bytes = static_cast<std::size_t>(i * 37 % 4000);
    Typing x = a.next(bytes, 0), y = b.next(bytes, 0), z = other.next(bytes, 0);
    ASSERT_EQ(lineOf(x), lineOf(y));
    ASSERT_TRUE(std::equal(x.at, x.at + x.count, y.at));
    differs = differs || lineOf(x) != lineOf(z) || x.at[0] != z.at[0];
  }
  EXPECT_TRUE(differs) << "another seed types the same";
}

// Mostly Enter, some "l", some other command; never "."; pauses of
// seconds; the keys of a line a fraction of a second apart.
TEST(SeededReader, TypesAsAReaderWould) {
  SeededReader reader(7);
  std::multiset<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    Typing typing = reader.next(300, 0);
    std::string line = lineOf(typing);
    ASSERT_GE(line.size(), 1u);
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    ASSERT_TRUE(line.empty() || (line[0] != '.' && (line == "l" || (line[0] != 'l' && line[0] != 'L')))) << line;
    lines.insert(line);
    EXPECT_GE(typing.at[0], 600 * MS);
    EXPECT_LE(typing.at[0], 25 * SECOND);
    for (std::size_t k = 1; k < typing.count; ++k) {
      EXPECT_GE(typing.at[k] - typing.at[k - 1], 100 * MS);
      EXPECT_LE(typing.at[k] - typing.at[k - 1], 300 * MS);
    }
  }
  EXPECT_GT(lines.count(""), 1300u);
  EXPECT_GT(lines.count("l"), 150u);
  EXPECT_GT(lines.size() - lines.count("") - lines.count("l"), 80u);
}

// Longer after a long batch shown at once; over a slow line the batch is
// read as it arrives, so the pause after it is a glance.
TEST(SeededReader, PausesLongerAfterALongBatchUnlessItCameSlowly) {
  auto meanPause = [](std::size_t bytes, std::uint64_t arrival) {
    SeededReader reader(99);
    std::uint64_t sum = 0;
    for (int i = 0; i < 500; ++i) sum += reader.next(bytes, arrival).at[0];
    return sum / 500;
  };
  std::uint64_t shortBatch = meanPause(80, 0);
  std::uint64_t longBatch = meanPause(3000, 0);
  std::uint64_t longAt300 = meanPause(3000, 100 * SECOND);
  EXPECT_GT(longBatch, shortBatch + 5 * SECOND);
  EXPECT_LT(longAt300, shortBatch + SECOND);
}

// A stand-in for the forum: a screen of its own for each line typed, the
// prompt last; "." is never typed to it.
std::string screenFor(const std::string& line, int n) {
  std::string text =
      line == "l\n" ? "\x83\x8A\x83\x58\x83\x67 list\n" : "\x96\x7B\x95\xB6 body " + std::to_string(n) + "\n";
  if (line == "\n") text.append(static_cast<std::size_t>(n * 53 % 700), 'x').append("\n\a");
  return text + PROMPT_LINE + INPUT_PROMPT;
}

struct Played {
  std::string events;   // the recording's
  std::string shown;    // the screen's UTF-8
  std::vector<std::string> sent;
  std::vector<std::uint64_t> sentAt;
};

// Plays sends lines with the output of each step cut into pieces of
// piece bytes (0: whole).
Played play(std::uint64_t seed, std::uint32_t baud, std::size_t piece, std::size_t sends) {
  Autoplay autoplay(seed, baud);
  CastRecorder recorder;
  Played played;
  std::string pending = std::string(BANNER) + screenFor("", 0);
  std::uint64_t last = 0;
  while (played.sent.size() < sends) {
    Autoplay::Step step = autoplay.next();
    switch (step.kind) {
      case Autoplay::Kind::Show:
        EXPECT_GE(step.at, last);
        last = step.at;
        played.shown += step.text;
        recorder.shown(step.at, step.text, played.events);
        break;
      case Autoplay::Kind::Send:
        played.sent.emplace_back(step.text);
        played.sentAt.push_back(step.at);
        pending = screenFor(played.sent.back(), static_cast<int>(played.sent.size()));
        break;
      case Autoplay::Kind::NeedOutput: {
        EXPECT_FALSE(pending.empty()) << "asks for output the program would never write";
        if (pending.empty()) return played;
        std::size_t size = piece == 0 ? pending.size() : std::min(piece, pending.size());
        autoplay.output(pending.data(), size);
        pending.erase(0, size);
        break;
      }
      case Autoplay::Kind::End:
        ADD_FAILURE() << "ended";
        return played;
    }
  }
  recorder.finish(played.events);
  return played;
}

// However the program's output is cut (by a pipe's reads, or all at once
// on the page), the same seed records the same events at the same times.
TEST(Autoplay, RecordsTheSameEventsHoweverTheOutputIsCut) {
  for (std::uint32_t baud : {0u, 2400u, 19200u}) {
    Played whole = play(11, baud, 0, 12);
    ASSERT_EQ(whole.sent.size(), 12u);
    for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
      Played cut = play(11, baud, piece, 12);
      EXPECT_EQ(cut.events, whole.events) << baud << " bps, pieces of " << piece;
      EXPECT_EQ(cut.shown, whole.shown);
    }
    EXPECT_NE(play(12, baud, 0, 12).events, whole.events) << "another seed, the same session";
  }
}

// What is shown is the program's screen through the screen decoder, each
// line typed echoed after its prompt; nothing else.
TEST(Autoplay, ShowsTheScreenWithTheLinesTypedAfterTheirPrompts) {
  Played played = play(3, 1200, 5, 20);
  std::string expected = screenUtf8(std::string(BANNER) + screenFor("", 0));
  for (std::size_t i = 0; i < played.sent.size(); ++i) {
    expected += played.sent[i];
    if (i + 1 < played.sent.size()) expected += screenUtf8(screenFor(played.sent[i], static_cast<int>(i + 1)));
  }
  EXPECT_EQ(played.shown, expected);
  for (const std::string& line : played.sent) EXPECT_NE(line[0], '.');
}

// Over a line each frame's bytes are shown at the frame's end, as they
// arrive: the screen before the first prompt takes its bytes' time, and
// the reader types only after the prompt has arrived.
TEST(Autoplay, ShowsAtTheLinesPaceAndTypesAfterThePromptHasArrived) {
  const std::uint32_t baud = 2400;
  std::string first = std::string(BANNER) + screenFor("", 0);
  Autoplay autoplay(5, baud);
  EXPECT_EQ(autoplay.next().kind, Autoplay::Kind::NeedOutput);
  autoplay.output(first.data(), first.size() - 2);   // all but the prompt's last bytes
  std::uint64_t lastShow = 0;
  std::size_t shownBytes = 0;
  Autoplay::Step step = autoplay.next();
  for (; step.kind == Autoplay::Kind::Show; step = autoplay.next()) {
    EXPECT_EQ(step.at % CAST_FRAME_NS, 0u) << step.at;
    EXPECT_GT(step.at, lastShow);
    // No more bytes in a frame than the line carries in it, plus one.
    EXPECT_LE(step.bytes.size(), CAST_FRAME_NS * baud / 10 / SECOND + 1);
    lastShow = step.at;
    shownBytes += step.bytes.size();
  }
  EXPECT_EQ(step.kind, Autoplay::Kind::NeedOutput) << "types before the prompt is complete";
  autoplay.output(first.data() + first.size() - 2, 2);
  // The rest of the screen, then the echo of the reader's keys, then the
  // line sent.
  std::vector<Autoplay::Step> shows;
  for (step = autoplay.next(); step.kind == Autoplay::Kind::Show; step = autoplay.next()) shows.push_back(step);
  ASSERT_EQ(step.kind, Autoplay::Kind::Send);
  EXPECT_EQ(step.text.back(), '\n');
  std::size_t echoed = 0;
  for (const Autoplay::Step& show : shows) {
    if (shownBytes == first.size()) {
      EXPECT_GE(show.at, lastShow + 600 * MS) << "typed too soon after the prompt";
      ++echoed;
    } else {
      lastShow = show.at;
      shownBytes += show.bytes.size();
    }
  }
  EXPECT_EQ(shownBytes, first.size());
  EXPECT_EQ(echoed, step.text.size());
  const std::uint64_t lineTime = first.size() * 10 * SECOND / baud;
  EXPECT_GE(lastShow, lineTime);
  EXPECT_LT(lastShow, lineTime + CAST_FRAME_NS + 1);
}

// The C interface, driven as the page drives it, steps and records as the
// session does; asking for the recording midway changes none of it.
TEST(AttractApi, StepsAndRecordsAsTheSessionDoes) {
  for (std::uint32_t baud : {0u, 2400u}) {
    AttractSession* session = attractCreate(11, baud);
    ASSERT_NE(session, nullptr);
    std::string pending = std::string(BANNER) + screenFor("", 0);
    std::string shown;
    int sends = 0;
    while (sends < 12) {
      int kind = attractNext(session);
      ASSERT_NE(kind, ATTRACT_END);
      if (kind == ATTRACT_NEED_OUTPUT) {
        ASSERT_FALSE(pending.empty());
        attractOutput(session, pending.data(), pending.size());
        pending.clear();
        continue;
      }
      std::string text(attractStepText(session), attractStepTextSize(session));
      if (kind == ATTRACT_SHOW) shown += text;
      if (kind == ATTRACT_SEND) pending = screenFor(text, ++sends);
      attractDone(session);
      if (sends == 6) attractRecording(session, 25, -1);
    }
    Played played = play(11, baud, 0, 12);
    EXPECT_EQ(shown, played.shown);
    const char* data = attractRecording(session, 25, -1);
    std::string recording(data, attractRecordingSize(session));
    EXPECT_EQ(recording, "{\"version\": 2, \"width\": 80, \"height\": 25}\n" + played.events) << baud;
    attractDestroy(session);
  }
}

// The program's end: what is held back of a character cut off shows as a
// blank, then the session ends.
TEST(Autoplay, EndsWithTheProgramsOutput) {
  Autoplay autoplay(1, 0);
  autoplay.output("Incorrect Natterix Data file\x82", 29);
  Autoplay::Step step = autoplay.next();
  ASSERT_EQ(step.kind, Autoplay::Kind::Show);
  EXPECT_EQ(step.text, "Incorrect Natterix Data file");
  EXPECT_EQ(autoplay.next().kind, Autoplay::Kind::NeedOutput);
  autoplay.ended();
  step = autoplay.next();
  ASSERT_EQ(step.kind, Autoplay::Kind::Show);
  EXPECT_EQ(step.text, " ");
  EXPECT_EQ(autoplay.next().kind, Autoplay::Kind::End);
  EXPECT_EQ(autoplay.next().kind, Autoplay::Kind::End);
}

}   // namespace
