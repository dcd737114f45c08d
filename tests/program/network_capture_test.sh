#!/usr/bin/env bash
# What a network game puts on the wire is of no use to one who records it: tcpdump records the
# game's port on the loopback while
# - Quirinella hosts; Wendelin picks the game from the list of open games ("Suchen", which
#   pins the host's certificate) and joins with the code;
# - Quirinella fires; both computers save the same game;
# and then the capture holds TLS records, but neither the join code (as the hello carries it,
# four bytes, nor as its six digits) nor either player's name.
# Skipped (77) where tcpdump is missing or may not record (it needs root or CAP_NET_RAW).
# Usage: network_capture_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
command -v tcpdump >/dev/null || { echo "SKIP: tcpdump is not installed"; exit 77; }
host_player=Quirinella
guest_player=Wendelin

# --- The recording, ready before the first connection ---
pcap=$work/game.pcap
tcpdump -i lo -U -n -w "$pcap" "tcp port $port" 2>"$work/tcpdump.log" &
tcpdump_pid=$!
capture_cleanup() {
    kill "$tcpdump_pid" 2>/dev/null
    network_cleanup
}
trap capture_cleanup EXIT
tcpdump_listens() {
    grep -q "listening on lo" "$work/tcpdump.log" && return 0
    seen="tcpdump saying: $(tail -n 2 "$work/tcpdump.log")"
    return 1
}
if ! poll "$deadline" tcpdump_listens; then
    if ended "$tcpdump_pid" && grep -qi "permission\|not permitted" "$work/tcpdump.log"; then
        echo "SKIP: tcpdump may not record here: $(tail -n 1 "$work/tcpdump.log")"
        exit 77
    fi
    fail "tcpdump did not begin to record; $seen"
fi

# --- Quirinella hosts, Wendelin picks the game from the list and joins ---
open_network_game
start_join_dialog "$guest_player"
geometry_of "$join_dialog"
search_open_games "$shots/open_games.png"
keys ctrl+a
type_text "$BRONTAL_JOIN_CODE"
keys Return
logged "Der Gastgeber hat sich mit dem Fingerabdruck [A-Za-z0-9_-]\{43\} ausgewiesen" ||
    fail "the game picked from the list was not pinned to the host's certificate"
logged "$guest_player ist beigetreten" || fail "$guest_player did not join"
begin_network_game
echo "$guest_player joined the game picked from the list, pinned to the host's certificate"

# --- Quirinella fires; the same game at both computers ---
on_host
main_window_is "$host_main"
fire_shell
save_everywhere
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games of the two computers differ"
grep -q "$host_player" "$folder_b/sp_stand.dat" ||
    fail "the joined game's saved game does not hold $host_player: the names did travel"
echo "$host_player's shot: the same saved game at both computers"

# --- The recording ---
kill -INT "$tcpdump_pid"
wait_ended "$tcpdump_pid"
ended "$tcpdump_pid" || fail "tcpdump did not end; $seen"
# The capture as one line of hexadecimal digits, two to a byte.
hex_of() { od -An -v -tx1 | tr -d ' \n'; }
hex_of <"$pcap" >"$work/game.hex"
# Whether the hexadecimal text $2 stands in the file $1 at the start of a byte.
holds() {
    awk -v n="$2" '{
        s = $0; off = 0
        while ((i = index(s, n)) > 0) { if ((off + i) % 2 == 1) exit 0; s = substr(s, i + 1); off += i }
        exit 1
    }' "$1"
}
# The finder finds what stands there, at a byte's start only.
printf 'ab00075e63cd\n' >"$work/probe.hex"
holds "$work/probe.hex" 00075e63 || fail "the search of the capture misses what stands there"
printf 'a00075e63cde\n' >"$work/probe.hex"
holds "$work/probe.hex" 00075e63 && fail "the search of the capture finds half bytes"

packets=$(tcpdump -r "$pcap" -n 2>/dev/null | wc -l)
[ "$packets" -ge 20 ] || fail "the capture holds only $packets packets of the game's port"
# TLS records: a handshake, and application data of TLS 1.2 or later.
holds "$work/game.hex" 160301 || holds "$work/game.hex" 160303 ||
    fail "the capture holds no TLS handshake"
holds "$work/game.hex" 170303 || fail "the capture holds no TLS application data"
echo "the capture holds $packets packets of TLS"

code_bytes=$(printf '%08x' "$BRONTAL_JOIN_CODE")
for secret in "$host_player" "$guest_player" "$BRONTAL_JOIN_CODE"; do
    holds "$work/game.hex" "$(printf %s "$secret" | hex_of)" &&
        fail "the capture holds \"$secret\" in the clear"
done
holds "$work/game.hex" "$code_bytes" &&
    fail "the capture holds the join code as the hello carries it (0x$code_bytes)"
echo "PASS: the capture holds neither the join code nor $host_player's or $guest_player's name"
