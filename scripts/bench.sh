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

# The tests' tree too, for the desktops' background (ozmel_wallpaper).
cmake -S . -B "$build" -G Ninja -DOZMEL_BUILD_BENCHMARKS=ON -DOZMEL_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target ozmel ozmel_bench ozmel_barewindow ozmel_fontwindow ozmel_dragwindow \
    ozmel_xbench ozmel_pickpaint ozmel_wallpaper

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
    # Each run gives SOURCE WxH WHOLE DESKTOP PROGRAM CPU MAP.
    echo "$x11|$xwayland|$portal|$screencopy|$x11root" | awk -F '|' '{
        split($1, x, " "); split($2, w, " "); split($3, p, " "); split($4, c, " ")
        split($5, r, " ")
        printf "row\tpick set-up in process, X11 path on Xvfb, %s\t%.1f ms\t-\t-\t-\t-\n", x[2], x[3]
        printf "row\tpick set-up in process, portal path on XWayland, %s\t%.1f ms\t", p[2], p[3]
        printf "X11 path on XWayland (black picture)\t%.1f ms\t%.2f x\t-\n", w[3], p[3] / w[3]
        printf "row\t  of it, the portal (request to answer), %s\t%.1f ms\t-\t-\t-\t-\n", p[2], p[4]
        printf "row\t  of it, the program (answer to painted), %s\t%.1f ms\t", p[2], p[5]
        printf "X11 path on Xvfb\t%.1f ms\t%.2f x\t-\n", x[3], p[5] / x[3]
        printf "row\tpick set-up in process, X11 source on Xvfb (picture in the server), %s\t", r[2]
        printf "%.1f ms\t-\t-\t-\t-\n", r[3]
        printf "row\tpick set-up in process, screen copy on sway, %s\t%.1f ms\t", c[2], c[3]
        printf "X11 source on Xvfb\t%.1f ms\t%.2f x\t<= 1.5 x\n", r[3], c[3] / r[3]
        printf "row\t  beside the X11 path through Qt'"'"'s grab on Xvfb, %s\t%.1f ms\t", c[2], c[3]
        printf "X11 path on Xvfb (Qt'"'"'s grab)\t%.1f ms\t%.2f x\t-\n", x[3], c[3] / x[3]
        printf "row\t  beside the X11 path on XWayland (black picture), %s\t%.1f ms\t", c[2], c[3]
        printf "X11 path on XWayland\t%.1f ms\t%.2f x\t-\n", w[3], c[3] / w[3]
    }' >>"$rows"
done

echo "the pick on KWin and GNOME Shell, beside the X11 path ..." >&2
# From the click on the picker button to the picker's window holding the
# desktop's picture (the test pattern on every physical pixel), on KWin at
# 2560x1600 (1280x800 at scale 2) through KWin's own service, and on a plain X
# server of the X screen's size and of the physical size; then one pick's set-up
# in process, split into the desktop's time and the program's, beside the
# program's own X11 source (x11root); the same on GNOME
# Shell once screenshots are allowed. Medians of ten.
# A desktop that cannot start here leaves its rows out.
case $build in
/*) xbench_abs=$xbench ;;
*) xbench_abs=$(pwd)/$xbench ;;
esac
program=$(readlink -f "$build/ozmel")
wallpaper=$(readlink -f "$build/tests/ozmel_wallpaper")
on_xvfb() {
    size=$1
    shift
    sh tests/support/xvfb-test.sh "${size}x24" env WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11 \
        QT_QPA_PLATFORM=xcb "$@" 2>/dev/null
}
x11_click_800=$(on_xvfb 1280x800 "$xbench_abs" desktop-pick "$program" 10)
x11_click_1600=$(on_xvfb 2560x1600 "$xbench_abs" desktop-pick "$program" 10)
x11_800=$(on_xvfb 1280x800 "$pickpaint" x11root 10)
x11_1600=$(on_xvfb 2560x1600 "$pickpaint" x11root 10)
kwin_click=$(sh tests/support/kde-test.sh 1280x800 2 "$wallpaper" env QT_QPA_PLATFORM=xcb \
    "$xbench_abs" desktop-pick "$program" 10 2>/dev/null) || kwin_click=
# KWin lends its service to the file that the session's entry names: the first program.
kwin_paint=$(sh tests/support/kde-test.sh 1280x800 2 "$wallpaper" "$pickpaint" kwin 10 \
    2>/dev/null) || kwin_paint=
# The X11 path on the same XWayland, where its picture is black but the picker's
# window costs the same.
kwin_x11=$(sh tests/support/kde-test.sh 1280x800 2 "$wallpaper" "$pickpaint" x11root 10 \
    2>/dev/null) || kwin_x11=
# GNOME asks the user the first time; the answer stored beforehand is the allowed
# case. The shell starts in its overview, which would be the picture.
allow='gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
    screenshot true screenshot "" "[\"yes\"]" >/dev/null &&
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<false>" \
    >/dev/null && exec "$@"'
gnome_click=$(sh tests/support/gnome-test.sh 1280x800 "$wallpaper" sh -c "$allow" sh \
    env QT_QPA_PLATFORM=xcb "$xbench_abs" desktop-pick "$program" 10 2>/dev/null) || gnome_click=
gnome_paint=$(sh tests/support/gnome-test.sh 1280x800 "$wallpaper" sh -c "$allow" sh \
    env QT_QPA_PLATFORM=xcb "$pickpaint" portal 10 2>/dev/null) || gnome_paint=
gnome_x11=$(sh tests/support/gnome-test.sh 1280x800 "$wallpaper" sh -c "$allow" sh \
    env QT_QPA_PLATFORM=xcb "$pickpaint" x11root 10 2>/dev/null) || gnome_x11=
echo "$x11_click_800|$x11_click_1600|$kwin_click|$gnome_click" | awk -F '|' '{
    split($1, a, " "); split($2, b, " "); split($3, k, " "); split($4, g, " ")
    printf "row\tpick, click to the picker shown, X11 path on Xvfb, %s\t%.1f ms (%.1f..%.1f)\t-\t-\t-\t-\n", a[4], a[1], a[2], a[3]
    printf "row\tpick, click to the picker shown, X11 path on Xvfb, %s\t%.1f ms (%.1f..%.1f)\t-\t-\t-\t-\n", b[4], b[1], b[2], b[3]
    if (k[1] == "")
        print "row\tpick, click to the picker shown, KWin 1280x800 at scale 2\tnot run\t-\t-\t-\t<= 500 ms"
    else
        printf "row\tpick, click to the picker shown, KWin %s (scale 2)\t%.1f ms (%.1f..%.1f)\tX11 path on Xvfb, %s\t%.1f ms\t%.2f x\t<= 500 ms%s\n", k[4], k[1], k[2], k[3], b[4], b[1], k[1] / b[1], k[1] <= 500 ? " (met)" : " (not met)"
    if (g[1] == "")
        print "row\tpick, click to the picker shown, GNOME Shell portal, allowed\tnot run\t-\t-\t-\t-"
    else
        printf "row\tpick, click to the picker shown, GNOME Shell portal, allowed, %s\t%.1f ms (%.1f..%.1f)\tX11 path on Xvfb, %s\t%.1f ms\t%.2f x\t-\n", g[4], g[1], g[2], g[3], a[4], a[1], g[1] / a[1]
}' >>"$rows"
echo "$x11_800|$x11_1600|$kwin_paint|$gnome_paint|$kwin_x11|$gnome_x11" | awk -F '|' '
    # The program part of one desktop run d beside the X11 path x (goal: at most
    # 1.5 x where asked for), then its CPU and the window manager'"'"'s mapping.
    function parts(d, x, goal) {
        met = d[5] <= 1.5 * x[3] ? " (met)" : " (not met)"
        printf "row\t  of it, the program (answer to painted)\t%.1f ms\tX11 path on Xvfb, %s\t%.1f ms\t%.2f x\t%s\n", d[5], x[2], x[3], d[5] / x[3], goal ? "<= 1.5 x" met : "-"
        printf "row\t    of that, the window manager mapping the picker\t%.1f ms\tX11 path on Xvfb, %s\t%.1f ms\t-\t-\n", d[7], x[2], x[7]
        printf "row\t    the program without the mapping\t%.1f ms\tX11 path on Xvfb, %s\t%.1f ms\t%.2f x\t-\n", d[5] - d[7], x[2], x[3] - x[7], (d[5] - d[7]) / (x[3] - x[7])
        printf "row\t  the program'"'"'s CPU over the whole pick\t%.1f ms\tX11 path on Xvfb, %s\t%.1f ms\t%.2f x\t-\n", d[6], x[2], x[6], d[6] / x[6]
    }
    # The same program part beside the X11 path on the desktop'"'"'s own XWayland.
    function beside(d, w) {
        if (w[1] != "")
            printf "row\t  of it, the program, beside the same XWayland\t%.1f ms\tX11 path there (black picture)\t%.1f ms\t%.2f x\t-\n", d[5], w[3], d[5] / w[3]
    }
    {
        split($1, a, " "); split($2, b, " "); split($3, k, " "); split($4, g, " ")
        split($5, kx, " "); split($6, gx, " ")
        printf "row\tpick set-up in process, X11 path on Xvfb, %s\t%.1f ms, CPU %.1f ms\t-\t-\t-\t-\n", a[2], a[3], a[6]
        printf "row\tpick set-up in process, X11 path on Xvfb, %s\t%.1f ms, CPU %.1f ms\t-\t-\t-\t-\n", b[2], b[3], b[6]
        if (k[1] == "") {
            print "row\tpick set-up in process, KWin 2560x1600 (1280x800 at scale 2)\tnot run\t-\t-\t-\t-"
        } else {
            printf "row\tpick set-up in process, KWin 2560x1600 (%s at scale 2)\t%.1f ms\t-\t-\t-\t-\n", k[2], k[3]
            printf "row\t  of it, KWin (call to answer and last byte)\t%.1f ms\t-\t-\t-\t-\n", k[4]
            # The screen'"'"'s size is the physical one; the X screen the picker covers is the logical.
            parts(k, b, 1)
            parts(k, a, 0)
            beside(k, kx)
        }
        if (g[1] == "") {
            print "row\tpick set-up in process, GNOME Shell portal, allowed\tnot run\t-\t-\t-\t-"
        } else {
            printf "row\tpick set-up in process, GNOME Shell portal, allowed, %s\t%.1f ms\t-\t-\t-\t-\n", g[2], g[3]
            printf "row\t  of it, the portal (request to answer)\t%.1f ms\t-\t-\t-\t-\n", g[4]
            parts(g, a, 1)
            beside(g, gx)
        }
    }' >>"$rows"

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
