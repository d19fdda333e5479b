#!/usr/bin/env bash
# Line and branch coverage of the store engine from a replay of a fuzz
# corpus: builds the fuzzer once more with clang's source-based coverage,
# runs every corpus input once clean and once with its injected fault, and
# prints llvm-cov's report for src/store/engine.
#
# usage: coverage.sh SOURCE_DIR BUILD_DIR CORPUS_DIR...
set -euo pipefail

src=$1
build=$2
shift 2
[ $# -ge 1 ] || { echo "usage: coverage.sh SOURCE_DIR BUILD_DIR CORPUS_DIR..." >&2; exit 2; }

mkdir -p "$build"
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$src/fuzz/store/standalone" -B "$build" -G Ninja \
  -DORBILO_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target store_fuzzer >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbilo-cov.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
rm -f "$build"/*.profraw
for faults in 0 1; do
  LLVM_PROFILE_FILE="$build/replay-$faults-%p.profraw" ORBILO_FUZZ_DIR=$scratch ORBILO_FUZZ_FAULTS=$faults \
    ASAN_OPTIONS=detect_leaks=0 "$build/store_fuzzer" -runs=0 "$@" >"$build/replay-$faults.log" 2>&1
done
llvm-profdata merge -sparse "$build"/*.profraw -o "$build/replay.profdata"
llvm-cov report "$build/store_fuzzer" -instr-profile="$build/replay.profdata" \
  "$src/src/store/engine" -show-region-summary=false -show-functions=false 2>/dev/null | tail -n +1
