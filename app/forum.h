// The forum loop: the prompt cycle, the commands and the message batches.
#pragma once

#include <cstdio>

class TextReader;

// Runs until a line that begins with "." or the end of the input. Reads
// command lines from in and writes the screen to out, flushing out before
// every read; both stay the caller's.
void runForum(TextReader& in, std::FILE* out);
// The same on standard input and standard output.
void runForum();
