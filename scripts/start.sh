#!/usr/bin/env bash
# Builds the program and starts it in a working directory: ./work by default, or the one given.
# With --simulation it runs on simulated hardware (reader, interface box, keys and locks kept in
# the directory's simulation.txt), in ./simulation by default so that training never touches the
# site's own data. The installation's password file (no password set) is copied there first
# unless one is there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
options=()
workdir=work
if [[ ${1:-} == --simulation ]]; then
    options=(--simulation)
    workdir=simulation
    shift
fi
workdir=${1:-$workdir}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target warden

mkdir -p "$workdir"
if ! find "$workdir" -maxdepth 1 -iname 'warden2b.mps' | grep -q .; then
    cp "$root/data/Warden2b.mps" "$workdir/"
fi
cd "$workdir"
exec "$root/build/src/gui/warden" "${options[@]}"
