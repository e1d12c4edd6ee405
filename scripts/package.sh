#!/bin/sh
# Builds the Debian package BUILD_DIR/ozmel_<version>_<arch>.deb (build/ when not
# given) and prints its path. The package gets a release build of its own in
# BUILD_DIR/package/, with Debian's compiler and linker flags (hardening
# included) and /usr as its prefix; CPack's DEB generator makes the package from
# the install rules (cmake/package.cmake says why).
# Usage: sh scripts/package.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh package
out=${1:-build}
tree=$out/package

# Two builds of one commit, in any folder, give the same package byte for byte:
# every time stamp is the last commit's (or the changelog's, outside git), and
# the compiler writes paths relative to the sources (dpkg-buildflags maps the
# current folder).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
        date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog.in)" +%s)
fi
export SOURCE_DATE_EPOCH
DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
export DEB_BUILD_MAINT_OPTIONS
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# "None": the flags above and no others, as Debian builds a package.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_STRIP="$(pwd)/packaging/strip.sh" -DOZMEL_BUILD_TESTS=OFF \
    -DOZMEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$tree" -j "$(nproc)" >&2
rm -f "$tree"/cpack/*.deb
(cd "$tree" && cpack --config CPackConfig.cmake -B "$PWD/cpack" >&2)
set -- "$tree"/cpack/ozmel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || {
    echo "package.sh: CPack made no package" >&2
    exit 1
}
mv "$1" "$out/"
echo "$out/$(basename "$1")"
