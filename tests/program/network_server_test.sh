#!/usr/bin/env bash
# brontal-host, the game without a window, hosts a game for two players who both join from
# their own computers (two screens): the game begins once both are there; Anna's shot shows on
# Jörg's screen; "Spiel speichern" writes the same saved game at both computers and at the
# server; Anna closes her window in her turn: her game ends, the server and Jörg wait for her.
# Usage: network_server_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
[ -x ./brontal-host ] || fail "no ./brontal-host in $(pwd)"
folder_c=$work/game_c
cp -r "$folder_a" "$folder_c"
(cd "$folder_c" && exec env -u DISPLAY ./brontal-host "$port" 2 >"$work/server.out" 2>>"$work/game.log") &
server_pid=$!
server_cleanup() {
    kill "$server_pid" 2>/dev/null
    network_cleanup
}
trap server_cleanup EXIT
poll "$deadline" grep -q "Beitrittscode: $BRONTAL_JOIN_CODE" "$work/server.out" ||
    fail "brontal-host printed no join code: $(cat "$work/server.out")"
echo "brontal-host waits: $(cat "$work/server.out")"

on_host
GAME_FOLDER=$folder_a start_game
host_pid=$game_pid
join_from_title "$BRONTAL_JOIN_CODE" "$port" Anna
logged "Anna ist beigetreten" || fail "Anna did not join the server"
join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist beigetreten" || fail "Jörg did not join the server"
logged "Das Spiel beginnt mit 2 Spielern" || fail "the server did not begin the game"
on_host
host_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at Anna's"
main_window_is "$host_main"
# Her join dialog has gone with the main window: what she waits in from now on is her turn.
mark
settle
on_join
join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at Jörg's"
on_host
main_window_is "$host_main"
fire_shell
save_game_in "$folder_a" "$folder_b" "$folder_c"
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
cx=${anna_x%.*} cy=${anna_y%.*}
[ -n "$anna_x" ] && [ "$anna_x" != 0 ] || fail "Anna's shot left no impact"
if [ "$cx" -gt 0 ] && [ "$cy" -gt 0 ]; then
    view_map_point "$anna_x" "$anna_y"
    on_join
    main_window_is "$join_main"
    wait_pixel $px $py "$crater" "Anna's crater on Jörg's screen (client $px,$py)"
    echo "Anna's crater shows on Jörg's screen"
fi
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" || fail "Anna's and Jörg's saved games differ"
cmp -s "$folder_a/sp_stand.dat" "$folder_c/sp_stand.dat" || fail "the server's saved game differs"
echo "the same saved game at both computers and at the server"
# For the notes on how many games a server carries (a figure, not a check).
echo "brontal-host during the game: $(grep VmRSS /proc/"$server_pid"/status 2>/dev/null), $(awk '{print $14 + $15}' /proc/"$server_pid"/stat 2>/dev/null) clock ticks of processor time so far"

# Anna closes her window in her turn: her game ends; the server and Jörg's screen wait for her.
on_host
close_game "$host_main"
host_pid=
logged "Anna getrennt: Verbindung beendet" || fail "the server did not notice that Anna left"
on_join
window_within "$deadline" 'Brontal Version 1\.02 - Warte auf Anna …' \
    "Jörg's title does not say that the game waits for Anna"
kill -0 "$server_pid" 2>/dev/null || fail "brontal-host ended when Anna left"
echo "Anna's window closed her game alone; the others wait for her"
close_game "$join_main"
join_pid=
kill "$server_pid"
wait_ended "$server_pid"
server_pid=
echo "PASS: brontal-host hosted a game of two computers"
