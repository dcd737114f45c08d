#!/usr/bin/env bash
# Plays the game from a fresh copy of the game folder (the current directory) on a private
# Xvfb display, with real mouse clicks and typing:
# - the title window appears; "Neustart", the program functions with several players and "3",
#   three names, and the main window opens with the three players' tanks;
# - a screenshot shows more than one colour; the tank drives two cells and the turn passes
#   round the three players;
# - "Spiel speichern" in the options writes the saved game; a click on the map and one on the
#   scroll bar; the window is closed as a user would (a WM_DELETE_WINDOW request, since Xvfb
#   has no window manager to send one) and the program ends with status 0;
# - started again, "Altes Spiel" resumes the same game: the same picture, and saving it again
#   writes the same file; the close request ends it with status 0;
# - a new game of three players in a main window of 1024 x 640: Anna drives, throws fog, drives
#   out of it and fires one shell; SCREENSHOT.png shows that window alone, with the crater and the
#   fog disc (the README's picture).
# Xvfb and the game are ended whatever happens.
# Usage: run_game_test.sh SEND_CLOSE_REQUEST SCREENSHOT.png
set -u
close_request=$1
shot=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
start_xvfb
fresh_game_folder

start_game
new_game Anna "Bert, der Zweite" Cleo
dark_red="srgb(192,0,0)"
# The picture of the turn's start, once the battlefield is drawn with player 1's home outlined.
wait_pixel 45 30 "$dark_red" "player 1's home outlined dark red on the new battlefield"
start=$work/start.png
import -window root "$start" || fail "no screenshot"
screen_colours=$(convert "$start" -format %k info:)
window_colours=$(convert "$start" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -format %k info:)
echo "screenshot: $screen_colours colours, $window_colours in the window"
[ "$screen_colours" -gt 1 ] || fail "the screen is all one colour"
[ "$window_colours" -gt 1 ] || fail "the window is all one colour"

# The overview map (button 7) marks each tank with a 5 x 5 square in the colour of its group:
# yellow, blue and white, as the names dialogs preselected them for the three players.
click_at 22 283
for colour in "rgb(255,255,0)" "rgb(0,0,255)" "rgb(255,255,255)"; do
    wait_count $((WIDTH - 300)) $((HEIGHT - 200)) 300 200 "$colour" 25 \
        "the overview to show one tank's mark of $colour"
done
click_at 22 283

# Player 1's home (0, 0) is outlined dark red at client (45, 21) while it is player 1's turn.
wait_pixel 45 30 "$dark_red" "player 1's home outlined dark red after the overview"
# Two quick clicks on the direction pad's right arrow drive the tank two cells to the right:
# the second comes while the first move is under way.
tank_before=$(area_of 86 21 20 20 "$start")
click_at 33 80 -
click_at 33 80
expected=$tank_before
wait_output not "the tank to arrive two cells to the right" snap_area 86 21 20 20
tank_after=$(area_of 86 21 20 20)
expected=$(area_of 46 21 20 20 "$start")
wait_output not "the tank to leave its home cell" snap_area 46 21 20 20
# The Down arrow key on the game window drives the tank one cell down, as the pad's down arrow
# does: it leaves client (86, 21) for (86, 41).
row_before=$(area_of 86 41 20 20)
mark
xdotool key --window "$wid" Down
sent 1
taken "the Down key"
expected=$row_before
wait_output not "the Down key to bring the tank to the cell below" snap_area 86 41 20 20
expected=$tank_after
wait_output not "the Down key to take the tank out of its cell" snap_area 86 21 20 20
# End of turn (button 8) passes the turn to player 2, whose own home is far away, then to
# player 3; a third end of turn brings player 1 back with the home outlined again.
expected=$dark_red
end_turn
wait_output not "player 2's turn to show no outline of player 1's home" pixel 45 30
end_turn
wait_output not "player 3's turn to show no outline of player 1's home" pixel 45 30
end_turn
wait_pixel 45 30 "$dark_red" "player 1's turn to come back with the home outlined"

# Player 2's turn is saved with a mine under Bert's tank (a right click): options
# (button 9), "Spiel speichern".
end_turn
click_at 300 200 "" 3
before_save=$(client_picture)
cp "$work/client.png" "$work/saved.png"
save_game
saved="$work/game/sp_stand.dat"
lines=$(wc -l <"$saved")
[ "$lines" -eq 4566 ] || fail "the saved game of three players has $lines lines, not 4566"
grep -q "^Ein Gruß von Bert, der Zweite"$'\r'"\$" "$saved" || fail "the saved game holds no mine of Bert's"
cp "$saved" "$work/first_save.dat"

# A click on the map and one on the vertical scroll bar's down arrow.
click_at 300 200
click_at $((WIDTH - 8)) $((HEIGHT - 24))
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the mouse clicks"
close_game "$wid"
echo "the game ended with status 0 on the close request"

# Started again, "Altes Spiel" resumes player 2's turn as it was saved.
resume_saved_game "$before_save" "$work/first_save.dat" "${shot%.png}"

# The picture for the README: a new game of three in a window of 1024 x 640, as a desktop may
# give it (without a window manager the program's own maximised size stays). The depots lie
# where the random source puts them and one may cover the crater: a fixed seed keeps them away.
BRONTAL_SEED=${PICTURE_SEED:-1} start_game
new_game Anna "Bert, der Zweite" Cleo
xdotool windowsize "$wid" 1024 640
poll "$deadline" window_size_is "$wid" 1024x640
main_window_is "$wid"
[ "${WIDTH}x$HEIGHT" = 1024x640 ] || fail "the main window is ${WIDTH}x$HEIGHT, not 1024x640"
# Three cells right and three down, fog there, and four cells further right out of the fog. A
# shell at 60 degrees (Tab to the elevation bar, Page Down three times) to the south-east (Tab
# to the direction bar, Page Up nine times) with 30 kg (Tab, Page Down three times), which
# clears the rising ground south of the tank.
for _ in 1 2 3; do click_at 33 80; done
for _ in 1 2 3; do click_at 22 95; done
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
click_at 175 140
gone "$dialog" || fail "the fire dialog stays after \"Nebel\""
back_to_main
for _ in 1 2 3 4; do click_at 33 80; done
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
keys Tab Page_Down Page_Down Page_Down Tab
keys $(printf 'Page_Up %.0s' $(seq 9))
keys Tab Page_Down Page_Down Page_Down
# The shell flies, lands and its effects are told before the game waits again.
click_at 395 140 -
settle
gone "$dialog" || fail "the fire dialog stays after \"Feuer\""
back_to_main
# Whether a fresh screenshot shows the fog disc and the crater.
fog_and_crater() {
    snap
    fog=$(count_colour 0 0 "$CLIENT_W" "$CLIENT_H" "rgb(220,220,220)")
    crater=$(count_colour 0 0 "$CLIENT_W" "$CLIENT_H" "rgb(70,70,20)")
    seen="$fog pixels of fog, $crater of the crater"
    [ "$fog" -gt 3000 ] && [ "$crater" -gt 10 ]
}
await "$deadline" "the fog disc (over 3000 pixels) and the crater (over 10)" fog_and_crater
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shot" || fail "no screenshot"
echo "screenshot $shot: $fog pixels of fog, $crater of the crater"
close_game "$wid"
echo "PASS: set up three players, saved, resumed the same game; each run ended with status 0"
