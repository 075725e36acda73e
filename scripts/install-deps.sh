#!/usr/bin/env bash
# Installs the Debian packages a build needs, when any is missing:
#   install-deps.sh server   what building the server alone needs (the run command)
#   install-deps.sh          that, and the test and benchmark libraries
#   install-deps.sh fuzz     all of it, and clang with its compiler runtime (libFuzzer, the sanitizers)
set -euo pipefail
PKGS=(g++ cmake ninja-build make openssl patch)
case "${1:-}" in
    server) ;;
    "") PKGS+=(libgtest-dev libgmock-dev googletest libbenchmark-dev) ;;
    fuzz) PKGS+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev) ;;
    *) echo "usage: $0 [server|fuzz]" >&2; exit 2 ;;
esac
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
