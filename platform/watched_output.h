// Standard output that remembers why it could not be written, so that the
// end of a run can say it ("write error: No space left on device")
// whatever routine wrote and however long ago it failed. The program and
// natterix both end that way.
#pragma once

#include <cstddef>

// Puts stdout on a stream of its own over descriptor 1, buffered as mode
// (_IONBF, _IOLBF or _IOFBF) with size bytes, that passes every byte on
// unchanged and notes the first write that fails; a write to a pipe whose
// reader has gone ends the process by SIGPIPE, whatever its disposition.
// Call once, before
// anything is written. Where no such stream can be made, stdout stays as
// it is and only notes nothing.
void watchStandardOutput(int mode, std::size_t size);

// Flushes and closes the watched stream, the last write of a run: stdout
// is the C library's own again. Returns 0 when everything written reached
// descriptor 1; else the errno of the first write that failed (EIO when
// that is not known).
int closeWatchedOutput();
