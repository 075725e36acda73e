#!/usr/bin/env bash
# Installs what the server needs, builds the server alone, and starts it with its defaults in run/.
# The tests and benchmarks are left out of this build folder (build-server/), so neither their
# libraries nor their build time are needed to run the server.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TOP/build-server}
"$TOP/scripts/install-deps.sh" server
BUILD_DIR="$BUILD_DIR" BUILD_TARGET=drux-server "$TOP/scripts/build.sh" -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=OFF
mkdir -p "$TOP/run"
cd "$TOP/run"
exec "$BUILD_DIR/server/core/drux-server" "$@"
