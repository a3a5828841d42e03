#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer in a second build directory, then each fuzzer
# for a few seconds from its seeds (clang, the same sanitizers) in a third. The first two treat
# any compiler warning as an error.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

run_suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARDEN_WERROR=ON

source "$root/scripts/sanitizers.sh"
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DWARDEN_SANITIZE=ON -DWARDEN_BENCH=OFF \
    -DWARDEN_WERROR=ON
run_suite "$root/build-fuzz" "${fuzz_build_options[@]}"
