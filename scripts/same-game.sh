#!/usr/bin/env bash
# Shows that two builds of the game play the same game: the whole-game program test
# (tests/program/play_whole_game.sh: two players move, fire, order, lay mines and save) is
# played with one fixed seed on each build, and
# - the saved games the two live games wrote must be the same bytes;
# - the journal of each game is replayed headless by both builds' brontal-replay: each of the
#   four replays must end in the bytes of the live game that wrote the journal, and the two
#   builds must say the same of it.
# The journals themselves are not compared: they hold the clock's readings, which differ
# between any two runs. For comparing a tree before and after a change that must not change the
# game; not part of ./test.sh.
#
#   scripts/same-game.sh BUILD_A BUILD_B [SEED]
#
# BUILD_A, BUILD_B: CMake build folders (for example build/test and a build of main), each with
# its game folder (game/brontal, game/brontal-replay and the data) and
# tests/program/send_close_request. SEED: the game's BRONTAL_SEED, 35 unless given. The game's
# clicks are this tree's play_whole_game.sh for both builds (SAME_GAME_DRIVER names another).
# What the runs left (saved games, journals, replays, logs) stays in SAME_GAME_OUT, a fresh
# temporary folder unless given, which is named at the end.
# Exits 0 when everything is the same, 1 when something differs, 2 when a game or a replay
# could not be run.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: scripts/same-game.sh BUILD_A BUILD_B [SEED]" >&2
    exit 2
fi
seed=${3:-35}
driver=${SAME_GAME_DRIVER:-$here/tests/program/play_whole_game.sh}
out=${SAME_GAME_OUT:-$(mktemp -d /tmp/same-game.XXXXXX)}
mkdir -p "$out"
declare -A build=()
for side in a b; do
    [ "$side" = a ] && given=$1 || given=$2
    build[$side]=$(cd "$given" 2>/dev/null && pwd) || {
        echo "no build folder $given" >&2
        exit 2
    }
    for file in game/brontal game/brontal-replay tests/program/send_close_request; do
        [ -x "${build[$side]}/$file" ] || {
            echo "${build[$side]} has no $file: build it first" >&2
            exit 2
        }
    done
done
echo "A: ${build[a]}"
echo "B: ${build[b]}"
echo "seed $seed, clicks of $driver"

# Plays the game on build $1 (a or b); its saved game and journal land in $out/$1/.
play() {
    local side=$1 status
    (cd "${build[$side]}/game" &&
        BRONTAL_SEED=$seed bash "$driver" "${build[$side]}/tests/program/send_close_request" \
            "$out/$side") >"$out/play_$side.log" 2>&1
    status=$?
    if [ "$status" != 0 ] || [ ! -s "$out/$side/sp_stand.dat" ] || [ ! -s "$out/$side/spiel.jnl" ]; then
        echo "the game on $side ended with status $status without its saved game and journal:" >&2
        tail -n 5 "$out/play_$side.log" >&2
        exit 2
    fi
    echo "played on $side: $(tail -n 1 "$out/play_$side.log")"
}
play a
play b

same=yes
# Fails the comparison unless files $1 and $2 hold the same bytes; $3 says what they are.
compare() {
    if cmp -s "$1" "$2"; then
        echo "same:    $3"
    else
        echo "DIFFERS: $3 ($(cmp "$1" "$2" 2>&1 | head -n 1))"
        same=no
    fi
}
compare "$out/a/sp_stand.dat" "$out/b/sp_stand.dat" "the saved games of the live games on A and B"

# Each journal replayed by each build, from that build's game folder.
for journal in a b; do
    for replayer in a b; do
        name=${journal}_by_$replayer
        (cd "${build[$replayer]}/game" &&
            ./brontal-replay "$out/$journal/spiel.jnl" --save "$out/replay_$name.dat") \
            >"$out/replay_$name.log" 2>&1
        status=$?
        [ "$status" = 0 ] || {
            echo "the replay of $journal's journal by $replayer ended with status $status:" \
                "$(cat "$out/replay_$name.log")" >&2
            exit 2
        }
        compare "$out/replay_$name.dat" "$out/$journal/sp_stand.dat" \
            "the game of $journal's journal replayed by $replayer and $journal's live game's"
    done
    compare "$out/replay_${journal}_by_a.log" "$out/replay_${journal}_by_b.log" \
        "what A and B say of $journal's journal ($(head -n 1 "$out/replay_${journal}_by_a.log"))"
done

echo "runs kept in $out"
[ "$same" = yes ] && echo "A and B play the same game" && exit 0
echo "A and B play different games"
exit 1
