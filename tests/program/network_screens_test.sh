#!/usr/bin/env bash
# Three computers' screens of one network game, each with a view of its own:
# - while Anna acts, Jörg scrolls his main window a page to the right: his picture moves by
#   300 pixels, Anna's stays; a left click on Jörg's map shows the height in his own status
#   strip alone; Anna's status dialog comes and goes, and Jörg's view stays on his page;
# - Anna fires: her shell's flight takes Jörg's view back to the first page, where it lands;
#   both screens show her crater, both computers save the same game;
# - a third computer, once the game is under way, is refused with a new player's name, then
#   finds the game with "Suchen" and joins with no name as a spectator: it shows Anna's crater;
# - Anna saves: the three computers write the same game; Jörg fires, and the spectator plays
#   along: the three save the same game again.
# Usage: network_screens_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
start_third_screen
host_and_join

# The battlefield of the main window now current, below the status strip and left of the
# scroll bar, $1 pixels from its left edge and $2 wide, on the last screenshot (or on the
# picture $3).
battlefield_part() {
    X=$MAIN_X Y=$MAIN_Y area_of $((46 + $1)) 21 "$2" $((CLIENT_H - 21)) "${3:-}"
}

# --- Jörg's view is his own ---
on_host
main_window_is "$host_main"
anna_before=$(client_picture)
on_join
main_window_is "$join_main"
snap
cp "$work/now.png" "$work/joerg_page1.png"
strip_before=$(X=$MAIN_X Y=$MAIN_Y area_of 0 0 "$CLIENT_W" 20)
# A click on the right arrow of his horizontal scroll bar: the view goes a page (300 map
# pixels) to the right.
click_at $((MAIN_W - 21)) $((MAIN_H - 7)) 1
snap
cp "$work/now.png" "$shots/joerg_scrolled.png"
shown=$((CLIENT_W - 46 - 300))
[ "$(battlefield_part 0 "$shown")" = "$(battlefield_part 300 "$shown" "$work/joerg_page1.png")" ] ||
    fail "Jörg's battlefield did not move a page to the right (joerg_scrolled.png)"
[ "$(battlefield_part 0 "$shown")" != "$(battlefield_part 0 "$shown" "$work/joerg_page1.png")" ] ||
    fail "Jörg's battlefield looks as before his scroll"
echo "Jörg's view went a page to the right"
# A left click on his map: the height there in his status strip.
back_to_main
click_at 200 150 1
snap
[ "$(X=$MAIN_X Y=$MAIN_Y area_of 0 0 "$CLIENT_W" 20)" != "$strip_before" ] ||
    fail "Jörg's status strip shows no height after his click on the map"
[ "$(battlefield_part 0 "$shown")" = "$(battlefield_part 300 "$shown" "$work/joerg_page1.png")" ] ||
    fail "Jörg's click on the map changed his battlefield"
on_host
main_window_is "$host_main"
[ "$(client_picture)" = "$anna_before" ] ||
    fail "Jörg's scroll and click changed Anna's screen"
echo "Jörg's click shows the height at his screen alone; Anna's screen stays as it was"
# Anna opens the status dialog and closes it: her window is drawn anew, Jörg's keeps his view.
open_command_dialog 200 Zustandsinformationen 311x333 155 166
click_at 55 275 0.05
gone "$dialog" || fail "the status dialog stays after \"Abbruch\""
sleep 1
on_join
main_window_is "$join_main"
[ -z "$(window_now Zustandsinformationen)" ] || fail "the status dialog stays at Jörg's"
snap
[ "$(battlefield_part 0 "$shown")" = "$(battlefield_part 300 "$shown" "$work/joerg_page1.png")" ] ||
    fail "Anna's dialog took Jörg's view away from his page"
echo "Jörg's view stays on his page while Anna's window is drawn anew"

# --- Anna fires: her shell lands on the first page, and its flight takes Jörg's view there ---
on_host
main_window_is "$host_main"
fire_shell
snap
anna_field=$(battlefield_part 0 $((CLIENT_W - 46)))
on_join
main_window_is "$join_main"
snap
cp "$work/now.png" "$shots/joerg_after_shot.png"
[ "$(battlefield_part 0 $((CLIENT_W - 46)))" = "$anna_field" ] ||
    fail "Jörg's view did not follow Anna's shell (joerg_after_shot.png)"
on_host
main_window_is "$host_main"
save_everywhere
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
echo "Anna's shell landed at $anna_x, $anna_y"
sees_crater "$anna_x" "$anna_y" Anna
on_join
main_window_is "$join_main"
sees_crater "$anna_x" "$anna_y" "Anna at Jörg's screen"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games of Anna and Jörg differ after Jörg's own view"

# --- A third computer during the game ---
on_watch
GAME_FOLDER=$folder_c start_game
watch_pid=$game_pid
join_from_title "$BRONTAL_JOIN_CODE" "$port" Paul
box=$(box_window) || fail "a new player's join during the game brings no box"
logged "abgewiesen: Spiel läuft schon" || fail "the host did not refuse a new player during the game"
sleep 0.3
snap
geometry_of "$box"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/refused_under_way.png"
press_return_in "$box"
gone "$box" || fail "the refusal stays"
echo "a new player is refused while the game is under way"
# No name, a wrong port; "Suchen" finds the game and its port.
geometry_of "$join_dialog"
click_at 100 57 0.1
xdotool key ctrl+a BackSpace
click_at 160 119 0.1
xdotool key ctrl+a
xdotool type --delay 30 1
click_at 190 265 1.5
snap
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/open_games_under_way.png"
click_at 160 149 0.1
xdotool key Return
logged "ein Zuschauer ist beigetreten" || fail "the third computer did not join as a spectator"
watch_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the spectator's"
main_window_is "$watch_main"
sleep 1
sees_crater "$anna_x" "$anna_y" "Anna at the spectator's screen"

# --- All three save the same game, also after Jörg's shot ---
save_three() {
    save_game_in "$folder_a" "$folder_b" "$folder_c"
    cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" || fail "$1: Anna's and Jörg's saved games differ"
    cmp -s "$folder_a/sp_stand.dat" "$folder_c/sp_stand.dat" || fail "$1: the spectator's saved game differs"
}
on_host
main_window_is "$host_main"
save_three "Anna's save"
echo "the spectator saved the same game as Anna and Jörg"
turn_to_joerg
fire_shell
save_three "after Jörg's shot"
joerg_x=$(saved_line "$folder_c" 4424) joerg_y=$(saved_line "$folder_c" 4425)
echo "Jörg's shell landed at $joerg_x, $joerg_y"
# A shell that left the map lands on its edge: its crater at y 800 or beyond lies past the map's
# last row, which the view never shows (at the bottom-right corner Jörg's home covers what is
# left of it); the saved games above hold it alike.
if [ "${joerg_x%.*}" -gt 0 ] && [ "${joerg_y%.*}" -gt 0 ] && [ "${joerg_x%.*}" -lt 1200 ] &&
    [ "${joerg_y%.*}" -lt 800 ]; then
    on_watch
    main_window_is "$watch_main"
    sees_crater "$joerg_x" "$joerg_y" "Jörg at the spectator's screen"
fi
grep -q "passen nicht\|weicht" "$work/game.log" &&
    fail "the games disagreed: $(grep 'passen nicht\|weicht' "$work/game.log")"
on_watch
close_game "$watch_main"
watch_pid=
echo "PASS: each screen keeps its own view; a spectator joins the game under way and plays along"
