#!/usr/bin/env bash
# Runs one fuzzer for a bounded time from its seed corpus.
#   run_fuzzer.sh FUZZER SECONDS SEEDS CORPUS
# New inputs go to CORPUS (created when needed), never to the seeds in the tree; an input that
# fails is kept in CORPUS/.. as crash-*, leak-* or timeout-* and the status is not 0.
set -euo pipefail

fuzzer=$(realpath "$1") seconds=$2 seeds=$(realpath "$3") corpus=$(realpath -m "$4")
# A file system in memory when there is one: the data files are flushed to disk on every save.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$(dirname "$corpus")/" "$corpus" "$seeds"
