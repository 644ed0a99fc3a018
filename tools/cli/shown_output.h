// Grammar text on standard output in UTF-8: a stream that takes the
// Shift-JIS bytes and passes them on converted as the viewer shows them
// (a character cut by a field shows as the player sees it), so that the
// screen and the phrases of natterix read as on the screen.
#pragma once

#include <cstdio>

// Opens the stream, buffered as the stream to is (by lines on a terminal,
// else in blocks); each flush converts what it holds and passes it on to
// to, flushed too (standard output unless told: to stays the caller's).
// One at a time: the conversion's state is this file's own. Null when no
// stream can be made. fclose ends the text (a lead byte left over shows as
// a blank); a failed write to to fails the stream's write too, and to
// remembers it.
std::FILE* openShownOutput(std::FILE* to = stdout);
