#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them from the game folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build-release.sh
cd build/release/game
for b in ../bench/brontal_bench_*; do
    [ -x "$b" ] && "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
