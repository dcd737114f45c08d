#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
for b in build/release/bench/brontal_bench_*; do
    [ -x "$b" ] && (cd build/release/game && "../../../$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
done
