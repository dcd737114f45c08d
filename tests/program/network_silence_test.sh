#!/usr/bin/env bash
# Computers that go silent, and boxes that every screen shows:
# - Anna's game shows a box ("Reparieren" in the status dialog): Jörg's screen shows the same
#   box, whose buttons take no click there; Anna sits in it for 10 s and nobody is dropped;
#   she answers it and Jörg's box goes within 2 s;
# - in Jörg's turn his game is stopped (SIGSTOP): within 7 s the host drops it as silent and its
#   title waits for Jörg; his game goes on again (SIGCONT), says that the connection broke, keeps
#   the game of his turn's start and ends; Jörg starts again, joins, fires, and both computers
#   save the same game;
# - in Anna's turn the host is stopped: within 7 s Jörg's game says that the connection broke and
#   keeps the saved game; the host, going on, carries on alone and closes.
# Usage: network_silence_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
host_and_join

# --- A box at Anna's computer shows at Jörg's too ---
on_host
main_window_is "$host_main"
open_command_dialog 200 Zustandsinformationen 311x333 155 166
click_at 165 275 release
anna_box=$(box_window) || fail "no message box after \"Reparieren\""
geometry_of "$anna_box"
anna_box_at="${WIDTH}x$HEIGHT+$X+$Y"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
anna_text=$(area_of 0 0 "$WIDTH" $((HEIGHT / 2))) anna_buttons=$(area_of 0 $((HEIGHT / 2)) "$WIDTH" $((HEIGHT / 2)))
on_join
joerg_box=$(box_window) || fail "Anna's box does not show on Jörg's screen"
geometry_of "$joerg_box"
joerg_box_at="${WIDTH}x$HEIGHT+$X+$Y"
echo "Anna's box $anna_box_at, the same box at Jörg's $joerg_box_at"
[ "${joerg_box_at%%+*}" = "${anna_box_at%%+*}" ] ||
    fail "the box at Jörg's is $joerg_box_at, Anna's $anna_box_at"
[ -n "$window_manager" ] || [ "$joerg_box_at" = "$anna_box_at" ] ||
    fail "the box at Jörg's is at $joerg_box_at, Anna's at $anna_box_at"
# The same text; the same buttons, but greyed (the box at Jörg's is awaited until drawn so).
expected=$anna_text
poll "$deadline" output_is is snap_area 0 0 "$WIDTH" $((HEIGHT / 2)) || {
    convert "$work/now.png" -crop "$joerg_box_at" +repage "$shots/box_elsewhere.png"
    fail "the box at Jörg's does not say what Anna's says (see box_elsewhere.png)"
}
expected=$anna_buttons
poll "$deadline" output_is not snap_area 0 $((HEIGHT / 2)) "$WIDTH" $((HEIGHT / 2)) || {
    convert "$work/now.png" -crop "$joerg_box_at" +repage "$shots/box_elsewhere.png"
    fail "the buttons of the box at Jörg's are not greyed (see box_elsewhere.png)"
}
convert "$work/now.png" -crop "$joerg_box_at" +repage "$shots/box_elsewhere.png"
# Its buttons (at the bottom right) take no click at Jörg's computer, which does not act: his
# game has seen the three releases once its trace has them (at least one line each).
releases=$(trace_count release)
for dx in 50 130 210; do click_at $((WIDTH - dx)) $((HEIGHT - 25)) -; done
await "$deadline" "Jörg's game to see the three clicks on the box" seen_input $((releases + 3)) release
# Anna sits in the box for 10 s more (the time is the test's: more than twice the 4 s after which
# a silent game is dropped): both games still say that they are there, and the box stays on
# both screens after Jörg's clicks.
sleep 10
xdotool getwindowname "$joerg_box" >/dev/null 2>&1 || fail "a click at Jörg's closed the box"
on_host
xdotool getwindowname "$anna_box" >/dev/null 2>&1 || fail "a click at Jörg's closed Anna's box"
echo "Jörg's clicks on the box change nothing"
grep -q "schweigt\|getrennt" "$work/game.log" &&
    fail "a game was dropped while Anna sat in a box: $(grep 'schweigt\|getrennt' "$work/game.log")"
answered=$(date +%s.%N)
press_return_in "$anna_box"
gone "$anna_box" || fail "Anna's box stays after Return"
on_join
# A limit of the game's: the box goes at every screen within 2 s of the answer.
poll 2 window_gone "$joerg_box" || fail "the box at Jörg's stays 2 s after Anna's answer"
[ -z "$(window_now Brontal)" ] || fail "a box stays at Jörg's after Anna's answer"
echo "the box at Jörg's went $(seconds_since "$answered") s after Anna's answer; nobody was dropped in 10 s"

# --- Jörg's game stops in his turn ---
turn_to_joerg
rm -f "$folder_b/sp_stand.dat"
kill -STOP "$join_pid"
stopped=$(date +%s.%N)
on_host
window_within 8 'Brontal Version 1\.02 - Warte auf Jörg …' \
    "the host's title does not wait for Jörg within 8 s of his game's stop"
waited=$(seconds_since "$stopped")
echo "the host's title waits for Jörg $waited s after his game stopped"
awk -v s="$waited" 'BEGIN { exit !(s <= 7) }' || fail "the host took $waited s to notice Jörg's silence"
logged "Jörg getrennt: schweigt seit 4 Sekunden" || fail "the host did not drop Jörg as silent"
kill -CONT "$join_pid"
on_join
box=$(box_window) || fail "Jörg's game, going on again, does not say that the connection broke"
geometry_of "$box"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/connection_broke.png"
logged "Verbindung zum Gastgeber verloren" || fail "Jörg's game did not notice that it was dropped"
press_return_in "$box"
wait_ended "$join_pid"
expect_game_ended "after the box that the connection broke"
join_pid=
[ -f "$folder_b/sp_stand.dat" ] || fail "Jörg's game kept no saved game when it was dropped"
echo "Jörg's game said that the connection broke and kept the saved game"

rejoin_joerg
logged "Jörg ist wieder da" || fail "the host did not take Jörg back"
main_window_is "$join_main"
# His turn again: his game waits for him once it has played the turn so far.
settle
fire_shell
save_everywhere
shot_x=$(saved_line "$folder_b" 4422)
[ "${shot_x%.*}" -gt 0 ] || fail "Jörg's shot after the rejoin left no crater"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after Jörg's silence and rejoin"
echo "Jörg joined again and fired at $shot_x; both computers saved the same game"

# --- The host stops while Jörg watches ---
turn_to_anna
on_join
poll "$deadline" no_window Brontal || fail "a box of Anna's turn start stays at Jörg's"
rm -f "$folder_b/sp_stand.dat"
# Jörg's first game may have said so too, when it went on after its own stop.
host_silent="Verbindung zum Gastgeber verloren: der Gastgeber schweigt seit 4 Sekunden"
said_before=$(grep -c "$host_silent" "$work/game.log")
kill -STOP "$host_pid"
stopped=$(date +%s.%N)
window_within 8 Brontal "Jörg's game does not say within 8 s that the host went silent"
waited=$(seconds_since "$stopped")
echo "Jörg's game says that the connection broke $waited s after the host stopped"
awk -v s="$waited" 'BEGIN { exit !(s <= 7) }' || fail "Jörg's game took $waited s to notice the host's silence"
logged "$host_silent" $((said_before + 1)) ||
    fail "Jörg's game does not say that the host went silent"
answer_box "that the connection broke"
wait_ended "$join_pid"
expect_game_ended "after the box that the host went silent"
join_pid=
[ -f "$folder_b/sp_stand.dat" ] || fail "Jörg's game kept no saved game when the host went silent"
kill -CONT "$host_pid"
logged "Jörg getrennt: Verbindung beendet" || fail "the host, going on again, did not notice Jörg had gone"
on_host
close_game "$host_main"
host_pid=
grep -q "passen nicht\|weicht" "$work/game.log" &&
    fail "the games disagreed: $(grep 'passen nicht\|weicht' "$work/game.log")"
echo "PASS: silent computers are dropped within 7 s, a box shows and closes on every screen"
