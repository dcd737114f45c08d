#!/usr/bin/env bash
# A player whose computer has gone for a minute: every screen waits for him, then the computer
# plays his seat and the game goes on; when he joins again at another's turn, his seat is his
# again at its next turn:
# - Anna hosts, Jörg joins; Anna ends her turn; Jörg opens the fire dialog and his game is killed;
# - the host's title waits for Jörg; after a minute the computer closes the dialog and plays his
#   turn as a Kanonier: it drives or fires; then it is Anna's turn at the host: she fires;
# - Jörg joins again in Anna's turn and catches up; Anna ends her turn; Jörg fires at his computer
#   and saves: both computers write the same game, which holds both shots.
# Usage: network_takeover_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"

host_and_join
turn_to_joerg
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
kill_joerg
# The host does not act until Anna's turn: it says that it waits for her only then.
on_host
mark
# A minute after Jörg's game went, and the deadline more.
poll $((60 + deadline)) log_has "der Computer spielt für Jörg" ||
    fail "the computer did not take over Jörg's seat after a minute"
echo "after a minute the computer plays Jörg's seat"
await "$deadline" "the fire dialog of Jörg's turn to close at the host" no_window 'Geschütz abfeuern'
settle
fire_shell
save_game_in "$folder_a"
# How many of the 20 impact marks in the saved game at $1 hold a place: each shell takes the next
# (an impact's place is 0 until a shell lands; one may land beyond the map's edge).
impacts() {
    local n=0 i v
    for i in $(seq 0 19); do
        v=$(saved_line "$1" $((4422 + 2 * i)))
        [ -n "$v" ] && [ "$v" != 0 ] && n=$((n + 1))
    done
    echo $n
}
shells=$(impacts "$folder_a")
# Jörg's row is the second of 50 lines a row: his fuel is line 65 (every tank starts with 1000).
joerg_fuel=$(saved_line "$folder_a" 65)
[ "$shells" -ge 2 ] || [ "${joerg_fuel%%[.,]*}" -lt 1000 ] ||
    fail "the computer neither fired nor drove in Jörg's turn ($shells impacts, fuel $joerg_fuel)"
[ "$shells" -ge 1 ] || fail "Anna's shot in the turn after the take-over left no impact"
anna_x=$(saved_line "$folder_a" $((4420 + 2 * shells)))
echo "the computer played Jörg's turn ($((shells - 1)) shells, fuel left $joerg_fuel), then Anna fired"

# Jörg joins again in Anna's turn.
rejoin_joerg
logged "Jörg ist wieder da" || fail "the host did not take Jörg back"
turn_to_joerg
fire_shell
save_everywhere
[ "$(impacts "$folder_b")" = $((shells + 1)) ] || fail "Jörg's shot after the rejoin left no impact"
[ "$(saved_line "$folder_b" $((4420 + 2 * shells)))" = "$anna_x" ] || fail "Jörg's game lost Anna's shot"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after the take-over and the rejoin"
echo "PASS: the computer played Jörg's seat while he was away, and he took it back"
