#!/usr/bin/env bash
# Plays the computer opponents' duels of brontal_bench_strengths on every core at once and
# prints each duel's win rates and the median rounds to a win.
# Usage: bench/duels.sh BUILD_DIR [GAMES [ROUNDS [DUELS]]]  (200 games, 400 rounds, duels 0-3)
set -euo pipefail
build=$(cd "$1" && pwd)
games=${2:-200}
rounds=${3:-400}
duels=${4:-0 1 2 3}
jobs=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$build/game"
for duel in $duels; do
    per=$(((games + jobs - 1) / jobs))
    for ((first = 0; first < games; first += per)); do
        n=$((first + per > games ? games - first : per))
        BENCH_PROGRESS=1 "$build/bench/brontal_bench_strengths" --cases 0 --duel "$duel" \
            --first-game "$first" --games "$n" --rounds "$rounds" --benchmark_filter=none \
            >/dev/null 2>"$out/$duel.$first" &
    done
    wait
    lines=$(cat "$out/$duel".* | grep ' game [0-9]*: winner ')
    name=$(head -n 1 <<<"$lines" | sed 's/ game [0-9]*: winner.*//')
    played=$(wc -l <<<"$lines")
    first_wins=$(grep -c ': winner 0 ' <<<"$lines" || true)
    open_games=$(grep -c ': winner -1 ' <<<"$lines" || true)
    other_wins=$((played - first_wins - open_games))
    median=$({ grep -v ': winner -1 ' <<<"$lines" || true; } | awk '{print $(NF - 1)}' | sort -n |
        awk '{r[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print r[(NR + 1) / 2];
             else print (r[NR / 2] + r[NR / 2 + 1]) / 2}')
    awk -v n="$name" -v f="$first_wins" -v o="$other_wins" -v u="$open_games" -v g="$played" \
        -v m="$median" 'BEGIN {printf "%-32s first %5.1f%%  other %5.1f%%  undecided %5.1f%%  median rounds %s  (%d games)\n",
            n, 100 * f / g, 100 * o / g, 100 * u / g, m, g}'
done
