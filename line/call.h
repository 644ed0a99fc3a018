// One call, from the caller's first byte to NO CARRIER: the caller's
// connection on standard input and output (a socket, or pipes), told
// apart as telnet or bare, asked what is not yet settled, then joined to
// the program until either side ends, within the line's limits.
#pragma once

#include "line/call_log.h"
#include "line/line_options.h"
#include "line/program_run.h"

// Plays the call through; fills record (all but its source). Returns the
// line's exit status: 0, or 1 when the program could not be started.
int runCall(const LineOptions& options, const ProgramSetup& program, CallRecord& record);

// Writes text as one line to the caller and hangs up.
void refuseCall(const std::string& text, CallRecord& record);
