#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# With the argument "fuzz", also clang and its compiler runtime (libFuzzer, the sanitizers), which
# build the fuzz targets; the server alone does not need them.
PKGS=(g++ cmake ninja-build make openssl patch libgtest-dev libgmock-dev googletest libbenchmark-dev)
[ "${1:-}" = fuzz ] && PKGS+=(clang libclang-rt-dev)
MISSING=()
for P in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$P" 2>/dev/null | grep -q "install ok installed" || MISSING+=("$P")
done
# npm fetches RakNet; any working npm will do (some machines carry one bundled with their Node.js).
command -v npm >/dev/null 2>&1 || MISSING+=(npm)
if [ ${#MISSING[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${MISSING[@]}"
fi
