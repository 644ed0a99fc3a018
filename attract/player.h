// The program that attract mode plays, started as a child: its standard
// input a pipe that we write the reader's lines to, its standard output
// and standard error one pipe that we read its screen from (the banner
// that the program writes on standard error is part of the screen).
#pragma once

#include <sys/types.h>

struct Player {
  pid_t pid = -1;
  int input = -1;    // ours to write, then close
  int output = -1;   // ours to read, then close
};

// Starts argv (argv[0] searched in PATH, argv null-terminated and the
// caller's) with SIGPIPE at its default, whatever ours is. False when it
// cannot be started (errno says why).
bool startPlayer(char* const argv[], Player& player);
// Closes our ends of its pipes (it sees the end of its input, and may no
// longer write to us) and waits for it: its wait status.
int endPlayer(Player& player);
