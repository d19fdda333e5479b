#!/usr/bin/env bash
# Builds the store fuzzer with clang (ASan + UBSan + libFuzzer) in its own
# build directory, seeds a corpus with stores made by the engine and fuzzes
# for a bounded time. Any crash, sanitizer report or broken store promise
# fails the run; the failing input is left in the build directory.
#
# usage: run_fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS] [extra libFuzzer options]
#
# ORBILO_FUZZ_MODE chooses the runs: clean (the real file system), faults
# (each input's injected write or sync failure) or both (the default: a clean
# run and a faulty run of half the time each, on one corpus).
set -euo pipefail

src=$1
build=$2
seconds=${3:-60}
shift $(( $# < 3 ? $# : 3 ))

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$src/fuzz/store/standalone" -B "$build" -G Ninja \
  -DORBILO_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target store_fuzzer store_fuzz_seeds

corpus="$build/corpus"
mkdir -p "$corpus"
"$build/store_fuzz_seeds" "$corpus"

# Scratch files go to tmpfs where there is one: the engine syncs often.
scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent=$build
scratch=$(mktemp -d "$scratch_parent/orbilo-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export ORBILO_FUZZ_DIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

fuzz() {  # fuzz FAULTS SECONDS
  echo "store fuzz: $([ "$1" = 1 ] && echo "with injected faults" || echo "clean"), $2 s"
  ORBILO_FUZZ_FAULTS=$1 "$build/store_fuzzer" -max_total_time="$2" -max_len=65536 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" "${extra[@]}" "$corpus"
}
extra=("$@")
case "${ORBILO_FUZZ_MODE:-both}" in
  clean) fuzz 0 "$seconds" ;;
  faults) fuzz 1 "$seconds" ;;
  both)
    half=$(( (seconds + 1) / 2 ))
    fuzz 0 "$half"
    fuzz 1 "$half"
    ;;
  *) echo "run_fuzz.sh: ORBILO_FUZZ_MODE is clean, faults or both" >&2; exit 2 ;;
esac
