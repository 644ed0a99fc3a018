// Console streams as the forum screen expects them.
#pragma once

// Standard error unbuffered; standard output unbuffered on a terminal and
// written in 512-byte blocks to a file or a pipe, watched for write errors
// (platform/watched_output.h). A file-size limit makes a write fail
// instead of ending the run by a signal.
void setUpConsole();
