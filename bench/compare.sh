#!/usr/bin/env bash
# Whole-process timings of the program and the grammar tool, each set beside
# a floor: a plain tool that moves the same bytes the same way and does
# nothing else. Every pair runs RUNS times (default 7), interleaved after
# one warm-up run each; the table shows the medians and their ratio.
#
#   bench/compare.sh [BUILD_DIR]      (default: build)
set -euo pipefail
export LC_ALL=C   # a decimal point in EPOCHREALTIME

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
velmoran=$build/velmoran
natterix=$build/natterix
sjisview=$build/sjisview
make_grammar=$build/bench/bench_grammar
shipped=$build/Natterix.dat

# Sizes of the measurements.
BIG_RULES=4096
BIG_ALTERNATIVES=64
PHRASES=100000
EMPTY_LINES=10000
# About 40 MB of screen for the viewer.
SCREEN_LINES=25000
SAMPLE_SEED=1
# The program writes to a pipe in blocks of this size.
OUTPUT_BLOCK=512

for need in "$velmoran" "$make_grammar" "$shipped"; do
  if [ ! -e "$need" ]; then
    echo "compare.sh: $need is missing; build first (make)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/big" "$work/shipped"
"$make_grammar" "$BIG_RULES" "$BIG_ALTERNATIVES" >"$work/big/Natterix.dat"
cp "$shipped" "$work/shipped/Natterix.dat"
echo . >"$work/dot"
{ for ((i = 0; i < EMPTY_LINES; ++i)); do echo; done; echo .; } >"$work/empty_lines"

# The commands timed. Each runs from this shell, so every one pays the same
# fork and exec.
load_program() { (cd "$work/big" && exec "$velmoran" <"$work/dot" >/dev/null 2>&1); }
load_floor() { (cd "$work/big" && exec wc -l Natterix.dat >/dev/null); }
sample() { "$natterix" sample "$work/shipped/Natterix.dat" -n "$PHRASES" --seed "$SAMPLE_SEED" --sjis; }
sample_program() { sample >/dev/null; }
sample_floor() { head -n "$PHRASES" "$work/phrases" >/dev/null; }
# The same phrases in UTF-8, which pays the screen decoder.
sample_utf8() { "$natterix" sample "$work/shipped/Natterix.dat" -n "$PHRASES" --seed "$SAMPLE_SEED" --utf8; }
sample_utf8_program() { sample_utf8 >/dev/null; }
sample_utf8_floor() { head -n "$PHRASES" "$work/phrases_utf8" >/dev/null; }
forum_program() { (cd "$work/shipped" && exec "$velmoran" <"$work/empty_lines" 2>/dev/null) | cat >/dev/null; }
forum_floor() { dd if="$work/screen" bs="$OUTPUT_BLOCK" status=none | cat >/dev/null; }
# The program's screen shown in UTF-8, beside glibc's iconv doing the same
# (stepping over the bytes it refuses, where the viewer shows a blank or
# U+FFFD).
viewer_program() { "$sjisview" <"$work/big_screen" >/dev/null; }
viewer_floor() { iconv -c -f CP932 -t UTF-8 <"$work/big_screen" >/dev/null 2>&1 || true; }

# Microseconds that the command "$1" takes, appended to the array named $2.
time_once() {
  local start=$EPOCHREALTIME
  "$1"
  local end=$EPOCHREALTIME
  local -n samples=$2
  samples+=($((${end/./} - ${start/./})))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Times the program command against the floor command and prints one row:
# label, both medians in milliseconds, the ratio and the target. Leaves the
# program's median, in microseconds, in ours_median.
compare() {
  local label=$1 program=$2 floor=$3 target=$4
  local ours=() theirs=()
  "$program"
  "$floor"
  for ((run = 0; run < runs; ++run)); do
    time_once "$program" ours
    time_once "$floor" theirs
  done
  local floor_median
  ours_median=$(median "${ours[@]}")
  floor_median=$(median "${theirs[@]}")
  awk -v l="$label" -v a="$ours_median" -v b="$floor_median" -v t="$target" \
    'BEGIN { printf "%-44s %10.2f %10.2f %8.2f   %s\n", l, a / 1000, b / 1000, a / b, t }'
}

printf 'median of %d runs, milliseconds\n' "$runs"
printf '%-44s %10s %10s %8s   %s\n' "measurement (ours vs floor)" ours floor ratio target

big_mb=$(awk -v n="$(wc -c <"$work/big/Natterix.dat")" 'BEGIN { printf "%.1f", n / 1e6 }')
compare "load ${big_mb} MB grammar vs wc -l" load_program load_floor "<= 5"

if [ -x "$natterix" ]; then
  sample >"$work/phrases"
  compare "$PHRASES phrases (natterix sample) vs head -n" sample_program sample_floor "-"
  awk -v n="$PHRASES" -v a="$ours_median" 'BEGIN { printf "  natterix sample: %.0f phrases per second\n", n / (a / 1e6) }'
  sample_utf8 >"$work/phrases_utf8"
  compare "$PHRASES phrases in UTF-8 vs head -n" sample_utf8_program sample_utf8_floor "-"
else
  printf '%-44s skipped: %s not built\n' "$PHRASES phrases (natterix sample)" "$natterix"
fi

(cd "$work/shipped" && "$velmoran" <"$work/empty_lines" >"$work/screen" 2>/dev/null)
compare "forum, $EMPTY_LINES empty lines vs dd bs=$OUTPUT_BLOCK" forum_program forum_floor "<= 4"

if [ -x "$sjisview" ] && command -v iconv >/dev/null; then
  { for ((i = 0; i < SCREEN_LINES; ++i)); do echo; done; echo .; } >"$work/screen_lines"
  (cd "$work/shipped" && "$velmoran" <"$work/screen_lines" >"$work/big_screen" 2>/dev/null)
  screen_mb=$(awk -v n="$(wc -c <"$work/big_screen")" 'BEGIN { printf "%.1f", n / 1e6 }')
  compare "screen ${screen_mb} MB in UTF-8, sjisview vs iconv" viewer_program viewer_floor "<= 0.33"
else
  printf '%-44s skipped: sjisview or iconv missing\n' "screen in UTF-8, sjisview vs iconv"
fi
