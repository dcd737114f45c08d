#!/usr/bin/env bash
# The installed brontal-host, run as its systemd unit runs it: the installed tree read-only (as
# ProtectSystem=strict makes it), the unit's environment and working folder with the state
# folder in place of %S/brontal-host/%i. Two brontal-bot players join and fire: the journal of
# the game lies in the state folder, and nothing is written anywhere in the installed tree.
# Needs root (a mount namespace of its own); skipped otherwise.
# Usage: state_folder_test.sh BUILD_DIR GAME_FOLDER UNIT_FILE
set -u
build=$1 game=$2 unit=$3
deadline=${BRONTAL_TEST_DEADLINE:-40}
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "not root: no mount namespace for a read-only installed tree"
command -v unshare >/dev/null || skip "no unshare (util-linux)"
unshare -m true 2>/dev/null || skip "this machine allows no mount namespace"
[ -x "$game/brontal-bot" ] || skip "no brontal-bot (the benchmarks are not built)"
export work_name=state_folder
# shellcheck source=host_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/host_helpers.sh"
show_logs() {
    local f
    for f in "$work"/*.out "$work"/*.err; do
        [ -f "$f" ] && { echo "--- $f"; tail -n 5 "$f"; }
    done
}

prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >"$work/install.out" 2>&1 ||
    fail "cmake --install: $(tail -n 3 "$work/install.out")"
program=$prefix/games/brontal-host
[ -x "$program" ] || fail "no installed brontal-host at $program"

port=$(free_port)
code=271828
state=$work/state
# The unit's own settings, with its folders here.
expand() { sed -e "s|%S|$state|g" -e "s|%i|$port|g"; }
environment=$(sed -n 's/^Environment=//p' "$unit" | expand)
folder=$(sed -n 's/^WorkingDirectory=//p' "$unit" | expand)
[ -n "$environment" ] && [ -n "$folder" ] || fail "the unit has no Environment= or WorkingDirectory="
case "$folder" in "$state"/*) ;; *) fail "the working folder $folder lies outside the state folder" ;; esac
mkdir -p "$folder"
touch "$work/before"
# A bind mount of the installed tree onto itself, then made read-only: writes there fail as
# under ProtectSystem=strict, for root too.
# shellcheck disable=SC2086 # the unit's assignments, one word each
unshare -m --propagation private bash -c '
    mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 3
    cd "$2" && shift 2 && exec env "$@"' \
    _ "$prefix" "$folder" $environment BRONTAL_JOIN_CODE=$code "$program" "$port" 2 \
    >"$work/host.out" 2>"$work/host.err" &
pids+=($!)
host_pid=$!
await "the installed brontal-host's join code ($(cat "$work/host.err" 2>/dev/null))" \
    grep -q "Beitrittscode: $code" "$work/host.out"
for name in Anna Jörg; do
    (cd "$game" && exec ./brontal-bot 127.0.0.1 "$port" "$code" "$name" 0 \
        >"$work/$name.out" 2>"$work/$name.err") &
    pids+=($!)
done
await "the game of Anna and Jörg to begin" grep -q "Das Spiel beginnt mit 2 Spielern" "$work/host.err"
two_shots() { [ "$(shots_in "$work/Anna.out" "$work/Jörg.out")" -ge 2 ]; }
await "two shots" two_shots
journal=$folder/brontal/spiel.jnl
await "the journal at $journal" test -s "$journal"
head -n 1 "$journal" | grep -q '^BRONTAL-JOURNAL' || fail "$journal is no journal: $(head -c 80 "$journal")"
echo "ok: the journal lies in the state folder: ${journal#"$work"/}"
kill -0 "$host_pid" 2>/dev/null || fail "brontal-host ended: $(tail -n 3 "$work/host.err")"
written=$(find "$prefix" -newer "$work/before" \( -type f -o -type d \) | head -n 5)
[ -z "$written" ] || fail "brontal-host wrote into the installed tree: $written"
echo "ok: nothing written in the installed tree"
outside=$(find "$state" -mindepth 1 -newer "$work/before" | grep -v "^$folder" | head -n 5)
[ -z "$outside" ] || fail "written outside the game's own state folder: $outside"
echo "PASS: the installed brontal-host keeps its files in its state folder"
