// Helpers shared by the tests, one header a topic under support/; this one
// brings them all.
#pragma once

#include "forum_screen.h"
#include "grammar_bytes.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "sjis_text.h"
