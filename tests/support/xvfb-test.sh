#!/bin/sh
# Runs one test program on a private virtual X server, so X11 tests can run in
# parallel without seeing each other's windows.
# Usage: xvfb-test.sh WIDTHxHEIGHTxDEPTH PROGRAM [ARGS...]
set -eu
screen=$1
shift
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT INT TERM
i=0
while [ ! -s "$displayfile" ]; do
    i=$((i + 1))
    if [ "$i" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "xvfb-test.sh: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(cat "$displayfile")"
export DISPLAY
"$@"
