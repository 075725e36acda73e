#!/usr/bin/env bash
# Builds the fuzz tree (clang, libFuzzer, ASan and UBSan) and runs a target for the given seconds:
#   scripts/fuzz.sh TARGET SECONDS      (TARGET: reliability, offline, query, message, join, handlers,
#                                        config, banlist, store, content, sync, vehicles,
#                                        entityreports)
#   scripts/fuzz.sh all SECONDS
# Each run first replays every input of fuzz/corpus/TARGET/ (the seeds and the regression inputs),
# then fuzzes from them. New inputs go to the build folder's corpus/TARGET/; a crash, leak or
# time-out is written to its crashes/TARGET/ and fails the run. Copy such an input into
# fuzz/corpus/TARGET/ to keep it as a regression input. FUZZ_BUILD_DIR sets the build folder
# (default build-fuzz/), JOBS the parallel build jobs.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${FUZZ_BUILD_DIR:-$TOP/build-fuzz}
TARGETS=(reliability offline query message join handlers config banlist store content sync vehicles entityreports)
# An input slower than this is a fault (the library once walked millions of ack numbers).
TIMEOUT_S=5
MAX_LEN=8192

usage() {
    echo "usage: $0 {${TARGETS[*]// /|}|all} SECONDS" >&2
    exit 2
}
[ $# -eq 2 ] || usage
WHAT=$1
SECONDS_EACH=$2
[[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] || usage
if [ "$WHAT" = all ]; then
    RUN=("${TARGETS[@]}")
else
    [[ " ${TARGETS[*]} " == *" $WHAT "* ]] || usage
    RUN=("$WHAT")
fi

"$TOP/scripts/install-deps.sh" fuzz
CC=clang CXX=clang++ cmake -S "$TOP" -B "$BUILD_DIR" -G Ninja -DDRUX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
for T in "${RUN[@]}"; do
    BIN="$BUILD_DIR/fuzz/fuzz_$T"
    CORPUS="$TOP/fuzz/corpus/$T"
    FOUND="$BUILD_DIR/corpus/$T"
    CRASHES="$BUILD_DIR/crashes/$T"
    mkdir -p "$FOUND" "$CRASHES"
    echo "== $T: regression inputs"
    "$BIN" -timeout=$TIMEOUT_S -artifact_prefix="$CRASHES/" "$CORPUS"/*
    echo "== $T: fuzzing for ${SECONDS_EACH} s"
    "$BIN" -max_total_time="$SECONDS_EACH" -timeout=$TIMEOUT_S -max_len=$MAX_LEN -print_final_stats=1 \
        -artifact_prefix="$CRASHES/" "$FOUND" "$CORPUS"
done
