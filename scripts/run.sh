#!/bin/sh
# Installs what is missing, builds, and starts the program.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh run
cmake -S . -B build -G Ninja -DOZMEL_BUILD_TESTS=OFF -DOZMEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build --target ozmel
exec ./build/ozmel
