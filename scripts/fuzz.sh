#!/usr/bin/env bash
# Runs the fuzzers longer than the test command does: each one for SECONDS (600 by default), or
# only those named. What they find stays in build-fuzz/fuzz/long/<fuzzer>/corpus and feeds the
# next run; an input that fails is kept beside it as crash-*, leak-* or timeout-*.
#   ./scripts/fuzz.sh [SECONDS] [FUZZER...]      e.g. ./scripts/fuzz.sh 3600 fuzz_database
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))

"$root/scripts/install-deps.sh"
source "$root/scripts/sanitizers.sh"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja "${fuzz_build_options[@]}" >/dev/null
cmake --build "$root/build-fuzz"

fuzzers=("$@")
if [ ${#fuzzers[@]} -eq 0 ]; then
    for seeds in "$root"/fuzz/corpus/*/; do fuzzers+=("$(basename "$seeds")"); done
fi
failed=()
for fuzzer in "${fuzzers[@]}"; do
    echo "== $fuzzer: $seconds s"
    "$root/fuzz/run_fuzzer.sh" "$root/build-fuzz/fuzz/$fuzzer" "$seconds" \
        "$root/fuzz/corpus/$fuzzer" "$root/build-fuzz/fuzz/long/$fuzzer/corpus" || failed+=("$fuzzer")
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed: ${failed[*]} (inputs in build-fuzz/fuzz/long/)" >&2
    exit 1
fi
