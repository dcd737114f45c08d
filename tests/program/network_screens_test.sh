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
# The battlefield of Jörg's first page on the last screenshot, $1 pixels from its left edge and
# $2 wide, and the same of a fresh screenshot; whether the fresh one shows, from its left edge,
# what his first page showed from 300 pixels on (his view went a page to the right).
page1_part() { battlefield_part "$1" "$2" "$work/joerg_page1.png"; }
snap_field() { snap; battlefield_part "$@"; }
on_host
main_window_is "$host_main"
anna_before=$(steady client_picture) || fail "Anna's screen keeps changing"
on_join
main_window_is "$join_main"
# Jörg's screen shows the battlefield of the game begun (a picture no longer changing).
steady snap_area 0 0 "$MAIN_W" "$MAIN_H" >/dev/null || fail "Jörg's screen keeps changing"
cp "$work/now.png" "$work/joerg_page1.png"
strip_before=$(X=$MAIN_X Y=$MAIN_Y area_of 0 0 "$CLIENT_W" 20)
# Jörg does not act: his screen says nothing in its trace but the input it sees.
view_clicks=-
# A click on the right arrow of his horizontal scroll bar: the view goes a page (300 map
# pixels) to the right.
shown=$((CLIENT_W - 46 - 300))
click_at $((MAIN_W - 21)) $((MAIN_H - 7)) -
expected=$(page1_part 300 "$shown")
wait_output is "Jörg's battlefield to move a page to the right" snap_field 0 "$shown"
cp "$work/now.png" "$shots/joerg_scrolled.png"
[ "$(battlefield_part 0 "$shown")" != "$(page1_part 0 "$shown")" ] ||
    fail "Jörg's battlefield looks as before his scroll"
echo "Jörg's view went a page to the right"
# A left click on his map: the height there in his status strip.
back_to_main
click_at 200 150 -
expected=$strip_before
wait_output not "Jörg's status strip to show the height after his click on the map" \
    snap_area 0 0 "$CLIENT_W" 20
# The strip drawn anew proves the click taken: the battlefield stays as it was.
[ "$(battlefield_part 0 "$shown")" = "$(page1_part 300 "$shown")" ] ||
    fail "Jörg's click on the map changed his battlefield"
on_host
main_window_is "$host_main"
# Anna's screen, which acts, has seen none of it: it still waits as before.
[ "$(steady client_picture)" = "$anna_before" ] ||
    fail "Jörg's scroll and click changed Anna's screen"
echo "Jörg's click shows the height at his screen alone; Anna's screen stays as it was"
# Anna opens the status dialog and closes it: her window is drawn anew, Jörg's keeps his view.
open_command_dialog 200 Zustandsinformationen 311x333 155 166
on_join
window_within "$deadline" Zustandsinformationen "Anna's status dialog does not show at Jörg's"
on_host
click_at 55 275 release
gone "$dialog" || fail "the status dialog stays after \"Abbruch\""
on_join
main_window_is "$join_main"
await "$deadline" "the status dialog to go at Jörg's" no_window Zustandsinformationen
# The window drawn anew at Anna's: Jörg's keeps his page.
expected=$(page1_part 300 "$shown")
[ "$(steady snap_field 0 "$shown")" = "$expected" ] ||
    fail "Anna's dialog took Jörg's view away from his page"
echo "Jörg's view stays on his page while Anna's window is drawn anew"

# --- Anna fires: her shell lands on the first page, and its flight takes Jörg's view there ---
on_host
main_window_is "$host_main"
fire_shell
anna_field=$(steady snap_field 0 $((CLIENT_W - 46))) || fail "Anna's battlefield keeps changing"
on_join
main_window_is "$join_main"
expected=$anna_field
poll "$deadline" output_is is snap_field 0 $((CLIENT_W - 46)) || {
    cp "$work/now.png" "$shots/joerg_after_shot.png"
    fail "Jörg's view did not follow Anna's shell (joerg_after_shot.png)"
}
cp "$work/now.png" "$shots/joerg_after_shot.png"
on_host
main_window_is "$host_main"
save_everywhere
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
echo "Anna's shell landed at $anna_x, $anna_y"
view_clicks= sees_crater "$anna_x" "$anna_y" Anna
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
geometry_of "$box"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/refused_under_way.png"
press_return_in "$box"
gone "$box" || fail "the refusal stays"
taken "Return in the refusal"
echo "a new player is refused while the game is under way"
# No name, a wrong port; "Suchen" finds the game and its port.
geometry_of "$join_dialog"
click_at 100 57
keys ctrl+a BackSpace
search_open_games "$shots/open_games_under_way.png"
keys - Return  # a spectator never waits for its player: its log says when it has joined
logged "ein Zuschauer ist beigetreten" || fail "the third computer did not join as a spectator"
watch_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the spectator's"
main_window_is "$watch_main"
# The spectator has played the game so far once its log says so. It never acts: its view follows
# the clicks without a word in its trace, and the crater is awaited on its screen.
logged "eingeholt" || fail "the spectator's game did not catch up"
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
    view_clicks=- sees_crater "$joerg_x" "$joerg_y" "Jörg at the spectator's screen"
fi
grep -q "passen nicht\|weicht" "$work/game.log" &&
    fail "the games disagreed: $(grep 'passen nicht\|weicht' "$work/game.log")"
on_watch
close_game "$watch_main"
watch_pid=
echo "PASS: each screen keeps its own view; a spectator joins the game under way and plays along"
