// Console streams as the forum screen expects them.
#pragma once

// Standard error unbuffered; standard output unbuffered on a terminal and
// written in 512-byte blocks to a file or a pipe.
void setUpConsole();
