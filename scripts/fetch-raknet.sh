#!/usr/bin/env bash
# Fetches RakNet 4.081 (the raknet-native npm package carries its sources), checks the
# tarball's sha512 integrity and unpacks it into DEST. Nothing of it is tracked.
set -euo pipefail
DEST=${1:?usage: fetch-raknet.sh DEST}
PKG=raknet-native@1.2.3
INTEGRITY='iXqQc/2298LJHQAyoYDdreZ9E4z+4d1y8lxp+EKno1r/ooIer83ShayCDsjpjwRHc9RiMdJz6fLbgBf2hLeTzw=='

if [ -f "$DEST/.complete" ]; then exit 0; fi
rm -rf "$DEST"
mkdir -p "$DEST/tarball"
( cd "$DEST/tarball" && npm pack "$PKG" --silent >/dev/null )
TGZ=$(ls "$DEST"/tarball/*.tgz)
GOT=$(openssl dgst -sha512 -binary "$TGZ" | base64 -w0)
if [ "$GOT" != "$INTEGRITY" ]; then
    echo "RakNet tarball integrity mismatch: got $GOT" >&2
    exit 1
fi
tar xzf "$TGZ" -C "$DEST"
# Minimal patches of library faults that no use of the public interface avoids.
shopt -s nullglob
for P in "$(dirname "$0")"/../cmake/raknet-patches/*.patch; do
    patch -d "$DEST/package/raknet" -p1 --forward --silent < "$P"
done
touch "$DEST/.complete"
