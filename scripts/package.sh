#!/usr/bin/env bash
# Builds the Debian package of the program and warden-cli in build-package/:
# build-package/warden_<version>_<architecture>.deb, to install with apt install ./warden_*.deb.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-package

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWARDEN_TESTS=OFF \
    -DWARDEN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$dir"
(cd "$dir" && cpack -G DEB)
ls "$dir"/warden_*.deb
