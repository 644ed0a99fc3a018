/*
 * Puts one Autoplay and one recorder behind plain C functions. attractNext keeps the step it gets
 * in the session, and the step accessors and attractDone read it from there, so attractDone must
 * run before the next attractNext or a shown frame is missing from the recording.
 */
#include "attract/attract_api.h"

#include <new>
#include <string>

#include "attract/autoplay.h"
#include "viewer/cast_writer.h"

namespace {

constexpr double NS_PER_MS = 1'000'000.0;

}   // namespace

struct AttractSession {
  AttractSession(std::uint32_t seed, std::uint32_t baud) : autoplay(seed, baud) {}

  Autoplay autoplay;
  // Starts as an empty NeedOutput step, so attractDone before the first attractNext records
  // nothing.
  Autoplay::Step step{Autoplay::Kind::NeedOutput, 0, {}, {}};
  CastRecorder recorder;
  std::string events;      // those of the frames ended
  std::string recording;   // the last one handed out
};

extern "C" {

AttractSession* attractCreate(uint32_t seed, uint32_t baud) { return new (std::nothrow) AttractSession(seed, baud); }

void attractDestroy(AttractSession* session) { delete session; }

void attractOutput(AttractSession* session, const char* data, size_t size) { session->autoplay.output(data, size); }

void attractEnded(AttractSession* session) { session->autoplay.ended(); }

int attractNext(AttractSession* session) {
  session->step = session->autoplay.next();
  switch (session->step.kind) {
    case Autoplay::Kind::Show:
      return ATTRACT_SHOW;
    case Autoplay::Kind::Send:
      return ATTRACT_SEND;
    case Autoplay::Kind::NeedOutput:
      return ATTRACT_NEED_OUTPUT;
    case Autoplay::Kind::End:
      return ATTRACT_END;
  }
  // Reached only by a kind outside the four cases.
  return ATTRACT_END;
}

double attractStepMs(const AttractSession* session) { return static_cast<double>(session->step.at) / NS_PER_MS; }

const char* attractStepText(const AttractSession* session) { return session->step.text.data(); }
size_t attractStepTextSize(const AttractSession* session) { return session->step.text.size(); }
const char* attractStepBytes(const AttractSession* session) { return session->step.bytes.data(); }
size_t attractStepBytesSize(const AttractSession* session) { return session->step.bytes.size(); }

// A Send step is skipped here: its keys were already recorded as the Show steps that echoed them.
void attractDone(AttractSession* session) {
  if (session->step.kind == Autoplay::Kind::Show)
    session->recorder.shown(session->step.at, session->step.text, session->events);
}

// The last frame from a copy of the recorder: the session's own frame stays
// open, so that asking changes no event.
const char* attractRecording(AttractSession* session, unsigned rows, double timestamp) {
  session->recording.clear();
  // A negative timestamp becomes -1 and a fraction is cut off, so 12.9 is passed as 12.
  castHeader(session->recording, CAST_COLUMNS, rows, timestamp < 0 ? -1 : static_cast<std::int64_t>(timestamp));
  session->recording += session->events;
  CastRecorder last = session->recorder;
  // Finishes the copy into recording, not into events; otherwise the open frame would be added to
  // events here and come again later.
  last.finish(session->recording);
  return session->recording.data();
}

size_t attractRecordingSize(const AttractSession* session) { return session->recording.size(); }
}
