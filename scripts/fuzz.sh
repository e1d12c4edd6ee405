#!/bin/sh
# Installs what is missing, builds the libFuzzer targets with clang in
# build-fuzz/, and runs each for the given seconds (default 60). Each target
# starts from the seeds in fuzz/corpus/ but grows a copy in build-fuzz/, so the
# repository's seeds stay as they are. A finding is saved as
# build-fuzz/fuzz/findings/<target>-crash-<hash>; replay it with
# build-fuzz/fuzz/<target> <file>.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
sh scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DOZMEL_FUZZ=ON -DOZMEL_BUILD_TESTS=OFF \
    -DOZMEL_BUILD_BENCHMARKS=OFF >/dev/null
targets="fuzz_inifile fuzz_directformat fuzz_valuetext fuzz_colorparse fuzz_csscolor"
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$jobs" --target $targets

# The settings-file target writes a file per run; memory-backed storage keeps
# that from dominating the run time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

out=build-fuzz/fuzz
mkdir -p "$out/findings"
failed=""
for t in $targets; do
    mkdir -p "$out/corpus/$t"
    cp fuzz/corpus/"$t"/* "$out/corpus/$t/"
    echo "== $t for ${seconds}s"
    if ! "$out/$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/findings/$t-" "$out/corpus/$t"; then
        failed="$failed $t"
    fi
done

if [ -n "$failed" ]; then
    echo "Findings from:$failed (see $out/findings/)"
    exit 1
fi
echo "No findings."
