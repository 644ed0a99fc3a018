// Standard output that remembers why it could not be written, so that the
// end of the run can say it ("natterix: write error: No space left on
// device") whatever routine wrote and however long ago it failed.
#pragma once

// Puts stdout on a stream of its own over descriptor 1: fully buffered,
// line buffered on a terminal. Call once, before any output.
void watchStandardOutput();

// 0 while every write to standard output has succeeded, else the errno of
// the first that failed.
int standardOutputError();
