#!/usr/bin/env bash
# Installs what is missing, builds, and starts the server with its defaults in run/.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
"$TOP/scripts/install-deps.sh"
BUILD_TARGET=drux-server "$TOP/scripts/build.sh"
mkdir -p "$TOP/run"
cd "$TOP/run"
exec "$TOP/build/server/core/drux-server" "$@"
