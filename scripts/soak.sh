#!/usr/bin/env bash
# Runs the tests of the real program again and again on a small, busy machine, to show that they
# hold: pinned to two cores (taskset -c 0,1) while stress-ng keeps cores busy, for a number of
# rounds. Prints each failure with its message and the screenshot it kept. Not part of ./test.sh.
#
#   scripts/soak.sh [ROUNDS] [--load same|others|none] [-R REGEX] [-j JOBS] [--cores A,B]
#
# ROUNDS: 10 unless given. --load same (the default): two stress-ng workers on the same two
# cores; others: one worker on each of the other cores; none: no load. -R: only the program
# tests whose names match. -j: tests at a time (2 unless given). The screenshots of a failed
# round are kept in build/soak/round-N/.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=10 load=same only= jobs=2 cores_used=0,1
while [ $# -gt 0 ]; do
    case $1 in
        --load) load=$2; shift 2 ;;
        -R) only=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        --cores) cores_used=$2; shift 2 ;;
        *) rounds=$1; shift ;;
    esac
done
. scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$(nproc)" >/dev/null

cores=$(nproc)
stress_pid=
stop_load() { [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null; wait 2>/dev/null || true; }
trap stop_load EXIT
case $load in
    same) taskset -c "$cores_used" stress-ng --cpu 2 --quiet >/dev/null 2>&1 & stress_pid=$! ;;
    others)
        others=$(seq 0 $((cores - 1)) | grep -vxF -e "${cores_used%,*}" -e "${cores_used#*,}" |
            paste -sd,)
        if [ -n "$others" ]; then
            taskset -c "$others" stress-ng --cpu $((cores - 2)) --quiet >/dev/null 2>&1 &
            stress_pid=$!
        fi
        ;;
    none) ;;
    *) echo "unknown load: $load (same, others or none)"; exit 2 ;;
esac
echo "soak: $rounds rounds of the program tests on cores $cores_used, load: $load"

failed=0
out=build/soak
rm -rf "$out"
mkdir -p "$out"
for round in $(seq "$rounds"); do
    start=$(date +%s)
    log=$out/round-$round.log
    status=0
    taskset -c "$cores_used" ctest --test-dir build/test -L '^program$' ${only:+-R "$only"} -j"$jobs" \
        --output-on-failure >"$log" 2>&1 || status=$?
    took=$(($(date +%s) - start))
    if [ "$status" -eq 0 ]; then
        echo "round $round: passed in $took s (load average $(cut -d' ' -f1 /proc/loadavg))"
        continue
    fi
    failed=$((failed + 1))
    echo "round $round: FAILED in $took s"
    mkdir -p "$out/round-$round"
    grep -E '^(FAIL|last screenshot)|\(Failed\)|\(Timeout\)' "$log" | while read -r line; do
        echo "    $line"
        case $line in
            "last screenshot: "*)
                shot=${line#last screenshot: }
                [ -f "$shot" ] && cp "$shot" "$out/round-$round/" &&
                    echo "    kept as $out/round-$round/$(basename "$shot")"
                ;;
        esac
    done
done
echo "soak: $((rounds - failed)) of $rounds rounds passed; the logs are in $out/"
[ "$failed" -eq 0 ]
