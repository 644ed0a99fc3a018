#!/usr/bin/env bash
# Runs every fuzz target side by side for the given seconds, each on its seed
# corpus, its kept regressions and the corpus it grew in earlier runs. Fails
# when any target reports a finding (crash, sanitizer report, failed check,
# leak, an input slower than the timeout); the input is kept under
# BUILD/findings/ and the target's log is shown.
# Usage: fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(loader generate forum encode screen telnet)
# Generous: the slowest legitimate input takes well under a second.
timeout_seconds=25

mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
  grown="$build/corpus/$target"
  mkdir -p "$grown"
  corpora=("$grown" "$here/corpus/$target")
  [ -d "$here/regressions/$target" ] && corpora+=("$here/regressions/$target")
  # A target's own dictionary, else the grammar's.
  dict="$here/$target.dict"
  [ -f "$dict" ] || dict="$here/natterix.dict"
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout_seconds" -print_final_stats=1 \
    -dict="$dict" -artifact_prefix="$build/findings/$target-" "${corpora[@]}" \
    >"$build/fuzz-$target.log" 2>&1 </dev/null &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/fuzz-$target.log"
  if wait "${pids[$i]}"; then
    echo "fuzz_$target: no finding; $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || true)"
  else
    echo "fuzz_$target: FINDING (log: $log)"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
