// The exit statuses, for the program, the heap's abnormal end and natterix
// alike, as the manual pages and the README list them.
#pragma once

// The program after "." or at the end of its input; natterix with nothing
// to report.
inline constexpr int EXIT_CLEAN = 0;
// The program: a grammar that does not load. natterix: errors (or, with
// --strict, warnings), a grammar that fails to load, a UTF-8 source that
// cannot be converted.
inline constexpr int EXIT_FINDINGS = 1;
// Output that cannot be written (the program and natterix); natterix: a
// file that cannot be read, a wrong command line.
inline constexpr int EXIT_TROUBLE = 2;
// Memory ran out, or a stack limit leaves less than the run takes.
inline constexpr int EXIT_NO_MEMORY = 3;
