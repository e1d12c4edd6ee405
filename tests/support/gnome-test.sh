#!/bin/sh
# Runs one program as an X client of XWayland under a private headless GNOME
# Shell, with its own session bus and GNOME's screenshot portal (see
# desktop-session.sh for the namespace and the user). The shell paints the test
# pattern as its own background, written by WALLPAPER --write.
# The program finds WAYLAND_DISPLAY, DISPLAY, XAUTHORITY, DBUS_SESSION_BUS_ADDRESS,
# OZMEL_DESKTOP_RUN and OZMEL_DESKTOP_SCALE (1) set.
# Usage: gnome-test.sh WIDTHxHEIGHT WALLPAPER PROGRAM [ARGS...]
# Exits 77 (skipped) only when the shell cannot start.
set -eu
. "$(dirname "$(readlink -f "$0")")/desktop-session.sh"

size=$1
wallpaper=$2
shift 2
run=$OZMEL_DESKTOP_RUN
XDG_CURRENT_DESKTOP=GNOME
export XDG_CURRENT_DESKTOP
session_bus
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_SESSION_TYPE XDG_CURRENT_DESKTOP

"$wallpaper" --write "$run/background.png" "$size"
gsettings set org.gnome.desktop.background picture-uri "file://$run/background.png"
gsettings set org.gnome.desktop.background picture-uri-dark "file://$run/background.png"
gsettings set org.gnome.desktop.background picture-options centered

env -u QT_QPA_PLATFORM gnome-shell --headless --wayland --virtual-monitor "$size" \
    >"$run/shell.log" 2>&1 &
started $!
shell_ready() {
    kill -0 "$1" && ls "$XDG_RUNTIME_DIR"/wayland-0 && ls /tmp/.X11-unix/X0 &&
        ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* && has_owner org.gnome.Shell
}
wait_until 60 shell_ready "$!" || skip "GNOME Shell did not start" "$run/shell.log"
WAYLAND_DISPLAY=wayland-0
DISPLAY=:0
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)
export WAYLAND_DISPLAY DISPLAY XAUTHORITY
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY
/usr/libexec/xdg-desktop-portal-gnome >"$run/portal-gnome.log" 2>&1 &
started $!
/usr/libexec/xdg-desktop-portal >"$run/portal.log" 2>&1 &
started $!
wait_until 30 has_owner org.freedesktop.portal.Desktop || {
    echo "gnome-test.sh: the portal did not start:" >&2
    tail -n 20 "$run/portal.log" "$run/portal-gnome.log" >&2
    exit 1
}

OZMEL_DESKTOP_SCALE=1
export OZMEL_DESKTOP_SCALE
status=0
"$@" || status=$?
if [ "${OZMEL_DESKTOP_KEEP_LOGS:-}" ]; then
    tail -n 30 "$run/shell.log" "$run/portal.log" "$run/portal-gnome.log" >&2
fi
exit $status
