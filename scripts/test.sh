#!/bin/sh
# Installs what is missing, builds, and runs every test: once in a normal build
# and once with AddressSanitizer and UndefinedBehaviorSanitizer. Tests that need
# X11 start their own Xvfb; the others run on Qt's offscreen platform. Last, the
# Debian package is built, checked, installed, run and removed again.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DOZMEL_BUILD_TESTS=ON -DOZMEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOZMEL_SANITIZE=ON \
    -DOZMEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# Any report fails the run; the only suppressions are libraries' own, with reasons.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== package: build, lintian, dpkg -i, run as an unprivileged user, dpkg -r"
sh tests/package-test.sh build
