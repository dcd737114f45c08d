#!/usr/bin/env bash
# A joined game killed in the middle of its player's turn joins again and goes on where it was:
# - Anna hosts, Jörg joins; Anna ends her turn; Jörg fires a shell at his computer;
# - Jörg's game is killed: the host notices at once, and its title waits for Jörg;
# - Jörg starts the game again and joins with the same name and code: he gets the state where
#   his turn began and the turn so far, his crater is there, and the turn is his again;
# - Jörg saves: both computers write the same game, which holds his shot.
# Usage: network_rejoin_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
. "$(dirname "${BASH_SOURCE[0]}")/network_driver.sh"
require_tools
keep_failed_shots "$shots"
start_two_screens

open_network_game
join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist beigetreten" || fail "Jörg did not join"
sleep 0.5
begin_network_game
on_host
main_window_is "$host_main"
X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
on_join
main_window_is "$join_main"
sleep 1
settle
fire_shell
save_everywhere
shot_x=$(saved_line "$folder_b" 4422)
[ "${shot_x%.*}" -gt 0 ] || fail "Jörg's shot left no crater"
echo "Jörg's shell landed at $shot_x"

# Killed in the middle of the turn.
kill -9 "$join_pid"
wait "$join_pid" 2>/dev/null
join_pid=
logged "Jörg getrennt: Verbindung beendet" || fail "the host did not notice Jörg's game had gone"
on_host
for _ in $(seq 50); do
    [ -n "$(window_now 'Brontal Version 1\.02 - Warte auf Jörg …')" ] && break
    sleep 0.1
done
[ -n "$(window_now 'Brontal Version 1\.02 - Warte auf Jörg …')" ] ||
    fail "the host's title does not say that it waits for Jörg"
echo "the host waits for Jörg"

# Jörg joins again.
join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist wieder da" || fail "the host did not take Jörg back"
logged "eingeholt" || fail "Jörg's game did not catch up"
join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the rejoin"
main_window_is "$join_main"
sleep 1
save_everywhere
[ "$(saved_line "$folder_b" 4422)" = "$shot_x" ] ||
    fail "the game joined again lost Jörg's shot: $(saved_line "$folder_b" 4422)"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after the rejoin"
on_host
[ -n "$(window_now 'Brontal Version 1\.02')" ] || fail "the host's title still waits"
echo "PASS: Jörg's game, killed in his turn, joined again and went on where it was"
