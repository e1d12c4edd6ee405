#!/bin/sh
# Installs what is missing, builds, and runs every test: once in a normal build
# with GCC and once with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
# A compiler warning from either fails the build. Tests that need X11 start
# their own Xvfb; the others run on Qt's offscreen platform. Last, the Debian
# package is built, checked, installed, run and removed again.
set -eu
cd "$(dirname "$0")/.."
sh scripts/check-wording.sh
sh scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DOZMEL_BUILD_TESTS=ON -DOZMEL_BUILD_BENCHMARKS=ON \
    -DOZMEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# A tree configured with another compiler cannot switch in place.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DOZMEL_SANITIZE=ON -DOZMEL_BUILD_BENCHMARKS=OFF \
    -DOZMEL_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Any report fails the run; the only suppressions are libraries' own, with reasons.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$(pwd)/tests/support/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== package: build, lintian, dpkg -i, run as an unprivileged user, dpkg -r"
sh tests/system/package/package-test.sh build
