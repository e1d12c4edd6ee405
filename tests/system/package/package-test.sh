#!/bin/sh
# The Debian package as a user meets it: built (scripts/package.sh), checked by
# lintian, installed with dpkg -i, its /usr/bin/ozmel started by an unprivileged
# user on a private X server with a window manager and closed there, the
# settings found in that user's configuration folder, and the package removed
# with dpkg -r, after which nothing of it may be left. The package is removed
# again whatever fails, so the machine is left as it was.
# Usage: sh tests/system/package/package-test.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/../../.."
build=${1:-build}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

deb=$(sh scripts/package.sh "$build" | tail -n 1)
[ -f "$deb" ] || {
    echo "package-test.sh: no package built" >&2
    exit 1
}
echo "package: $deb"
# Every tag counts, down to the pedantic ones; the package's overrides each say
# why (packaging/lintian-overrides).
if ! report=$(lintian --fail-on error,warning,info,pedantic --info --pedantic "$deb" 2>&1); then
    printf '%s\n' "$report" >&2
    fail "lintian complains about $deb"
fi
# The desktop entry and the metadata as the package holds them: no hint, no
# note, not even a pedantic one.
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
    report=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$report" ] || fail "desktop-file-validate: $report"
done
for metainfo in "$unpacked"/usr/share/metainfo/*.xml; do
    report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $report"
    printf '%s\n' "$report" | grep -q '^✔ Validation was successful\.$' ||
        fail "appstreamcli validate --pedantic: $report"
done
rm -rf "$unpacked"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "package-test.sh: installing the package needs root (or sudo without a password);" \
            "the package was built and checked only" >&2
        [ "$failures" -eq 0 ]
        exit
    fi
    sudo="sudo -n"
fi
# Suites running at once on one machine take turns with the package, by a lock
# on dpkg's own folder (dpkg itself locks files in it, not the folder), taken
# before looking whether the package is installed: the other suite's copy is
# then gone again, and only a user's own copy is left alone.
exec 9</var/lib/dpkg
flock 9

# A user's own installed copy is never touched.
if dpkg-query -W -f='${Status}\n' ozmel 2>/dev/null | grep -q ' installed$'; then
    echo "package-test.sh: ozmel is installed on this machine already; not replacing it" >&2
    [ "$failures" -eq 0 ]
    exit
fi

work=$(mktemp -d)
chmod 755 "$work"  # the unprivileged user reaches its home inside
installed=""
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$installed" ] && $sudo dpkg -r ozmel >/dev/null 2>&1
    $sudo rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

$sudo dpkg -i "$deb" >&2 && installed=yes || fail "dpkg -i $deb"
dpkg-query -L ozmel >"$work/files" 2>/dev/null || true
if grep -v -e '^/usr$' -e '^/usr/' -e '^/\.$' "$work/files" >&2; then
    fail "the package installs outside /usr"
fi
[ -x /usr/bin/ozmel ] || fail "no /usr/bin/ozmel"
# The help command looks for the manual in the program's data folder beside bin/.
[ -f /usr/share/ozmel/manual/ja/index.html ] || fail "no manual where the help command looks"
[ -f /usr/share/ozmel/manual/en/index.html ] || fail "no English manual where the help command looks"

# An unprivileged user with a home of its own and no XDG_CONFIG_HOME.
user=nobody
group=$(id -gn "$user")
home=$work/home
runtime=$work/runtime
mkdir -m 700 "$home" "$runtime"
$sudo chown "$user:$group" "$home" "$runtime"

if [ -n "$installed" ]; then
    display=$work/display
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display" 2>/dev/null &
    xvfb=$!
    i=0
    while [ ! -s "$display" ] && [ $i -lt 200 ]; do
        i=$((i + 1))
        sleep 0.05
    done
    DISPLAY=":$(cat "$display")"
    export DISPLAY
    # The window manager turns the close request into the close a user makes.
    openbox --sm-disable >/dev/null 2>&1 &
    openbox=$!
    i=0
    until wmctrl -m >/dev/null 2>&1 || [ $i -ge 100 ]; do
        i=$((i + 1))
        sleep 0.1
    done
    $sudo setpriv --reuid="$user" --regid="$group" --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
        /usr/bin/ozmel 2>"$work/ozmel.log" &
    program=$!
    i=0
    until wmctrl -l -p | awk -v pid="$program" '$3 == pid' | grep -q . || [ $i -ge 100 ]; do
        i=$((i + 1))
        sleep 0.1
    done
    if wmctrl -l -p | awk -v pid="$program" '$3 == pid' | grep -q .; then
        wmctrl -c Ozmel
        i=0
        while kill -0 "$program" 2>/dev/null && [ $i -lt 100 ]; do
            i=$((i + 1))
            sleep 0.1
        done
        if kill -0 "$program" 2>/dev/null; then
            fail "/usr/bin/ozmel did not end at the close"
            kill "$program"
        fi
        wait "$program" || fail "/usr/bin/ozmel ended with an error: $(cat "$work/ozmel.log")"
        settings=$home/.config/ozmel/ozmel.ini
        if [ -f "$settings" ]; then
            [ "$(stat -c %U "$settings")" = "$user" ] || fail "$settings is not $user's"
            head -n 1 "$settings" | grep -q '^\[Quarn\]' || fail "$settings holds no settings"
        else
            fail "the close left no $settings"
        fi
    else
        fail "/usr/bin/ozmel showed no window: $(cat "$work/ozmel.log")"
        kill "$program" 2>/dev/null || true
    fi
    [ ! -e /usr/bin/ozmel.ini ] || fail "the settings went beside the installed program"
    kill "$openbox" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    xvfb=""
fi

if [ -n "$installed" ]; then
    $sudo dpkg -r ozmel >&2 || fail "dpkg -r ozmel"
    installed=""
    # Nothing of the package stays: no file, and no record of it.
    while read -r f; do
        [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after dpkg -r"
    done <"$work/files"
    [ ! -e /usr/bin/ozmel ] || fail "/usr/bin/ozmel is left after dpkg -r"
    [ ! -e /usr/share/doc/ozmel ] || fail "/usr/share/doc/ozmel is left after dpkg -r"
    status=$(dpkg-query -W -f='${Status}' ozmel 2>/dev/null || true)
    case "$status" in
    "" | *not-installed) ;;
    *) fail "dpkg still keeps something of the package: $status" ;;
    esac
    # The user's settings are the user's: the removal leaves them.
    [ -f "$home/.config/ozmel/ozmel.ini" ] || fail "dpkg -r took the user's settings"
fi

if [ "$failures" -ne 0 ]; then
    echo "package-test.sh: $failures check(s) failed" >&2
    exit 1
fi
echo "package-test.sh: built, lintian clean, installed, run as $user, removed"
