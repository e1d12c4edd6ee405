#!/bin/sh
# The help item of the real program, started as a user starts it: from the build
# tree, and from an install into a temporary prefix. A stand-in opener on PATH
# records the file it is handed; where there is no manual, no opener, or the
# opener fails, a message box must appear instead of nothing.
# Usage: help-test.sh BUILD_DIR [CMAKE], on an X display (see xvfb-test.sh).
set -eu
. "$(dirname "$0")/../../../scripts/desktop.sh"
build=$(cd "$1" && pwd -P)
cmake=${2:-cmake}
work=$(mktemp -d)
work=$(cd "$work" && pwd -P)
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The stand-in writes its argument to the log, its pid to a file, waits as long
# as it is told (a real opener may wait for the browser), and exits as told.
mkdir -p "$work/opener" "$work/no-programs" "$work/home"
cat >"$work/opener/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$1" >>"$OPENER_LOG"
echo $$ >"$OPENER_LOG.pid"
sleep "${OPENER_WAIT:-0}"
echo ended >>"$OPENER_LOG.ended"
exit "${OPENER_EXIT:-0}"
EOF
chmod +x "$work/opener/xdg-open"
log="$work/opener.log"

# The program's visible windows: the board, found first, and then the popup menu
# and message boxes, which are dialogs titled "Ozmel".
visible_windows() { xdotool search --onlyvisible --pid "$program" --class . 2>/dev/null || true; }
is_box() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE WM_NAME 2>/dev/null |
        tr '\n' ' ' | grep -q '_NET_WM_WINDOW_TYPE_DIALOG.*WM_NAME(STRING) = "Ozmel"'
}
boxes() { for w in $(visible_windows); do [ "$w" != "$board" ] && is_box "$w" && echo "$w"; done; true; }
box_shown() { [ -n "$(boxes)" ]; }
no_box() { [ -z "$(boxes)" ]; }
menu_open() { for w in $(visible_windows); do [ "$w" != "$board" ] && ! is_box "$w" && return 0; done; return 1; }
board_shown() { board=$(xdotool search --onlyvisible --pid "$program" --name '^Ozmel$' 2>/dev/null | head -n 1) && [ -n "$board" ]; }
logged_lines() { [ "$(cat "$log" 2>/dev/null | wc -l)" -ge "$1" ]; }

# start EXE PATH [VAR=VALUE...]: starts the program and waits for its board.
start() {
    exe=$1
    path=$2
    shift 2
    rm -f "$log" "$log.pid" "$log.ended"
    # The Japanese face unless the caller asks for another language.
    env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" PATH="$path" \
        OPENER_LOG="$log" QT_QPA_PLATFORM=xcb LANG=C LANGUAGE= LC_ALL= LC_MESSAGES= "$@" "$exe" &
    program=$!
    board=""
    within10s board_shown || { fail "$exe showed no board"; return 1; }
    # The settings file beside a build may place the board anywhere, off the
    # screen too: put it where the clicks below expect it.
    board_x=40
    board_y=40
    xdotool windowmove "$board" $board_x $board_y
    within10s board_at $board_x $board_y || fail "$exe: the board did not move to $board_x,$board_y"
}

stop() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}

# The menu opens at a right-click on the board; its item "ヘルプを開く(&H)" is
# chosen with its access key.
board_at() {
    info=$(xwininfo -id "$board")
    printf '%s\n' "$info" | grep -q "Absolute upper-left X: *$1\$" &&
        printf '%s\n' "$info" | grep -q "Absolute upper-left Y: *$2\$"
}

# The right-click goes to the board's top edge, where no knob can lie whatever
# the colour. Two clicks on one spot in quick succession would make a double
# click, which opens no menu, so each click goes to the other of two spots.
menu_spot=245
open_menu() {
    menu_spot=$((490 - menu_spot + 10))
    xdotool mousemove $((board_x + menu_spot)) $((board_y + 18)) click 3
    within10s menu_open || fail "the menu did not open"
}
choose_help() {
    open_menu
    xdotool key h
}

# Return closes the box.
expect_box() {
    if within10s box_shown; then
        xdotool key Return
        within10s no_box || fail "$1: the box did not close"
    else
        fail "$1: no message box"
    fi
}

# opens_page CASE PAGE: chooses help and expects the opener to get PAGE, a file.
opens_page() {
    choose_help
    within10s logged_lines 1 || fail "$1: the opener was not started"
    [ "$(cat "$log" 2>/dev/null)" = "$2" ] ||
        fail "$1: the opener got '$(cat "$log" 2>/dev/null)', not $2"
    [ -f "$2" ] || fail "$1: $2 does not exist"
}

path="$work/opener:/usr/bin:/bin"

# Build tree: the manual beside the executable.
if start "$build/ozmel" "$path"; then
    opens_page "build tree" "$build/manual/ja/index.html"
    # Once the opener has ended and the board has answered a click since, the
    # program has seen the end: there is no box for a success.
    within10s test -e "$log.ended" || fail "build tree: the opener did not end"
    open_menu
    no_box || fail "build tree: a box appeared although the opener succeeded"
    stop
fi

# The English face opens the English page.
if start "$build/ozmel" "$path" LANG=en_US.UTF-8; then
    opens_page "build tree, English" "$build/manual/en/index.html"
    within10s test -e "$log.ended" || fail "build tree, English: the opener did not end"
    stop
fi

# Installed: the manual in the program's data folder.
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" --component ozmel >/dev/null
# The installed copy reads offline as the one in the repository does.
python3 "$(dirname "$0")/../../unit/manual/manual-links.py" "$prefix/share/ozmel/manual" ||
    fail "installed: the manual's links or pictures do not resolve"
if start "$prefix/bin/ozmel" "$path" OPENER_WAIT=3; then
    opens_page "installed" "$prefix/share/ozmel/manual/ja/index.html"
    # The board still answers while the opener waits for its browser.
    choose_help
    within10s logged_lines 2 || fail "installed: the board did not answer while the opener ran"
    # The exit button ends the program; the opener, still waiting, goes on.
    xdotool mousemove $((board_x + 305)) $((board_y + 13)) click 1
    within10s sh -c "! kill -0 $program 2>/dev/null" || fail "installed: the exit button did not end the program"
    wait "$program" 2>/dev/null || true
    program=""
    [ -e "$log.ended" ] && fail "installed: the opener ended before the test could look"
    within10s test -e "$log.ended" || fail "installed: the opener was ended with the program"
fi
if start "$prefix/bin/ozmel" "$path" LANGUAGE=en_GB:ja; then
    opens_page "installed, English" "$prefix/share/ozmel/manual/en/index.html"
    within10s test -e "$log.ended" || fail "installed, English: the opener did not end"
    stop
fi

# No manual beside the executable nor in a data folder.
mkdir -p "$work/lonely"
cp "$build/ozmel" "$work/lonely/ozmel"
if start "$work/lonely/ozmel" "$path"; then
    choose_help
    expect_box "no manual"
    [ -e "$log" ] && fail "no manual: the opener was started with $(cat "$log")"
    stop
fi

# The opener reports a failure, and there is no opener at all.
if start "$build/ozmel" "$path" OPENER_EXIT=4; then
    choose_help
    within10s logged_lines 1 || fail "failing opener: it was not started"
    expect_box "failing opener"
    stop
fi
if start "$build/ozmel" "$work/no-programs"; then
    choose_help
    expect_box "no opener"
    stop
fi

if [ "$failures" -ne 0 ]; then
    echo "help-test.sh: $failures check(s) failed" >&2
    exit 1
fi
