#!/bin/sh
# Installs the built program into a temporary prefix, as a user does into
# ~/.local, and checks what a desktop needs to list, show and start it.
# Usage: install-test.sh BUILD_DIR [CMAKE]
set -eu
build=$1
cmake=${2:-cmake}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT INT TERM
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The user's own install list must survive the tests: the uninstall reads it.
manifest="$build/install_manifest.txt"
manifest_before=$(cat "$manifest" 2>/dev/null || echo none)
"$cmake" --install "$build" --prefix "$prefix" --component ozmel >/dev/null
[ "$(cat "$manifest" 2>/dev/null || echo none)" = "$manifest_before" ] ||
    fail "the test install rewrote $manifest"

[ -x "$prefix/bin/ozmel" ] || fail "no executable bin/ozmel"

# Exactly one desktop entry; its name is the application id everything else uses.
set -- "$prefix"/share/applications/*.desktop
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one desktop entry, found: $*"
entry=$1
id=$(basename "$entry" .desktop)

# desktop-file-validate exits 0 on warnings; only its hints are acceptable.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
if printf '%s\n' "$report" | grep -E ': (error|warning): ' >&2; then
    fail "desktop-file-validate complains"
fi

key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_program=$(key Exec | cut -d ' ' -f 1)
[ "$exec_program" = "$prefix/bin/ozmel" ] && [ -x "$exec_program" ] ||
    fail "Exec=$exec_program is not the installed bin/ozmel"
# The pick action, which a desktop's menu and its shortcut settings offer, starts
# the same installed file, not whichever ozmel comes first on the PATH.
actions=$(key Actions)
[ "$actions" = "pick;" ] || fail "Actions=$actions, expected the one action pick"
action_exec=$(sed -n '/^\[Desktop Action pick\]$/,/^\[/s/^Exec=//p' "$entry")
[ "$action_exec" = "$prefix/bin/ozmel --pick" ] ||
    fail "the pick action's Exec=$action_exec is not the installed bin/ozmel --pick"
[ "$(grep -c '^Exec=' "$entry")" -eq 2 ] || fail "expected two Exec lines in $entry"
icon=$(key Icon)

# Each theme size must hold a picture of that size, or the desktop scales the
# wrong one. A PNG's width and height are the big-endian words at byte 16.
for size in 16 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
        fail "no icon $png"
        continue
    fi
    dims=$(od -A n -t u1 -j 16 -N 8 "$png" | tr -s ' \n' '  ')
    want=$(printf ' 0 0 %d %d 0 0 %d %d ' $((size / 256)) $((size % 256)) $((size / 256)) $((size % 256)))
    [ "$dims" = "$want" ] || fail "$png is not ${size}x$size (header bytes$dims)"
done

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metadata $id.metainfo.xml beside the entry $id.desktop"
# --strict fails on anything above a pedantic note; validate-tree also checks
# that the metadata's launchable names the installed desktop entry.
appstreamcli validate --no-net --strict "$metainfo" >&2 || fail "appstreamcli validate"
appstreamcli validate-tree --no-net --strict "$prefix" >&2 || fail "appstreamcli validate-tree"

# A manual page, and the copyright and changelog where a package keeps them.
for f in share/man/man1/ozmel.1.gz share/doc/ozmel/changelog.gz; do
    gzip -t "$prefix/$f" 2>/dev/null || fail "no compressed $f"
done
[ -s "$prefix/share/doc/ozmel/copyright" ] || fail "no share/doc/ozmel/copyright"
if warnings=$(gzip -dc "$prefix/share/man/man1/ozmel.1.gz" | groff -man -Tutf8 -ww -z 2>&1) &&
    [ -n "$warnings" ]; then
    fail "the manual page does not format cleanly: $warnings"
fi

if [ "$failures" -ne 0 ]; then
    echo "install-test.sh: $failures check(s) failed" >&2
    exit 1
fi
