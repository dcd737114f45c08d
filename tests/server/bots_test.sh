#!/usr/bin/env bash
# brontal-host carries games of brontal-bot players, who join without a window and fire a
# shell a turn: for games of 2 and of 3 players, every bot joins, the game begins with all of
# them, each bot fires at least twice, the host is still there, and no computer's game ever
# differed from the host's (its log would say "weicht nach Zug").
# Usage: bots_test.sh GAME_FOLDER
set -u
game=$(cd "$1" && pwd) || { echo "FAIL: no folder $1"; exit 1; }
deadline=${BRONTAL_TEST_DEADLINE:-40}
[ -x "$game/brontal-host" ] || { echo "FAIL: no brontal-host in $game"; exit 1; }
[ -x "$game/brontal-bot" ] || { echo "SKIP: no brontal-bot (the benchmarks are not built)"; exit 77; }
export work_name=host_bots
# shellcheck source=host_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/host_helpers.sh"
show_logs() {
    local f
    for f in "$work"/*/*.out "$work"/*/*.err; do
        [ -f "$f" ] && { echo "--- $f"; tail -n 5 "$f"; }
    done
}
BRONTAL_LAN_PORT=$(free_port)
export BRONTAL_LAN_PORT

# players, join code, names (one word each, the first player's first)
while read -r players code names; do
    dir=$work/game$players
    mkdir -p "$dir"
    for f in "$game"/felder.dat "$game"/*.bmp "$game"/*.wav; do ln -s "$f" "$dir/"; done
    port=$(free_port)
    (cd "$dir" && BRONTAL_JOIN_CODE=$code exec "$game/brontal-host" "$port" "$players" \
        >"$dir/host.out" 2>"$dir/host.err") &
    host_pid=$!
    pids+=("$host_pid")
    await "the join code $code of the host of $players at port $port" \
        grep -q "Beitrittscode: $code" "$dir/host.out"
    for name in $names; do
        (cd "$game" && exec ./brontal-bot 127.0.0.1 "$port" "$code" "$name" 0 \
            >"$dir/$name.out" 2>"$dir/$name.err") &
        pids+=($!)
    done
    await "the game of $players ($names) to begin" \
        grep -q "Das Spiel beginnt mit $players Spielern" "$dir/host.err"
    for name in $names; do
        twice() { [ "$(shots_in "$dir/$name.out")" -ge 2 ]; }
        await "two shots of $name in the game of $players" twice
    done
    kill -0 "$host_pid" 2>/dev/null || fail "the host of $players ended: $(tail -n 3 "$dir/host.err")"
    ! grep -q "weicht nach Zug" "$dir/host.err" ||
        fail "a game of $players differed from the host's: $(grep -m 1 'weicht' "$dir/host.err")"
    echo "ok: $players players ($names) joined and fired, $(shots_in "$dir"/*.out) shots, the same game everywhere"
done <<'CASES'
2 482915 Anna Jörg
3 104729 Ute Bert Carla
CASES
echo "PASS: brontal-host carried the bots' games"
