#!/usr/bin/env bash
# Installs with apt-get, on Debian 12, whatever this tree needs and the
# machine lacks: building and playing, the tests, the benchmarks, the
# Debian package, the hostile checks and the web page (see docs/development.md,
# Prerequisites). A tool already there counts wherever it came from; in
# particular a Node.js that brings its own npm (NodeSource's does) leaves
# both nodejs and npm out, as Debian's npm cannot be installed beside it.
#   scripts/deps.sh        (make deps; .ci/run calls it too)
# As root it runs apt-get itself, else through sudo. Without a terminal on
# standard input, apt-get takes yes for an answer (CI).
set -euo pipefail

need=()
has() { command -v "$1" >/dev/null; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
want_command() { has "$1" || need+=("$2"); }
want_package() { installed "$1" || need+=("$1"); }

# Building and playing (libc-bin brings iconv, whose CP932 the build asks).
want_command g++ g++
want_command cmake cmake
want_command ninja ninja-build
want_command make make
want_command iconv libc-bin
# velmoran-line's telnet side.
want_package libtelnet-dev
# natterix link's raw deflate (zlib).
want_package zlib1g-dev
# natterix import's JSON reader, in natterix and in the page's studio.
want_package nlohmann-json3-dev
# The tests, the benchmarks (built with everything), the terminal tests,
# the tests at a fixed clock, the manual pages' lint.
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
want_command tmux tmux
# A recording's playback and text in the terminal tests.
want_command asciinema asciinema
want_command faketime faketime
want_command mandoc mandoc
# The Debian package (dpkg-buildflags, dpkg-shlibdeps) and its check.
want_command dpkg-shlibdeps dpkg-dev
want_command file file
want_command lintian lintian
# velmoran serve's engine and its tests' callers (the line's tests in a
# terminal call it with telnet and nc too); the check of the package's
# systemd units.
[ -x /usr/sbin/xinetd ] || need+=(xinetd)
want_command telnet telnet
[ -x /bin/nc.openbsd ] || need+=(netcat-openbsd)
want_command systemd-analyze systemd
# The fuzz targets (clang and libFuzzer's runtime) and memcheck.
want_command clang++ clang
want_package libclang-rt-14-dev
want_command valgrind valgrind
# The web page: Emscripten and npm (the studio's editor, bundled from
# npm packages), then its test in headless Chromium with
# Japanese fonts and puppeteer-core from npm, and the local server.
want_command emcc emscripten
want_command chromium chromium
want_package fonts-noto-cjk
want_command node nodejs
want_command npm npm
want_command python3 python3
# The page's screen font, subset at build time by Debian's Python.
want_package fonts-dotgothic16
want_package python3-fonttools
want_package python3-brotli

if [ ${#need[@]} -eq 0 ]; then
  echo "deps: everything is installed"
  exit 0
fi
echo "deps: installing ${need[*]}"
run=()
if [ "$(id -u)" -ne 0 ]; then
  if ! has sudo; then
    echo "deps: not root and no sudo; as root: apt-get update && apt-get install ${need[*]}" >&2
    exit 1
  fi
  run=(sudo)
fi
answer=()
if [ ! -t 0 ]; then
  answer=(-y -q)
  run+=(env DEBIAN_FRONTEND=noninteractive)
fi
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install "${answer[@]}" "${need[@]}"
