// Console streams as the forum screen expects them.
#pragma once

// Standard error unbuffered; standard output unbuffered on a terminal and
// written in blocks of OUTPUT_BLOCK_SIZE (platform/io_limits.h) to a file
// or a pipe, watched for write errors (platform/watched_output.h). A
// file-size limit makes a write fail instead of ending the run by a signal.
void setUpConsole();
