#!/usr/bin/env bash
# Runs the forum from the build directory given as the one argument, its
# screen (and the banner on standard error) converted to UTF-8 by sjisview.
# Exits with the program's status, or with the viewer's when the program
# ended well but the viewer did not.
set -u
build=${1:?usage: run.sh BUILD_DIRECTORY}
cd "$build" || exit 1

# Ctrl-C goes to the terminal's whole foreground process group. Program and
# viewer ignore it, but make would die of it. With job control the pipeline
# gets a process group of its own, so Ctrl-C reaches only those two and
# make never sees it. This shell ignores it too, for when there is no
# terminal to give a process group to.
trap '' INT
if [ -t 0 ] && [ -t 2 ]; then
  set -m
fi

( ./velmoran 2>&1 | ./sjisview
  statuses=("${PIPESTATUS[@]}")
  if [ "${statuses[0]}" -ne 0 ]; then exit "${statuses[0]}"; fi
  exit "${statuses[1]}" )
status=$?

# Ctrl-Z stops only the pipeline's group: stop make's group as well, so the
# user's shell takes over as usual, and carry on after its fg.
while [ -n "$(jobs -ps)" ]; do
  kill -STOP 0
  fg >/dev/null
  status=$?
done
exit "$status"
