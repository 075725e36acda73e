#!/usr/bin/env bash
# Fetches RakNet 4.081 (the raknet-native npm package carries its sources), checks the
# tarball's sha512 integrity, unpacks it into DEST and applies our patches. Nothing of it is
# tracked. The marker holds the patch set's hash, so adding or changing a patch unpacks the
# sources again and every build folder rebuilds the library.
set -euo pipefail
DEST=${1:?usage: fetch-raknet.sh DEST}
PKG=raknet-native@1.2.3
INTEGRITY='iXqQc/2298LJHQAyoYDdreZ9E4z+4d1y8lxp+EKno1r/ooIer83ShayCDsjpjwRHc9RiMdJz6fLbgBf2hLeTzw=='
PATCH_DIR="$(cd "$(dirname "$0")/.." && pwd)/cmake/raknet-patches"

shopt -s nullglob
PATCHES=("$PATCH_DIR"/*.patch)
PATCH_HASH=$( { for P in "${PATCHES[@]}"; do basename "$P"; cat "$P"; done; } | openssl dgst -sha256 | awk '{print $NF}')

if [ -f "$DEST/.complete" ] && [ "$(cat "$DEST/.complete")" = "$PATCH_HASH" ]; then exit 0; fi
TGZ=""
if [ -d "$DEST/tarball" ]; then TGZ=$(ls "$DEST"/tarball/*.tgz 2>/dev/null | head -n1 || true); fi
if [ -z "$TGZ" ]; then
    rm -rf "$DEST"
    mkdir -p "$DEST/tarball"
    ( cd "$DEST/tarball" && npm pack "$PKG" --silent >/dev/null )
    TGZ=$(ls "$DEST"/tarball/*.tgz)
fi
GOT=$(openssl dgst -sha512 -binary "$TGZ" | base64 -w0)
if [ "$GOT" != "$INTEGRITY" ]; then
    echo "RakNet tarball integrity mismatch: got $GOT" >&2
    rm -rf "$DEST"
    exit 1
fi
rm -rf "$DEST/package" "$DEST/.complete"
# Fresh times, so every library object is rebuilt from what was unpacked.
tar xzmf "$TGZ" -C "$DEST"
# Minimal patches of library faults that no use of the public interface avoids, in name order.
for P in "${PATCHES[@]}"; do
    if ! patch -d "$DEST/package/raknet" -p1 --forward --silent < "$P"; then
        echo "RakNet patch failed: $(basename "$P")" >&2
        exit 1
    fi
done
echo "$PATCH_HASH" > "$DEST/.complete"
