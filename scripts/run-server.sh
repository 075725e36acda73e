#!/usr/bin/env bash
# Installs what is missing, builds, and starts the server with its defaults in run/.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
"$TOP/scripts/install-deps.sh"
"$TOP/scripts/build.sh" -DDRUX_BUILD_TESTS=OFF -DDRUX_BUILD_BENCH=OFF
mkdir -p "$TOP/run"
cd "$TOP/run"
exec "$TOP/build/server/core/drux-server" "$@"
