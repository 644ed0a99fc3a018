/* Attract mode for a caller that speaks C: the web page's module, whose
 * script cannot hold C++ objects. One session is the reader, the screen on
 * the session's clock and its recording (attract/autoplay.h,
 * viewer/cast_writer.h), so that a page that drives it as the terminal's
 * velmoran-attract drives the C++ gets the same steps at the same times
 * and the same recording's events.
 *
 * The caller's loop: attractNext; at ATTRACT_NEED_OUTPUT hand in what the
 * program wrote (attractOutput) or its end (attractEnded) and ask again;
 * at ATTRACT_SHOW or ATTRACT_SEND wait until the step's time, do it (show
 * the text, or type the line into the program), then attractDone, which
 * records a shown step; stop at ATTRACT_END, or whenever the reader's
 * session is to end (a key, a time limit).
 *
 * Ownership: attractCreate's session is the caller's, for attractDestroy.
 * Data handed in stays the caller's (it is copied). The text, bytes and
 * recording handed out are the session's, valid until its next call. */
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct AttractSession;

enum { ATTRACT_SHOW = 0, ATTRACT_SEND = 1, ATTRACT_NEED_OUTPUT = 2, ATTRACT_END = 3 };

/* A session for the reader's seed and a line of baud bits a second (0:
 * no line); null when memory runs out. */
AttractSession* attractCreate(uint32_t seed, uint32_t baud);
void attractDestroy(AttractSession* session);

/* The program wrote size bytes at data since the last line was sent (or
 * since it started): its standard output and error, in order. */
void attractOutput(AttractSession* session, const char* data, size_t size);
/* The program ended. */
void attractEnded(AttractSession* session);

/* The next step's kind, one of the ATTRACT_ values. */
int attractNext(AttractSession* session);
/* The step's time in milliseconds from the session's start (whole
 * nanoseconds, exact as a double for 104 days). */
double attractStepMs(const AttractSession* session);
/* ATTRACT_SHOW: the UTF-8 text to show; ATTRACT_SEND: the line to type
 * into the program, '\n' last. */
const char* attractStepText(const AttractSession* session);
size_t attractStepTextSize(const AttractSession* session);
/* ATTRACT_SHOW: the same as the program wrote it (Shift-JIS). */
const char* attractStepBytes(const AttractSession* session);
size_t attractStepBytesSize(const AttractSession* session);
/* The step has been done; a shown one goes into the recording. */
void attractDone(AttractSession* session);

/* The recording so far, asciicast v2: the header (80 columns, rows rows,
 * timestamp the Unix time of the start in seconds, left out when
 * negative), then the events of the steps shown, the last frame's
 * included; the session records on. */
const char* attractRecording(AttractSession* session, unsigned rows, double timestamp);
size_t attractRecordingSize(const AttractSession* session);
}
