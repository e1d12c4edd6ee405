#!/bin/sh
# Installs what is missing, builds, and runs every benchmark; prints one table.
# In-process figures (Google Benchmark) stand beside snprintf of "%06X"; the real
# program's start-up, memory and picker are watched from outside on private Xvfb
# servers without a window manager, beside a bare Qt window and a plain screen
# grab measured in the same run.
# Usage: sh scripts/bench.sh [BUILD_DIR]     (build/ when not given)
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh test
build=${1:-build}

cmake -S . -B "$build" -G Ninja -DOZMEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target ozmel ozmel_bench ozmel_barewindow ozmel_xbench ozmel_pickpaint

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Qt complains on every start without a runtime folder of its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
xbench=$build/bench/ozmel_xbench

echo
echo "== in process, beside snprintf(\"%06X\")"
if ! "$build/bench/ozmel_bench" --benchmark_format=csv >"$work/bench.csv" 2>"$work/bench.log"; then
    cat "$work/bench.log" >&2
    exit 1
fi
awk '
    /^name,/ { next }
    {
        # The name is quoted and may hold commas; the fields after it do not.
        line = $0
        if (substr(line, 1, 1) == "\"") {
            line = substr(line, 2)
            end = index(line, "\"")
            name = substr(line, 1, end - 1)
            line = substr(line, end + 2)
        } else {
            end = index(line, ",")
            name = substr(line, 1, end - 1)
            line = substr(line, end + 1)
        }
        split(line, f, ",")
        scale = f[4] == "us" ? 1e3 : f[4] == "ms" ? 1e6 : f[4] == "s" ? 1e9 : 1
        names[++n] = name
        ns[n] = f[2] * scale
        failed[n] = f[8] == "true"
        if (name == "BM_SnprintfHex6")
            floor = ns[n]
    }
    END {
        for (i = 1; i <= n; i++) {
            v = ns[i]
            if (failed[i])
                t = "failed"
            else if (v >= 1e6)
                t = sprintf("%.2f ms", v / 1e6)
            else if (v >= 1e3)
                t = sprintf("%.2f us", v / 1e3)
            else
                t = sprintf("%.1f ns", v)
            r = ""
            if (floor > 0 && !failed[i])
                r = sprintf(v / floor < 10 ? "%.1f x snprintf" : "%.0f x snprintf", v / floor)
            printf "%-58s %-12s %s\n", names[i], t, r
        }
    }' "$work/bench.csv"

echo
echo "== start-up and memory, screen 1280x1024, beside a bare Qt window"
sh tests/xvfb-test.sh 1280x1024x24 "$xbench" startup "$build/ozmel" \
    "$build/bench/ozmel_barewindow" 15

echo
echo "== the settings file at start-up and close, beside the program"
sh tests/xvfb-test.sh 1280x1024x24 "$xbench" settings "$build/ozmel" 5

echo
echo "== start-up among 4000 unmapped windows of another client, each titled 64 KiB"
sh tests/xvfb-test.sh 1280x1024x24 "$xbench" windows "$build/ozmel" 4000

echo
echo "== ten picks, screen 1280x1024"
sh tests/xvfb-test.sh 1280x1024x24 "$xbench" pick "$build/ozmel" 10

echo
echo "== ten picks on a large screen, beside a plain grab of it"
sh tests/xvfb-test.sh 3840x2160x24 "$xbench" pick "$build/ozmel" 10

echo
echo "== one pick's set-up through the screenshot portal, beside the X11 path"
echo "   (medians of ten; start of the pick to the picker's picture with the X server)"
pickpaint=$(pwd)/$build/bench/ozmel_pickpaint
for size in 1280x800 3840x2160; do
    # The X11 path on a plain X server, and on XWayland under sway, where it costs
    # the same but its picture is black; then the portal on the same XWayland.
    x11=$(sh tests/xvfb-test.sh "${size}x24" env WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11 \
        QT_QPA_PLATFORM=xcb "$pickpaint" x11 10 2>/dev/null)
    xwayland=$(sh tests/wayland-test.sh "$size" env QT_QPA_PLATFORM=xcb "$pickpaint" x11 10 \
        2>/dev/null)
    portal=$(sh tests/wayland-test.sh "$size" env QT_QPA_PLATFORM=xcb "$pickpaint" portal 10 \
        2>/dev/null)
    echo "$x11 $xwayland $portal" | awk '{
        printf "%-58s %.1f ms\n", "X11 path on Xvfb, " $2, $3
        printf "%-58s %.1f ms\n", "X11 path on XWayland (black picture), " $7, $8
        printf "%-58s %.1f ms\n", "portal path on XWayland, " $12, $13
        printf "%-58s %.1f ms\n", "  of which the portal (request to answer)", $14
        printf "%-58s %.1f ms  %.1f x Xvfb, %.1f x XWayland\n", \
            "  of which the program (answer to painted)", $15, $15 / $3, $15 / $8
    }'
done
