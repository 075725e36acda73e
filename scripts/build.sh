#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/). Extra arguments go to cmake;
# BUILD_TARGET builds only the targets it names (blank-separated); JOBS sets the parallel jobs
# (default: every core).
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TOP/build}
cmake -S "$TOP" -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
TARGETS=()
for T in ${BUILD_TARGET:-}; do TARGETS+=(--target "$T"); done
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" "${TARGETS[@]}"
