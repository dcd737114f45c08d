#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then runs the core tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target of the file
# readers for a few seconds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${FUZZ_PACKAGES[@]}"
jobs=$(nproc)
# The folders of src/ are layers: every include between them points down.
scripts/folder-graph.sh
# No game rule reads the clock or anything else around the services seam.
scripts/outside-reads.sh

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"
scripts/check-install.sh build/test
# The computer opponents' benchmark, briefly (./bench.sh gives the full figures): it must run
# through; its figures are not judged here.
(cd build/test/game &&
    ../bench/brontal_bench_strengths --cases 3 --games 1 --rounds 40 --benchmark_min_time=0.01 \
        >/dev/null)

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DBRONTAL_SANITIZE=ON -DBRONTAL_CORE_ONLY=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
# Short runs only; fuzz/run.sh -n 1000000 gives each target a million executions.
fuzz/run.sh -t 2 -j "$jobs" -p "$jobs"
echo "All tests passed."
