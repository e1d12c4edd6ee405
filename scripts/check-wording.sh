#!/bin/sh
# Fails when the sources speak of a design document or of other platforms
# instead of stating their own rules, or when a step number stands in for a
# reason. Run by scripts/test.sh; quick enough for a pre-commit hook.
set -eu
cd "$(dirname "$0")/.."

# Everything tracked except this script and the pictures.
files=$(git ls-files -- ':!scripts/check-wording.sh' ':!*.png' ':!*.ico' ':!fuzz/corpus')

status=0
check() {
    reason=$1
    pattern=$2
    # shellcheck disable=SC2086
    if hits=$(printf '%s\n' $files | xargs grep -n -I -i -E -- "$pattern" 2>/dev/null); then
        printf '%s:\n%s\n\n' "$reason" "$hits" >&2
        status=1
    fi
}

check "a design document or its parts named" \
    '\bspec(s|ified|ification|ifications)?\b|\bparseSpec|\bPart [0-9]'
check "another platform's behaviour instead of the program's own rule" \
    "the (platform|toolkit)'s|windows function|designed for|as given\b"
check "another program's design or platform instead of this program's own reason" \
    'private-profile|\bof the platform\b|\b(is|was|are) meant as an? |\bdesign (states|values)\b|\bthe design(ed)? (layout|size|font)|\bdrawn for an? |narrower japanese font|\bwin32\b|\bdelphi\b|\bvcl\b'
check "a step number instead of a reason" \
    '//[[:space:]]*[0-9]+\.([[:space:]]+[A-Z]|[[:space:]]*(-[[:space:]]*[0-9]+\.)?[[:space:]]*$|,[[:space:]]*[0-9]+\.|[[:space:]]+-[[:space:]]+[0-9]+\.)'
check "a name borrowed from another platform's library" \
    '\bChangeFileExt\b|\bTApplication\b|\bkMb[A-Z]|\bkId(Ok|Yes|No|Cancel)\b'

exit $status
