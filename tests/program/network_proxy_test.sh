#!/usr/bin/env bash
# A network game through a proxy that splits and delays every byte between the two games, and
# then cuts the connection:
# - Anna hosts; Jörg joins through the proxy; Anna fires, then saves: both saved games are
#   identical although every message came in pieces;
# - Anna ends her turn and Jörg fires; the proxy cuts the connection in Jörg's turn: the host
#   notices, Jörg's game says that the connection broke, keeps the game where the turn began
#   as its saved game and ends;
# - Jörg starts again and joins through the proxy: his shot is there, and his save writes the
#   same game at both computers.
# Usage: network_proxy_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER NET_PROXY
set -u
close_request=$1
shots=$2
net_proxy=$3
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
. "$(dirname "${BASH_SOURCE[0]}")/network_driver.sh"
start_two_screens
proxy_port=$(free_port)
"$net_proxy" "$proxy_port" "$port" 2>>"$work/game.log" &
proxy_pid=$!
proxy_cleanup() {
    kill "$proxy_pid" 2>/dev/null
    network_cleanup
}
trap proxy_cleanup EXIT

host_and_join "$proxy_port" " through the proxy"
on_host
main_window_is "$host_main"
fire_shell
save_everywhere
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ though the bytes only came in pieces"
echo "Anna's shot: the same saved game at both computers, through the proxy"

turn_to_joerg
fire_shell
rm -f "$folder_b/sp_stand.dat"

# The proxy cuts the connection in Jörg's turn.
kill -USR1 "$proxy_pid"
logged "Jörg getrennt" || fail "the host did not notice the cut"
box=$(box_window) || fail "Jörg's game does not say that the connection broke"
geometry_of "$box"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/connection_broke.png"
press_return_in "$box"
wait_ended "$join_pid"
game_pid=$join_pid
expect_game_ended "after the box that the connection broke"
join_pid=
[ -f "$folder_b/sp_stand.dat" ] || fail "Jörg's game kept no saved game when the host went"
kept_x=$(saved_line "$folder_b" 4424)
[ "${kept_x%.*}" = 0 ] || [ -z "$kept_x" ] ||
    fail "the game kept at the cut is not the one where Jörg's turn began: a shot at $kept_x"
echo "Jörg's game kept the game where his turn began"

# Jörg joins again through the proxy and saves.
rejoin_joerg "$proxy_port" " through the proxy"
main_window_is "$join_main"
# His turn again: his game waits for him once it has played the turn so far.
settle
save_everywhere
joerg_x=$(saved_line "$folder_b" 4424)
[ "${joerg_x%.*}" -gt 0 ] || fail "Jörg's shot before the cut is lost after the rejoin"
echo "Jörg's shot before the cut is there after the rejoin: $joerg_x"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after the rejoin through the proxy"
grep -q "weicht" "$work/game.log" && fail "a check value differed: $(grep weicht "$work/game.log")"
echo "PASS: split, delayed and cut bytes left the game the same at both computers"
