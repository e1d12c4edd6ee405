#!/bin/sh
# Installs what is missing, builds, and runs every benchmark; prints one table:
# each figure beside a reference measured in the same run, their ratio and the
# goal where there is one. In-process figures (Google Benchmark) stand beside
# snprintf of "%06X"; the real program's start-up, memory, picker, knob drag
# and close are watched and driven from outside on private Xvfb servers
# without a window manager, beside bare Qt windows, a plain Qt window doing the
# drag's work, plain screen grabs and a plain write of the settings file.
# Usage: sh scripts/bench.sh [BUILD_DIR]     (build/ when not given)
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh test
build=${1:-build}

cmake -S . -B "$build" -G Ninja -DOZMEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target ozmel ozmel_bench ozmel_barewindow ozmel_fontwindow ozmel_dragwindow \
    ozmel_xbench ozmel_pickpaint

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Qt complains on every start without a runtime folder of its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
xbench=$build/bench/ozmel_xbench
rows=$work/rows.tsv
: >"$rows"

echo "in process ..." >&2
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
    function text(v) {
        if (v >= 1e6)
            return sprintf("%.2f ms", v / 1e6)
        if (v >= 1e3)
            return sprintf("%.2f us", v / 1e3)
        return sprintf("%.1f ns", v)
    }
    END {
        for (i = 1; i <= n; i++) {
            if (names[i] == "BM_SnprintfHex6")
                continue
            t = failed[i] ? "failed" : text(ns[i])
            r = floor > 0 && !failed[i] ? sprintf("%.1f x", ns[i] / floor) : "-"
            printf "row\t%s, in process\t%s\tsnprintf(\"%%06X\")\t%s\t%s\t-\n", names[i], t,
                text(floor), r
        }
    }' "$work/bench.csv" >>"$rows"

echo "start-up, 1280x1024 ..." >&2
sh tests/support/xvfb-test.sh 1280x1024x24 "$xbench" startup "$build/ozmel" \
    "$build/bench/ozmel_barewindow" "$build/bench/ozmel_fontwindow" 15 >>"$rows"
echo "start-up among 4000 unmapped windows of another client, each titled 64 KiB ..." >&2
sh tests/support/xvfb-test.sh 1280x1024x24 "$xbench" windows "$build/ozmel" 4000 >>"$rows"
echo "knob drag, 1280x1024 ..." >&2
sh tests/support/xvfb-test.sh 1280x1024x24 "$xbench" drag "$build/ozmel" "$build/bench/ozmel_dragwindow" 7 >>"$rows"
echo "ten picks, 1280x1024 ..." >&2
sh tests/support/xvfb-test.sh 1280x1024x24 "$xbench" pick "$build/ozmel" 10 >>"$rows"
echo "ten picks, 3840x2160 ..." >&2
sh tests/support/xvfb-test.sh 3840x2160x24 "$xbench" pick "$build/ozmel" 10 >>"$rows"
echo "start-up and close with settings files of 1 KB, 1 MB and 100 MB ..." >&2
sh tests/support/xvfb-test.sh 1280x1024x24 "$xbench" settings "$build/ozmel" 5 >>"$rows"
echo "one pick's set-up through the screenshot portal, beside the X11 path ..." >&2
# Medians of ten; from the start of the pick to the picker's picture with the X server.
# The portal runs change folder; an absolute build folder is taken as it is.
case $build in
/*) pickpaint=$build/bench/ozmel_pickpaint ;;
*) pickpaint=$(pwd)/$build/bench/ozmel_pickpaint ;;
esac
for size in 1280x800 3840x2160; do
    # The X11 path on a plain X server, and on XWayland under sway, where it costs
    # the same but its picture is black; then the portal on the same XWayland.
    x11=$(sh tests/support/xvfb-test.sh "${size}x24" env WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11 \
        QT_QPA_PLATFORM=xcb "$pickpaint" x11 10 2>/dev/null)
    # The program's own X11 source, which keeps the picture in the X server.
    x11root=$(sh tests/support/xvfb-test.sh "${size}x24" env WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11 \
        QT_QPA_PLATFORM=xcb "$pickpaint" x11root 10 2>/dev/null)
    # On XWayland as the compositor's user, as on a user's desktop: as another
    # user the program could share no memory with XWayland. The portal needs the
    # session bus, which is root's here.
    xwayland=$(OZMEL_WAYLAND_AS_SWAY_USER=1 QT_QPA_PLATFORM=xcb sh tests/support/wayland-test.sh \
        "$size" "$pickpaint" x11 10 2>/dev/null)
    portal=$(sh tests/support/wayland-test.sh "$size" env QT_QPA_PLATFORM=xcb "$pickpaint" portal 10 \
        2>/dev/null)
    # The wlroots compositor's own copy of its outputs, the program's source there.
    screencopy=$(OZMEL_WAYLAND_AS_SWAY_USER=1 QT_QPA_PLATFORM=xcb sh tests/support/wayland-test.sh \
        "$size" "$pickpaint" screencopy 10 2>/dev/null)
    echo "$x11 $xwayland $portal" | awk '{
        printf "row\tpick set-up in process, X11 path on Xvfb, %s\t%.1f ms\t-\t-\t-\t-\n", $2, $3
        printf "row\tpick set-up in process, portal path on XWayland, %s\t%.1f ms\t", $12, $13
        printf "X11 path on XWayland (black picture)\t%.1f ms\t%.2f x\t-\n", $8, $13 / $8
        printf "row\t  of it, the portal (request to answer), %s\t%.1f ms\t-\t-\t-\t-\n", $12, $14
        printf "row\t  of it, the program (answer to painted), %s\t%.1f ms\t", $12, $15
        printf "X11 path on Xvfb\t%.1f ms\t%.2f x\t-\n", $3, $15 / $3
    }' >>"$rows"
    echo "$x11root $x11 $screencopy" | awk '{
        printf "row\tpick set-up in process, X11 source on Xvfb (picture in the server), %s\t", $2
        printf "%.1f ms\t-\t-\t-\t-\n", $3
        printf "row\tpick set-up in process, screen copy on sway, %s\t%.1f ms\t", $12, $13
        printf "X11 source on Xvfb\t%.1f ms\t%.2f x\t<= 1.5 x\n", $3, $13 / $3
        printf "row\t  beside the X11 path through Qt'"'"'s grab on Xvfb, %s\t%.1f ms\t", $12, $13
        printf "X11 path on Xvfb (Qt'"'"'s grab)\t%.1f ms\t%.2f x\t-\n", $8, $13 / $8
    }' >>"$rows"
    echo "$x11 $xwayland $screencopy" | awk '{
        printf "row\t  beside the X11 path on XWayland (black picture), %s\t%.1f ms\t", $12, $13
        printf "X11 path on XWayland\t%.1f ms\t%.2f x\t-\n", $8, $13 / $8
    }' >>"$rows"
done

# One table, lined up; other output of the tools is not part of it.
echo
awk -F '\t' '
    $1 != "row" { next }
    {
        ++n
        for (i = 2; i <= 7; i++) {
            cell[n, i] = $i
            if (length($i) > width[i])
                width[i] = length($i)
        }
    }
    END {
        split("figure|value|reference|reference value|ratio|goal", head, "|")
        for (i = 2; i <= 7; i++)
            if (length(head[i - 1]) > width[i])
                width[i] = length(head[i - 1])
        line = "|"
        rule = "|"
        for (i = 2; i <= 7; i++) {
            line = line sprintf(" %-" width[i] "s |", head[i - 1])
            r = ""
            for (k = 0; k < width[i]; k++)
                r = r "-"
            rule = rule "-" r "-|"
        }
        print line
        print rule
        for (j = 1; j <= n; j++) {
            line = "|"
            for (i = 2; i <= 7; i++)
                line = line sprintf(" %-" width[i] "s |", cell[j, i])
            print line
        }
    }' "$rows"
