// Helpers shared by the tests, one header a topic under support/; this one
// brings them all.
#pragma once

#include "tests/support/forum_screen.h"
#include "tests/support/grammar_bytes.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sjis_text.h"
