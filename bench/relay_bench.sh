#!/usr/bin/env bash
# Builds the server, the bare library server and the relay benchmark into BUILD_DIR (default
# build/, configured with the tests and benchmarks), then runs the benchmark. The arguments are
# the number of bots (default 100), the radius of the circle they move in (default 50) and the
# length of each server's measuring window in seconds (default 10); a fourth, the rounds the three
# servers are measured in turn (default 3). A fifth and sixth, the bots that drive and the vehicles
# standing in the world (default 0 and as many as drive), measure the game server without and with
# them instead; give those runs a window over 60 s, so a whole performance report falls inside it.
# A seventh to tenth, the objects, pickups, checkpoints and moving objects (default 0), measure it
# with empty pools and then with those lying over the bots' circle (also with a window over 60 s), e.g.
#   bench/relay_bench.sh 100 50 70 3 0 0 3000 2000 2000 300
# The argument "full" instead runs the full-pool mode (every pool full beside the bare relay and the
# empty pools, then the streamer's cost with 10, 25, 50 and 100 bots, then 100 bots with the objects,
# pickups and checkpoints spread over most of the map), with its window and rounds:
#   bench/relay_bench.sh full 65 1
# Nothing here runs in CI.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TOP/build}
cmake -S "$TOP" -B "$BUILD_DIR" -G Ninja -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-4}" --target drux-server drux_bench_bare_server drux_bench_relay benchvehicles benchentities
exec "$BUILD_DIR/bench/drux_bench_relay" "$@"
