#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need, as root or with
# sudo. Does nothing when they are all there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config file
    qt6-base-dev qt6-qpa-plugins
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-16 libclang-rt-16-dev
    fonts-dejavu-core poppler-utils
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
