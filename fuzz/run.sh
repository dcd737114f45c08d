#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in build/fuzz and runs each of them on seeds made from the game's own
# files. Exits non-zero when a target finds a crash, a leak or a broken invariant; the input is
# then kept in build/fuzz/artifacts.
#
#   fuzz/run.sh [-t SECONDS | -n RUNS] [-j JOBS] [-p PARALLEL] [TARGET...]
#
# -t runs each target for SECONDS (default 3), -n for RUNS executions instead; -j sets the build
# jobs, -p how many targets run at the same time (default 1). The seeds come
# from fuzz/seeds, from the game folder of the main build (build/test/game, when it is there),
# and from the files the game writes itself. The corpus each target grows is kept in
# build/fuzz/corpus between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
limit=(-max_total_time=3)
jobs=$(nproc)
parallel=1
while getopts "t:n:j:p:" opt; do
    case $opt in
        t) limit=(-max_total_time="$OPTARG") ;;
        n) limit=(-runs="$OPTARG") ;;
        j) jobs=$OPTARG ;;
        p) parallel=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

build=$root/build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DBRONTAL_FUZZ=ON -DBRONTAL_CORE_ONLY=ON >/dev/null
cmake --build "$build" -j"$jobs"
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets <"$build/fuzz_targets.txt"; fi

# --- Seeds ---
seeds=$build/seeds
game=$root/build/test/game
for t in "${targets[@]}"; do
    rm -rf "${seeds:?}/$t"
    mkdir -p "$seeds/$t" "$build/corpus/$t"
    # Text seeds as committed (LF) and with the game's CR LF line ends.
    for f in fuzz/seeds/"$t"/*; do
        [ -f "$f" ] || continue
        cp "$f" "$seeds/$t/"
        sed 's/$/\r/' "$f" >"$seeds/$t/crlf-$(basename "$f")"
    done
done
# The files the game itself writes (saved game, high scores, settings).
"$build/fuzz/brontal_fuzz_seeds" "$seeds"

# A saved game of two players laid out line by line as the loader expects it.
saved_game_seed() {
    local p c
    for p in 1 2; do
        printf 'Spieler %s\r\n' "$p"
        for c in $(seq 2 50); do printf '%s\r\n' $((p * 100 + c)); done
    done
    printf -- '-1\r\n'
    for c in $(seq 1 100); do printf '0\r\n0\r\n0\r\n'; done
    for c in $(seq 1 10); do printf '%s\r\n%s\r\n' $((c * 20)) $((c * 40)); done
    printf '120\r\nHallo, Spieler 2\r\n140\r\n\r\n'
    for c in $(seq 2 1000); do printf '0\r\n\r\n0\r\n\r\n'; done
    for c in $(seq 1 20); do printf '0\r\n0\r\n'; done
    printf '2\r\n5\r\n225\r\nSW\r\n1\r\n'
    for c in $(seq 1 50); do [ "$c" -le 2 ] && printf -- '-1\r\n' || printf '0\r\n'; done
}
# A high-score list of 50 entries and a check value.
high_scores_seed() {
    local i
    for i in $(seq 1 50); do printf 'Spieler %s\r\n%s\r\n' "$i" $((510 - i * 10)); done
    printf '0\r\n'
}
copy_game_file() { # target, file in the game folder, bytes to keep (0: all)
    [ -d "$seeds/$1" ] && [ -f "$game/$2" ] || return 0
    if [ "$3" -gt 0 ]; then head -c "$3" "$game/$2" >"$seeds/$1/$2"; else cp "$game/$2" "$seeds/$1/"; fi
}
[ -d "$seeds/saved_game" ] && saved_game_seed >"$seeds/saved_game/two-players.dat"
[ -d "$seeds/high_scores" ] && high_scores_seed >"$seeds/high_scores/fifty.dat"
copy_game_file terrain felder.dat 0
copy_game_file text_reader felder.dat 600
for f in karte1.bmp karte17.bmp titel.bmp depot.bmp panzer1.bmp symb2.bmp alert1.bmp; do
    copy_game_file palette "$f" 1200
    copy_game_file picture_message "$f" 64
done
for f in depot.bmp panzer1.bmp panzer2.bmp symb1.bmp symb2.bmp; do
    copy_game_file bitmap_header "$f" 0
done
copy_game_file bitmap_header alert1.bmp 3000

# --- Runs ---
max_len() {
    case $1 in
        terrain | saved_game | journal) echo 16384 ;;
        picture_message) echo 256 ;;
        message) echo 2048 ;;
        *) echo 4096 ;;
    esac
}
mkdir -p "$build/artifacts"
run_target() {
    local t=$1 log=$build/fuzz_$1.log
    if ! "$build/fuzz/fuzz_$t" "${limit[@]}" -max_len="$(max_len "$t")" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
        "$build/corpus/$t" "$seeds/$t" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$t: FAILED (log in $log, input in $build/artifacts)"
        return 1
    fi
    echo "fuzz_$t: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions, no finding"
}
failed=0
running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$parallel" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_target "$t" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
