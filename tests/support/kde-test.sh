#!/bin/sh
# Runs one program as an X client of XWayland under a private headless KWin, with
# its own session bus and KDE's screenshot portal (see desktop-session.sh for the
# namespace and the user). Without the Plasma shell KWin paints no background: a
# native Wayland client (WALLPAPER) covers the output with the test pattern.
# The program finds WAYLAND_DISPLAY, DISPLAY, XAUTHORITY, DBUS_SESSION_BUS_ADDRESS,
# OZMEL_DESKTOP_RUN and OZMEL_DESKTOP_SCALE set.
# Usage: kde-test.sh WIDTHxHEIGHT SCALE WALLPAPER PROGRAM [ARGS...]
# (the output's logical pixels, SCALE physical ones each way for each). Exits 77 (skipped) only when KWin cannot start.
set -eu
. "$(dirname "$(readlink -f "$0")")/desktop-session.sh"

size=$1
scale=$2
wallpaper=$3
shift 3
run=$OZMEL_DESKTOP_RUN
XDG_CURRENT_DESKTOP=KDE
KDE_FULL_SESSION=true
KDE_SESSION_VERSION=5
export XDG_CURRENT_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION
session_bus

# KWin answers its screenshot service only for programs that a desktop file
# names by their full path, and reads the service cache once: the entries are
# there before it starts. One names the test, one the copy of the program that
# the test puts at OZMEL_DESKTOP_PROGRAM, from the program's own entry.
applications=$HOME/.local/share/applications
mkdir -p "$applications" "$run/program"
OZMEL_DESKTOP_PROGRAM=$run/program/ozmel
export OZMEL_DESKTOP_PROGRAM
cat >"$applications/ozmel-test.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Ozmel test
Exec=$(readlink -f "$1")
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
ENTRY
sed "s|^Exec=.*|Exec=$OZMEL_DESKTOP_PROGRAM|" \
    "$(dirname "$(readlink -f "$0")")/../../desktop/org.example.ozmel.desktop" \
    >"$applications/org.example.ozmel.desktop"
kbuildsycoca5 >"$run/sycoca.log" 2>&1 || skip "no service cache" "$run/sycoca.log"

# The installed binary carries a file capability, and exec of it fails where the
# bounding set lacks it; a plain copy needs none.
mkdir "$run/bin"
cp /usr/bin/kwin_wayland "$run/bin/kwin_wayland" || skip "no KWin"
# KWin starts what it is given with the session's variables, once XWayland runs.
cat >"$run/bin/session-variables" <<VARIABLES
#!/bin/sh
env >"$run/kwin.env.part" && mv "$run/kwin.env.part" "$run/kwin.env"
VARIABLES
chmod 755 "$run/bin/session-variables"
env -u QT_QPA_PLATFORM "$run/bin/kwin_wayland" --virtual --xwayland --no-lockscreen \
    --width "${size%x*}" --height "${size#*x}" --scale "$scale" --socket wayland-0 \
    "$run/bin/session-variables" >"$run/kwin.log" 2>&1 &
started $!
wait_until 30 test -s "$run/kwin.env" || skip "KWin did not start" "$run/kwin.log"
for name in WAYLAND_DISPLAY DISPLAY XAUTHORITY; do
    value=$(sed -n "s/^$name=//p" "$run/kwin.env")
    [ -n "$value" ] || [ "$name" = XAUTHORITY ] || skip "KWin set no $name" "$run/kwin.log"
    [ -z "$value" ] || export "$name=$value"
done

QT_QPA_PLATFORM=wayland "$wallpaper" >"$run/wallpaper.log" 2>&1 &
started $!
QT_QPA_PLATFORM=wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >"$run/portal-kde.log" 2>&1 &
started $!
/usr/libexec/xdg-desktop-portal >"$run/portal.log" 2>&1 &
started $!
wait_until 30 has_owner org.freedesktop.portal.Desktop || {
    echo "kde-test.sh: the portal did not start:" >&2
    tail -n 20 "$run/portal.log" "$run/portal-kde.log" >&2
    exit 1
}

OZMEL_DESKTOP_SCALE=$scale
export OZMEL_DESKTOP_SCALE
status=0
"$@" || status=$?
if [ "${OZMEL_DESKTOP_KEEP_LOGS:-}" ]; then
    tail -n 30 "$run/kwin.log" "$run/portal.log" "$run/portal-kde.log" "$run/wallpaper.log" >&2
fi
exit $status
