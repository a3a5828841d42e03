#!/usr/bin/env bash
# Builds the program and starts it in a working directory: ./work by default, or the one given.
# The installation's password file (no password set) is copied there first unless one is there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
workdir=${1:-work}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target warden

mkdir -p "$workdir"
if ! find "$workdir" -maxdepth 1 -iname 'warden2b.mps' | grep -q .; then
    cp "$root/data/Warden2b.mps" "$workdir/"
fi
cd "$workdir"
exec "$root/build/src/gui/warden"
