#!/usr/bin/env bash
# A player whose computer has gone for a minute: every screen waits for him, then the computer
# plays his seat and the game goes on; when he joins again at another's turn, his seat is his
# again at its next turn:
# - Anna hosts, Jörg joins; Anna ends her turn; Jörg opens the fire dialog and his game is killed;
# - the host's title waits for Jörg; after a minute the computer closes the dialog and ends his
#   turn, and it is Anna's turn at the host: she fires;
# - Jörg joins again in Anna's turn and catches up; Anna ends her turn; Jörg fires at his computer
#   and saves: both computers write the same game, which holds both shots.
# Usage: network_takeover_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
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
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
kill -9 "$join_pid"
wait "$join_pid" 2>/dev/null
join_pid=
logged "Jörg getrennt: Verbindung beendet" || fail "the host did not notice Jörg's game had gone"
on_host
[ -n "$(window_now 'Brontal Version 1\.02 - Warte auf Jörg …')" ] ||
    sleep 1
[ -n "$(window_now 'Brontal Version 1\.02 - Warte auf Jörg …')" ] ||
    fail "the host's title does not say that it waits for Jörg"
echo "the host waits for Jörg"
for _ in $(seq 70); do
    grep -q "der Computer spielt für Jörg" "$work/game.log" && break
    sleep 1
done
grep -q "der Computer spielt für Jörg" "$work/game.log" ||
    fail "the computer did not take over Jörg's seat after a minute"
echo "after a minute the computer plays Jörg's seat"
sleep 2
[ -z "$(window_now 'Geschütz abfeuern')" ] || fail "the fire dialog of Jörg's turn stays at the host"
settle
fire_shell
save_everywhere_host() {
    rm -f "$folder_a/sp_stand.dat"
    back_to_main
    open_command_dialog 350 Optionen 178x245 88 122
    click_at 85 145 0.05
    gone "$dialog" || fail "the options dialog stays after \"Spiel speichern\""
    back_to_main
    for _ in $(seq 50); do
        [ -f "$folder_a/sp_stand.dat" ] && return 0
        sleep 0.1
    done
    fail "\"Spiel speichern\" wrote no sp_stand.dat at the host"
}
save_everywhere_host
anna_x=$(saved_line "$folder_a" 4422)
# An impact's place is 0 until a shell lands (one may land beyond the map's edge).
[ -n "$anna_x" ] && [ "$anna_x" != 0 ] || fail "Anna's shot in the turn after the take-over left no impact"
echo "Anna fired in the turn after Jörg's: $anna_x"

# Jörg joins again in Anna's turn.
join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist wieder da" || fail "the host did not take Jörg back"
logged "eingeholt" || fail "Jörg's game did not catch up"
join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the rejoin"
on_host
main_window_is "$host_main"
X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
on_join
main_window_is "$join_main"
sleep 1
settle
fire_shell
save_everywhere
joerg_x=$(saved_line "$folder_b" 4424)
[ -n "$joerg_x" ] && [ "$joerg_x" != 0 ] || fail "Jörg's shot after the rejoin left no impact"
[ "$(saved_line "$folder_b" 4422)" = "$anna_x" ] || fail "Jörg's game lost Anna's shot"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after the take-over and the rejoin"
echo "PASS: the computer played Jörg's seat while he was away, and he took it back"
