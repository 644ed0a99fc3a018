// The standard streams of a natterix run: standard output that remembers
// why it could not be written, so that the end of the run can say it
// ("natterix: write error: No space left on device") whatever routine
// wrote and however long ago it failed.
#pragma once

// Call once, first thing: holds closed standard streams with /dev/null
// (read-only, so writes fail as on a closed stream and no file this run
// opens takes their number), ignores SIGPIPE and SIGXFSZ (a closed pipe
// of -o and a file-size limit are write errors to report), and watches
// stdout (platform/watched_output.h): fully buffered, line buffered on a
// terminal; its reader going ends the run quietly by SIGPIPE.
void setUpStandardStreams();

// Flushes standard output. Returns status, or EXIT_TROUBLE (if higher)
// after "natterix: write error: ..." on standard error when any write to
// it failed.
int finishStandardOutput(int status);
