// The numbers the bridge's calls end with, which the script reads from
// webConstants rather than restating them.
#pragma once

// How webGrammarRead ends.
enum GrammarOutcome : int {
  GRAMMAR_AS_IS = 0,       // a Shift-JIS data file: the result is the file
  GRAMMAR_CONVERTED = 1,   // a UTF-8 source: the result is its conversion
  GRAMMAR_FINDINGS = 2,    // a UTF-8 source that cannot be converted: the
                           // result is the findings, a line each
};

// How webGrammarSourceText ends.
enum SourceOutcome : int {
  SOURCE_DECODED = 0,    // a Shift-JIS data file: the result is its text
  SOURCE_ALREADY = 1,    // a UTF-8 source: the result is empty, the
                         // caller has the file
  SOURCE_NOT_TEXT = 2,   // a byte that is no CP932 character: the result
                         // is empty (an editor of text cannot keep it)
};

// How webLinkGrammar ends.
enum LinkOutcome : int {
  LINK_READ = 0,      // the result is the grammar, still deflated
  LINK_REFUSED = 1,   // the result says why, in one line
};

// How the sampling calls end when they make no phrases (else: how many).
enum SampleOutcome : int {
  SAMPLE_NOT_LOADED = -1,   // the file cannot be converted or does not load:
                            // the result is the findings that say why
  SAMPLE_NO_MEMORY = -2,    // the heap cannot take a derivation: the result
                            // says so, and the module goes on working
};
