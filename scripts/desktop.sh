# Shell functions for scripts that drive the real program on a virtual X
# server. Source it; it sets nothing up by itself.

# Waits up to ten seconds for a command to succeed.
within10s() {
    i=0
    until "$@"; do
        i=$((i + 1))
        [ "$i" -gt 100 ] && return 1
        sleep 0.1
    done
}

# start_desktop WORK: a private Xvfb of 1024 x 640 with a plain desktop colour
# and openbox, which gives the dialogs their frames; exports DISPLAY and sets
# xvfb and wm to the two processes' ids. WORK is a folder the caller removes.
start_desktop() {
    Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp -noreset 3>"$1/display" 2>/dev/null &
    xvfb=$!
    i=0
    while [ ! -s "$1/display" ]; do
        i=$((i + 1))
        [ "$i" -gt 200 ] && { echo "Xvfb did not start" >&2; return 1; }
        sleep 0.05
    done
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
    xsetroot -solid '#7f9cba'
    HOME="$1" openbox >/dev/null 2>&1 &
    wm=$!
    within10s has_window_manager || { echo "no window manager" >&2; return 1; }
}

has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
