#!/usr/bin/env bash
# The grammar tool against the program on the largest grammars: the time
# and peak memory of `natterix check` beside those of the program's own
# load of the same file, and their ratios. Two grammars of 4096 rules of
# 4096 short alternatives (about 151 MB): plain lines, and lines that each
# name a rule. Each command runs RUNS times (default 3) under
# /usr/bin/time -v; the table shows the medians.
#
#   bench/check_scale.sh [BUILD_DIR]      (default: build)
set -euo pipefail
export LC_ALL=C

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-3}
velmoran=$build/velmoran
natterix=$build/natterix
make_grammar=$build/bench/bench_grammar
RULES=4096
ALTERNATIVES=4096

for need in "$velmoran" "$natterix" "$make_grammar"; do
  if [ ! -x "$need" ]; then
    echo "check_scale.sh: $need is missing; build first (make)" >&2
    exit 2
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "check_scale.sh: /usr/bin/time is missing (Debian package time)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo . >"$work/dot"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs "$@" RUNS times; leaves the median seconds and peak kilobytes in
# seconds and kilobytes.
measure() {
  local times=() peaks=()
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>&1 || true
    times+=("$(awk -F': ' '/Elapsed/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' "$work/time")")
    peaks+=("$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time")")
  done
  seconds=$(median "${times[@]}")
  kilobytes=$(median "${peaks[@]}")
}

printf 'median of %d runs\n' "$runs"
printf '%-34s %9s %9s %9s %9s %7s %7s\n' grammar "load s" "load MB" "check s" "check MB" "time x" "mem x"
for form in short named; do
  dir=$work/$form
  mkdir "$dir"
  "$make_grammar" "$RULES" "$ALTERNATIVES" "$form" >"$dir/Natterix.dat"
  mb=$(awk -v n="$(wc -c <"$dir/Natterix.dat")" 'BEGIN { printf "%.0f", n / 1e6 }')
  measure sh -c 'cd "$1" && exec "$2" <"$3"' load "$dir" "$velmoran" "$work/dot"
  load_s=$seconds load_kb=$kilobytes
  measure "$natterix" check "$dir/Natterix.dat"
  awk -v l="$RULES x $ALTERNATIVES $form ($mb MB)" -v ls="$load_s" -v lk="$load_kb" -v cs="$seconds" -v ck="$kilobytes" \
    'BEGIN { printf "%-34s %9.2f %9.0f %9.2f %9.0f %7.2f %7.2f\n", l, ls, lk / 1024, cs, ck / 1024, cs / ls, ck / lk }'
done
