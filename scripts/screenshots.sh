#!/bin/sh
# Takes the pictures of the manual and the README from the real program on a
# private virtual X server with a window manager, and writes them into
# docs/manual/LANGUAGE/images/: the Japanese face for ja (the default), the
# English face for en, which also writes the README's docs/screenshot-en.png.
# Run it for both whenever the look of the program changes.
# Usage: sh scripts/screenshots.sh [ja|en]
set -eu
lang=${1:-ja}
case $lang in
ja | en) ;;
*) echo "screenshots.sh: no manual in '$lang'" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
repo=$(pwd)
. scripts/desktop.sh
sh scripts/deps.sh test
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ozmel >/dev/null

out="$repo/docs/manual/$lang/images"
mkdir -p "$out"
work=$(mktemp -d)
xvfb=""
wm=""
program=""
cleanup() {
    for pid in $program $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_desktop "$work"

# The program in a folder of its own, so that its settings file (beside it) is
# the one written here: the example colour #12ABEF as the text colour on a dark
# background.
mkdir -p "$work/ozmel" "$work/home"
cp build/ozmel "$work/ozmel/ozmel"
printf '[Quarn]\r\nLeft=48\r\nTop=40\r\nF_Color=1223663\r\nF_BakColor=1776442\r\n' \
    >"$work/ozmel/ozmel.ini"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb \
    LANGUAGE="$lang" LC_ALL= LC_MESSAGES= "$work/ozmel/ozmel" &
program=$!

windows() { xdotool search --onlyvisible --pid "$program" --name "$1" 2>/dev/null || true; }
has_window() { [ -n "$(windows "$1")" ]; }
# The program's other visible window with a title: a dialog or a message box.
other_window() { windows '.' | grep -vx "$board" | head -n 1; }
has_other_window() { [ -n "$(other_window)" ]; }

within10s has_window '^Ozmel$' || { echo "screenshots.sh: no board" >&2; exit 1; }
board=$(windows '^Ozmel$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$board")"
bx=$X
by=$Y
sleep 0.5

# shot NAME X Y WIDTH HEIGHT: that part of the screen, as the user sees it.
shot() {
    import -window root -crop "${4}x${5}+${2}+${3}" +repage "$work/shot.png"
    convert "$work/shot.png" -strip "$out/$1.png"
    echo "wrote docs/manual/$lang/images/$1.png"
}
# framed_shot NAME WINDOW: a window with the frame openbox gives it. xwininfo
# gives the client's place on the screen; xdotool's is off under a frame.
framed_shot() {
    info=$(xwininfo -id "$2")
    x=$(printf '%s\n' "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(printf '%s\n' "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(printf '%s\n' "$info" | sed -n 's/^ *Width: *//p')
    h=$(printf '%s\n' "$info" | sed -n 's/^ *Height: *//p')
    set -- "$1" $(xprop -id "$2" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ $# -eq 5 ] || set -- "$1" 0 0 0 0
    shot "$1" $((x - $2)) $((y - $4)) $((w + $2 + $3)) $((h + $4 + $5))
}
# The board with a margin of desktop around it, so its rounded corners show.
shot board $((bx - 12)) $((by - 12)) 344 144

# The menu, with the numeric-entry submenu open.
xdotool mousemove $((bx + 150)) $((by + 75)) click 3
sleep 0.6
xdotool key Down Down Down Down Down Right
sleep 0.6
shot menu $((bx - 12)) $((by - 12)) 560 330
xdotool key Escape Escape
sleep 0.3

# The README's picture of the English face: the board with the menu open at
# the contrast adjustment.
if [ "$lang" = en ]; then
    xdotool mousemove $((bx + 150)) $((by + 75)) click 3
    sleep 0.6
    xdotool key Down Down Down Down Down Down Down Down Right
    sleep 0.6
    import -window root -crop "610x330+$((bx - 12))+$((by - 12))" +repage "$work/shot.png"
    convert "$work/shot.png" -strip "$repo/docs/screenshot-en.png"
    echo "wrote docs/screenshot-en.png"
    xdotool key Escape Escape
    sleep 0.3
fi

# Numeric entry in decimal, and the message for a value out of range.
xdotool mousemove $((bx + 150)) $((by + 75)) click 3
sleep 0.6
xdotool key Down Down Down Down Down Right Return
sleep 0.6
shot entry $((bx - 12)) $((by - 12)) 344 144
xdotool mousemove $((bx + 24)) $((by + 68)) click --repeat 3 1
xdotool type 256
within10s has_other_window || echo "screenshots.sh: no range message" >&2
sleep 0.6
box=$(other_window)
if [ -n "$box" ]; then
    framed_shot entry-error "$box"
    xdotool key Return
    sleep 0.3
fi
xdotool mousemove $((bx + 24)) $((by + 68)) click --repeat 3 1
xdotool type 18
xdotool mousemove $((bx + 150)) $((by + 75)) click 3
sleep 0.6
xdotool key Down Down Down Down Down Right Return
sleep 0.3

# The settings dialog.
xdotool mousemove $((bx + 219)) $((by + 21)) click 1
within10s has_other_window || { echo "screenshots.sh: no settings dialog" >&2; exit 1; }
sleep 0.8
framed_shot settings "$(other_window)"
xdotool key Escape
sleep 0.5

# The picker with its loupe, over the board's sample.
xdotool mousemove $((bx + 217)) $((by + 45)) click 1
sleep 1.5
xdotool mousemove $((bx + 38)) $((by + 26))
sleep 0.8
shot picker $((bx - 12)) $((by - 12)) 480 300
xdotool key Escape
sleep 0.3
