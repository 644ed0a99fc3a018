#!/usr/bin/env bash
# One step of a make target, run quietly: the command's output goes to the
# end of LOG, and on a terminal a single line, rewritten in place and gone
# at the end, tells how far Ninja's build or CTest's run has come. When the
# command fails, what tells why is shown from the log: the whole step for
# a build, the tests that did not pass and CTest's summary for a test run.
# After a test run that passed, CTest's summary in one line.
#   scripts/quietly.sh build|test LOG COMMAND [ARG...]
# Ends with the command's status.
set -uo pipefail
kind=$1 log=$2
shift 2
case $kind in
  build | test) ;;
  *) echo "usage: scripts/quietly.sh build|test LOG COMMAND [ARG...]" >&2; exit 2 ;;
esac

mkdir -p -- "$(dirname -- "$log")"
touch -- "$log"
# This step's lines begin after those of the earlier steps.
first=$(($(wc -l <"$log") + 1))
columns=0
if [ -t 1 ]; then columns=$(tput cols 2>/dev/null || echo 80); fi

# Ninja's lines begin "[DONE/ALL] "; CTest's "DONE/ALL Test #N: NAME ... RESULT".
"$@" </dev/null 2>&1 | tee -a -- "$log" | awk -v columns="$columns" '
  function show(text) {
    if (columns > 0) { printf "\r%s\033[K", substr(text, 1, columns - 1); fflush() }
  }
  /^\[[0-9]+\/[0-9]+\] / { split(substr($1, 2), n, "/"); show("building " n[1] "/" n[2]) }
  / *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    split($1, n, "/")
    if ($0 !~ /Passed +[0-9.]+ sec$/ && $0 !~ /Not Run|Skipped/) failed++
    show("testing " n[1] "/" n[2] (failed ? ", " failed " failed" : ""))
  }
  END { if (columns > 0) { printf "\r\033[K"; fflush() } }'
status=${PIPESTATUS[0]}

step() { tail -n "+$first" -- "$log"; }
if [ "$status" -ne 0 ]; then
  if [ "$kind" = test ]; then
    # What passed says nothing: the failures, their output and the summary,
    # without the dots that line up the results of names of any length.
    step | grep -aEv '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' |
      sed -E 's/ \.{4,}(\**)/ \1/'
  else
    step
  fi
  echo "make: $* failed with status $status; the whole log is $log" >&2
  exit "$status"
fi
if [ "$kind" = test ]; then
  # "100% tests passed, 0 tests failed out of 259", its time, and each test
  # that did not run (skipped for a tool or a limit this machine lacks),
  # with why, as the test said it: a script's "skipped: ..." line, or the
  # line after GoogleTest's "Skipped". CTest keeps each test's output in
  # the build directory, beside the log.
  tests=$(dirname -- "$log")/Testing/Temporary/LastTest.log
  [ -f "$tests" ] || tests=/dev/null
  step | awk -v logFile="$log" -v testsFile="$tests" '
    / tests passed, / { summary = $0 }
    /^Total Test time/ { time = " in " $(NF - 1) " s" }
    /^The following tests did not run:/ { listing = 1; next }
    listing && /^\t/ { sub(/^\t *[0-9]+ - /, ""); notRun[++n] = $0; next }
    { listing = 0 }
    END {
      while ((getline line < testsFile) > 0) {
        if (line ~ /^[0-9]+\/[0-9]+ Test: /) { name = line; sub(/^[^:]*: /, "", name); after = 0; continue }
        if (name in why) continue
        if (line ~ /^skipped: /) { sub(/^skipped: /, "", line); why[name] = line }
        else if (after) why[name] = line
        after = line ~ /: Skipped$/
      }
      printf "%s%s (log: %s)\n", summary, time, logFile
      for (i = 1; i <= n; i++) {
        name = notRun[i]; sub(/ \(.*$/, "", name)
        printf "Not run: %s%s\n", notRun[i], (name in why) ? ": " why[name] : ""
      }
    }'
fi
