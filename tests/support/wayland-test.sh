#!/bin/sh
# Runs one program as an X client of XWayland under a private headless sway,
# with a private session bus, pipewire and the screenshot portal (the wlroots
# backend, which takes its pictures with grim).
# Run by root, everything lives in a mount and network namespace of its own with
# a private /tmp: the wlroots portal writes every picture to one fixed name
# there, and X and D-Bus sockets must not meet those of other copies of the
# suite running at the same time. sway refuses to run as root, so it runs as
# nobody, the rest as root. Run by another user, everything runs as that user
# without the namespace (which needs root); copies of the suite then share
# /tmp, and with it the wlroots portal's picture file.
# The program finds WAYLAND_DISPLAY, DISPLAY, DBUS_SESSION_BUS_ADDRESS and
# SWAYSOCK set, and OZMEL_WAYLAND_RUN, a folder that sway's user may read.
# With OZMEL_WAYLAND_AS_SWAY_USER=1 the program runs as sway's user, as on a
# user's desktop, where XWayland and its clients share a user: XWayland maps
# the shared memory of its own user's clients only, and Qt draws through the
# socket without it. The session bus is root's, so such a program has none.
# Usage: wayland-test.sh WIDTHxHEIGHT PROGRAM [ARGS...]
# Exits 77 (skipped) only when the compositor cannot start at all.
set -eu
skip=77
. "$(dirname "$(readlink -f "$0")")/headless.sh"

as_sway=""
if [ "$(id -u)" -eq 0 ]; then
    as_sway="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    private_tmp "$@"
fi
size=$1
shift

run=$(mktemp -d)
chmod 755 "$run"
trap end_started EXIT
trap 'exit 1' INT TERM

mkdir -m 700 "$run/sway"
[ -z "$as_sway" ] || chown nobody:nogroup "$run/sway"
# A status line that changes all the time, so that a still picture of the panel
# shows apart from the panel itself. Each line also goes to a file, so a test
# can tell that the panel has been given new lines while something covered it.
: >"$run/status.lines"
[ -z "$as_sway" ] || chown nobody:nogroup "$run/status.lines"
cat >"$run/status.sh" <<STATUS
while :; do
    date +%T.%N | tee -a "$run/status.lines"
    sleep 0.1
done
STATUS
cat >"$run/sway.conf" <<CONF
output HEADLESS-1 resolution $size position 0 0
output * bg #12ABEF solid_color
xwayland enable
default_border none
# A panel of the compositor's own, shown when a test asks for it.
bar {
    id panel
    mode invisible
    position top
    workspace_buttons no
    status_command sh $run/status.sh
    colors {
        background #FF00FF
        statusline #FFFFFF
    }
}
CONF
$as_sway env -i PATH=/usr/bin:/bin \
    XDG_RUNTIME_DIR="$run/sway" HOME="$run/sway" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$run/sway.conf" \
    >"$run/sway.log" 2>&1 &
sway=$!
started "$sway"

i=0
while ! ls "$run/sway"/wayland-? >/dev/null 2>&1 || ! ls "$run/sway"/sway-ipc.* >/dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -gt 200 ] || ! kill -0 "$sway" 2>/dev/null; then
        echo "wayland-test.sh: skipped: sway did not start:" >&2
        tail -n 20 "$run/sway.log" >&2
        exit $skip
    fi
    sleep 0.05
done
WAYLAND_DISPLAY=$(ls "$run/sway"/wayland-? | head -n 1)
SWAYSOCK=$(ls "$run/sway"/sway-ipc.* | head -n 1)
export WAYLAND_DISPLAY SWAYSOCK
# sway knows the X display it opened for XWayland and hands it to what it runs.
swaymsg exec "echo \$DISPLAY >$run/sway/display" >/dev/null
i=0
until [ -s "$run/sway/display" ]; do
    i=$((i + 1))
    if [ "$i" -gt 200 ]; then
        echo "wayland-test.sh: skipped: sway started no XWayland:" >&2
        tail -n 20 "$run/sway.log" >&2
        exit $skip
    fi
    sleep 0.05
done
DISPLAY=$(cat "$run/sway/display")
export DISPLAY
# XWayland starts with its first client and then admits only sway's user.
if [ -n "$as_sway" ]; then
    $as_sway env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" xhost +si:localuser:root >/dev/null
fi

mkdir -m 700 "$run/runtime"
XDG_RUNTIME_DIR=$run/runtime
XDG_CURRENT_DESKTOP=sway
XDG_SESSION_TYPE=wayland
export XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$run/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run/bus")
export DBUS_SESSION_BUS_ADDRESS
started "$(sed -n 2p "$run/bus")"
# The wlroots portal ends at once when pipewire does not answer yet, so it
# starts only once pipewire's socket is there.
pipewire >"$run/pipewire.log" 2>&1 &
pipewire_pid=$!
started "$pipewire_pid"
i=0
until [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; do
    i=$((i + 1))
    if [ "$i" -gt 600 ] || ! kill -0 "$pipewire_pid" 2>/dev/null; then
        echo "wayland-test.sh: pipewire did not start:" >&2
        tail -n 20 "$run/pipewire.log" >&2
        exit 1
    fi
    sleep 0.05
done
/usr/libexec/xdg-desktop-portal-wlr >"$run/portal-wlr.log" 2>&1 &
started "$!"
/usr/libexec/xdg-desktop-portal >"$run/portal.log" 2>&1 &
started "$!"
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
    grep -q 'boolean true'; do
    i=$((i + 1))
    if [ "$i" -gt 600 ]; then
        echo "wayland-test.sh: the portal did not start:" >&2
        tail -n 20 "$run/portal.log" "$run/portal-wlr.log" "$run/pipewire.log" >&2
        exit 1
    fi
    sleep 0.05
done

OZMEL_WAYLAND_RUN=$run
export OZMEL_WAYLAND_RUN
status=0
if [ -n "$as_sway" ] && [ "${OZMEL_WAYLAND_AS_SWAY_USER:-}" = 1 ]; then
    if ! $as_sway test -x "$(command -v "$1" || echo "$1")"; then
        echo "wayland-test.sh: sway's user cannot run $1" >&2
        exit 1
    fi
    $as_sway env XDG_RUNTIME_DIR="$run/sway" HOME="$run/sway" DBUS_SESSION_BUS_ADDRESS= "$@" ||
        status=$?
else
    "$@" || status=$?
fi
if [ "${OZMEL_WAYLAND_KEEP_LOGS:-}" ]; then
    tail -n 30 "$run/sway.log" "$run/portal.log" "$run/portal-wlr.log" >&2
fi
exit $status
