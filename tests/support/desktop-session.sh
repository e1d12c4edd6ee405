# Sourced by the scripts that run a whole desktop headless (gnome-test.sh,
# kde-test.sh). Run by root, the rest of the calling script runs in a mount and
# network namespace of its own, with a private /tmp (the X sockets and the
# portals' pictures of other copies of the suite stay apart), its own system bus
# and no logind, as the unprivileged user nobody: the compositors want one, and
# the session bus, the portals and the program under test run as the
# compositor's user, for the desktops answer only programs whose process they
# can read. Run by anyone else, the calling script ends as skipped.
#
# The calling script then finds OZMEL_DESKTOP_RUN (a folder of that user's),
# HOME and XDG_RUNTIME_DIR inside it, XDG_CONFIG_HOME beside them, and these:
#   session_bus             starts the session bus and exports its address
#   started PID             the processes to end at the exit, newest first
#   wait_until SECONDS CMD  true once CMD succeeds, false after SECONDS
#   skip REASON LOG...      ends the test as skipped, with the logs' last lines
# Exits 77 (skipped) only when the desktop cannot start.

skip_status=77
. "$(dirname "$(readlink -f "$0")")/headless.sh"

skip() {
    reason=$1
    shift
    echo "$(basename "$0"): skipped: $reason" >&2
    for log in "$@"; do
        [ -f "$log" ] && tail -n 20 "$log" >&2
    done
    exit $skip_status
}

if [ -z "${OZMEL_DESKTOP_RUN:-}" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        skip "a private namespace needs root"
    fi
    private_tmp "$@"
    # X servers started by the compositors put their sockets here.
    mkdir -m 1777 /tmp/.X11-unix
    mkdir -p /run/dbus
    mount -t tmpfs tmpfs /run/dbus
    # The shell asks logind for seats whenever this folder says one runs.
    if [ -d /run/systemd ]; then
        mount -t tmpfs tmpfs /run/systemd
    fi
    ip link set lo up 2>/dev/null || true
    dbus-daemon --system --fork --print-pid=1 >/tmp/system-bus.pid ||
        skip "no system bus"
    run=$(mktemp -d)
    chmod 755 "$run"
    mkdir -m 700 "$run/home" "$run/runtime" "$run/config"
    chown nobody:nogroup "$run" "$run/home" "$run/runtime" "$run/config"
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups env \
        -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XAUTHORITY -u SWAYSOCK \
        USER=nobody LOGNAME=nobody OZMEL_DESKTOP_RUN="$run" HOME="$run/home" \
        XDG_RUNTIME_DIR="$run/runtime" XDG_CONFIG_HOME="$run/config" \
        XDG_SESSION_TYPE=wayland sh "$script" "$@" || status=$?
    kill "$(cat /tmp/system-bus.pid)" 2>/dev/null || true
    rm -rf "$run"
    exit $status
fi

trap end_started EXIT
trap 'exit 1' INT TERM

# Polls, a twentieth of a second apart: what a desktop shows comes when it comes.
wait_until() {
    limit=$(($1 * 20))
    shift
    i=0
    until "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -gt "$limit" ] && return 1
        sleep 0.05
    done
    return 0
}

has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

session_bus() {
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$OZMEL_DESKTOP_RUN/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$OZMEL_DESKTOP_RUN/bus")
    export DBUS_SESSION_BUS_ADDRESS
    started "$(sed -n 2p "$OZMEL_DESKTOP_RUN/bus")"
}
