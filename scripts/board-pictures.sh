#!/bin/sh
# Takes whole-screen pictures of the program in fixed states (the board with
# various settings and after menu choices, the pressed look of a button, the
# open menu, the settings dialog and the picker with its loupe), each from a
# fresh start on a private virtual X server with openbox, so that two builds
# can be compared pixel for pixel:
#   sh scripts/board-pictures.sh OLD/ozmel before
#   sh scripts/board-pictures.sh build/ozmel after
#   sh scripts/board-pictures.sh --compare before after
# Names of states after OUTDIR take only those.
# A picture is taken once the screen has stopped changing.
set -eu

if [ "${1:-}" = --compare ]; then
    [ $# -eq 3 ] || { echo "usage: board-pictures.sh --compare DIR1 DIR2" >&2; exit 2; }
    same=0
    differ=0
    for a in "$2"/*.png; do
        b="$3/$(basename "$a")"
        if [ ! -f "$b" ]; then
            echo "missing: $(basename "$a")"
            differ=$((differ + 1))
            continue
        fi
        ae=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
        if [ "$ae" = 0 ]; then
            same=$((same + 1))
        else
            echo "differs: $(basename "$a") ($ae pixels)"
            differ=$((differ + 1))
        fi
    done
    echo "identical: $same, different or missing: $differ"
    [ "$differ" -eq 0 ]
    exit
fi

. "$(dirname "$0")/desktop.sh"
[ $# -ge 2 ] || { echo "usage: board-pictures.sh PROGRAM OUTDIR [STATE...]" >&2; exit 2; }
program_file=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
shift 2
states="$*"
work=$(mktemp -d)
xvfb=""
wm=""
program=""
stop_program() {
    if [ -n "$program" ]; then
        kill -CONT "$program" 2>/dev/null || true
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
        program=""
    fi
}
cleanup() {
    stop_program
    for pid in $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_desktop "$work"

windows() { xdotool search --onlyvisible --pid "$program" --name "$1" 2>/dev/null || true; }
has_window() { [ -n "$(windows "$1")" ]; }
other_window() { windows '.' | grep -vx "$board" | head -n 1; }
has_other_window() { [ -n "$(other_window)" ]; }
away() { xdotool mousemove 1020 636; }

# start NAME SETTINGS...: the program from a folder of its own with these
# settings lines, until its board shows.
start() {
    stop_program
    dir="$work/$1"
    mkdir -p "$dir" "$work/home"
    cp "$program_file" "$dir/ozmel"
    shift
    {
        printf '[Quarn]\r\nLeft=48\r\nTop=40\r\n'
        for line in "$@"; do printf '%s\r\n' "$line"; done
    } >"$dir/ozmel.ini"
    away
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb \
        LANGUAGE=ja LC_ALL= LC_MESSAGES= "$dir/ozmel" >/dev/null 2>&1 &
    program=$!
    within10s has_window '^Ozmel$' || { echo "board-pictures.sh: no board" >&2; exit 1; }
    board=$(windows '^Ozmel$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$board")"
    bx=$X
    by=$Y
}

# shot NAME: the whole screen once two pictures a moment apart are the same.
shot() {
    import -window root "$work/a.png"
    i=0
    while :; do
        sleep 0.4
        import -window root "$work/b.png"
        [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ] && break
        mv "$work/b.png" "$work/a.png"
        i=$((i + 1))
        [ "$i" -gt 25 ] && { echo "board-pictures.sh: $1 does not settle" >&2; break; }
    done
    convert "$work/b.png" -strip "$out/$1.png"
    echo "wrote $1.png"
}

menu() {
    xdotool mousemove $((bx + 150)) $((by + 75)) click 3
    sleep 0.6
    xdotool key "$@"
    sleep 0.4
}

colours='F_Color=1223663 F_BakColor=1776442'
# Each state: a fresh start with its settings, the steps, the picture.
# shellcheck disable=SC2086
state_default() { start default; shot board-default; }
state_text() { start text $colours Type=1; shot board-text; }
state_back() { start back $colours Type=0; shot board-back; }
state_decimal() {
    start decimal $colours
    menu Down Down Down Down Down Right Return
    away
    shot board-decimal
}
state_hex() {
    start hex $colours Type=0
    menu Down Down Down Down Down Right Down Return
    away
    shot board-hex
}
state_frame() {
    start frame $colours
    menu Down Down Down Down Return
    away
    shot board-frame
}
state_direct() { start direct $colours UseDirect=1 Quote=1; shot board-direct; }
state_decimalcode() { start decimalcode $colours Mode=0 RGB=1; shot board-decimalcode; }
state_prefix() { start prefix $colours Prefix=3 Caps=0 OutSize=1; shot board-prefix; }
state_userprefix() {
    start userprefix $colours Prefix=5 UserPrefix=AB Padding=0
    shot board-userprefix
}
state_keytext() { start keytext F_Color=16711679 F_BakColor=1776442 Type=1; shot board-keytext; }
state_keyback() { start keyback F_Color=1223663 F_BakColor=16711679 Type=0; shot board-keyback; }
state_locked() {
    start locked $colours
    xdotool mousemove $((bx + 278)) $((by + 13)) click 1
    away
    shot board-locked
}
state_menu() {
    start menu $colours
    xdotool mousemove $((bx + 150)) $((by + 75)) click 3
    sleep 0.6
    shot board-menu
}
state_submenu() {
    start submenu $colours
    menu Down Down Down Down Down Right
    shot board-submenu
}
state_swap() {
    start swap $colours
    menu Down Down Down Down Down Down Return
    away
    shot board-swap
}
state_paste() {
    start paste $colours
    printf '#336699' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    clip=$!
    sleep 0.3
    menu Down Down Down Down Down Down Down Return
    away
    shot board-paste
    kill "$clip" 2>/dev/null || true
}
# The red knob dragged to the right in steps, then let go.
state_knobdrag() {
    start knobdrag $colours
    xdotool mousemove $((bx + 64)) $((by + 72)) mousedown 1
    for dx in 10 30 50 70 90 100; do
        sleep 0.05
        xdotool mousemove $((bx + 64 + dx)) $((by + 74))
    done
    sleep 0.1
    xdotool mouseup 1
    away
    shot board-knobdrag
}
# The window dragged by its background.
state_windowdrag() {
    start windowdrag $colours
    xdotool mousemove $((bx + 150)) $((by + 112)) mousedown 1
    for d in 5 15 30 45 60; do
        sleep 0.05
        xdotool mousemove $((bx + 150 + d)) $((by + 112 + d / 2))
    done
    sleep 0.1
    xdotool mouseup 1
    away
    shot board-windowdrag
}
# The copy button's pressed look lasts a tenth of a second: the program is
# stopped while it shows, and the press repeated until it was caught.
state_pressed() {
    start pressed $colours
    shot pressed-idle
    i=0
    while :; do
        xdotool mousemove $((bx + 200)) $((by + 23)) click 1
        case $((i % 4)) in 0) sleep 0.02 ;; 1) sleep 0.04 ;; 2) sleep 0.06 ;; 3) sleep 0.01 ;; esac
        kill -STOP "$program"
        xwd -root -silent >"$work/p.xwd"
        convert "$work/p.xwd" "$work/p.png"
        if [ "$(compare -metric AE "$work/p.png" "$out/pressed-idle.png" null: 2>&1 || true)" != 0 ]; then
            convert "$work/p.png" -strip "$out/board-pressed.png"
            echo "wrote board-pressed.png"
            kill -CONT "$program"
            away
            break
        fi
        kill -CONT "$program"
        sleep 0.5
        i=$((i + 1))
        [ "$i" -gt 20 ] && { echo "board-pictures.sh: the pressed look was not caught" >&2; break; }
    done
    rm -f "$out/pressed-idle.png"
}
state_dialog() {
    start dialog $colours
    xdotool mousemove $((bx + 219)) $((by + 21)) click 1
    within10s has_other_window || { echo "board-pictures.sh: no settings dialog" >&2; exit 1; }
    away
    shot dialog
}
state_picker() {
    start picker $colours
    xdotool mousemove $((bx + 217)) $((by + 45)) click 1
    sleep 1.5
    xdotool mousemove $((bx + 38)) $((by + 26))
    shot picker
    xdotool key Escape
}

all="default text back decimal hex frame direct decimalcode prefix userprefix keytext keyback
locked menu submenu swap paste knobdrag windowdrag pressed dialog picker"
for s in ${states:-$all}; do
    "state_$s"
done
stop_program
