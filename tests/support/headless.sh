# Sourced by the scripts that run a compositor or a whole desktop headless
# (wayland-test.sh, desktop-session.sh).
#
# private_tmp ARGS..., run by root with the calling script's own arguments,
# runs that script again with them in a mount and network namespace of its own
# whose /tmp is private: the X sockets, the buses and the portals' pictures of
# other copies of the suite running at the same time stay apart. The first run
# ends with the second's status; the second returns from private_tmp inside the
# namespace, with script set to the calling script's full path.
#
# started PID notes a process to end at the exit; end_started, the exit trap,
# ends them newest first (the portals before the bus, the compositor last),
# waits for each, and kills what has not ended ten seconds later.

private_tmp() {
    if [ -z "${OZMEL_PRIVATE_TMP:-}" ]; then
        private=$(mktemp -d)
        chmod 1777 "$private"
        # Where the namespace keeps the machine's /tmp in sight.
        host=$(mktemp -d -p /var/tmp)
        status=0
        OZMEL_PRIVATE_TMP=$private OZMEL_PRIVATE_HOST=$host \
            unshare --mount --net --propagation private sh "$0" "$@" || status=$?
        rm -rf "$private"
        rmdir "$host"
        exit $status
    fi
    # The sources, the build and the programs named by the arguments may lie
    # under /tmp themselves (a fresh clone in a temporary folder): they stay at
    # their own paths, as the test programs were built with them.
    script=$(readlink -f "$0")
    mount --bind /tmp "$OZMEL_PRIVATE_HOST"
    mount --bind "$OZMEL_PRIVATE_TMP" /tmp
    for arg in "$script" "$@"; do
        path=$(readlink -f "$arg" 2>/dev/null) || continue
        case $path in
        /tmp/*/*)
            top=${path#/tmp/}
            top=/tmp/${top%%/*}
            if [ ! -d "$top" ] && [ -d "$OZMEL_PRIVATE_HOST/${top#/tmp/}" ]; then
                mkdir "$top"
                mount --bind "$OZMEL_PRIVATE_HOST/${top#/tmp/}" "$top"
            fi
            ;;
        esac
    done
    unset OZMEL_PRIVATE_TMP OZMEL_PRIVATE_HOST
}

pids=""
started() {
    pids="$1 $pids"
}
end_started() {
    for p in $pids; do
        kill "$p" 2>/dev/null || true
    done
    # A compositor may hang on its way out (GNOME Shell at times never ends after
    # SIGTERM): what is still there after ten seconds is killed, so that a
    # finished test never waits for its desktop until the test's own time runs out.
    [ -z "$pids" ] || (sleep 10 && kill -9 $pids) >/dev/null 2>&1 &
    watchdog=$!
    for p in $pids; do
        wait "$p" 2>/dev/null || true
    done
    kill "$watchdog" 2>/dev/null || true
}
