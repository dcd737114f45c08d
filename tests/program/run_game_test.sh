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
#   writes the same file; the close request ends it with status 0.
# Xvfb and the game are ended whatever happens.
# Usage: run_game_test.sh SEND_CLOSE_REQUEST SCREENSHOT.png
set -u
close_request=$1
shot=$2

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x ./brontal ] || { echo "FAIL: no ./brontal in $(pwd)"; exit 1; }

source "${BASH_SOURCE%/*}/session.sh"

start_game
title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window within 20 s"
geometry_of "$title"
echo "title window $title at $X,$Y"
sleep 0.5
import -window root "$work/title.png" || fail "no screenshot"
title_colours=$(convert "$work/title.png" -crop "565x475+$X+$Y" +repage -format %k info:)
[ "$title_colours" -gt 100 ] || fail "the title window shows only $title_colours colours"

# "Neustart"; the program functions: several players, 3 of them, " OK ".
click_at 130 380
functions=$(find_window Programmfunktionseinstellung is 356x251) ||
    fail "no program-function dialog after \"Neustart\""
geometry_of "$functions"
click_at 25 30
click_at 240 30
xdotool type --delay 50 3
click_at 232 196
gone "$functions" || fail "the program-function dialog stays after \" OK \""
# A names dialog for each player: the name is typed into the field that has the focus.
enter_names Anna "Bert, der Zweite" Cleo

wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the names"
geometry_of "$wid"
echo "main window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
sleep 1  # the first picture is drawn

import -window root "$shot" || fail "no screenshot"
screen_colours=$(convert "$shot" -format %k info:)
window_colours=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -format %k info:)
echo "screenshot $shot: $screen_colours colours, $window_colours in the window"
[ "$screen_colours" -gt 1 ] || fail "the screen is all one colour"
[ "$window_colours" -gt 1 ] || fail "the window is all one colour"

# The colour of a client pixel of the main window on a fresh screenshot.
pixel() {
    import -window root "$work/now.png" || fail "no screenshot"
    convert "$work/now.png" -format "%[pixel:p{$((X + $1)),$((Y + $2))}]" info:
}
# The main window's client area, as one text of all its pixels: the command bar and the
# battlefield with the status strip above, without the column between them (x 45), which
# keeps whatever an earlier view page left there.
client_picture() {
    import -window root "$work/client.png" || fail "no screenshot"
    convert "$work/client.png" -crop "45x${HEIGHT}+$X+$Y" +repage -format %# info:
    convert "$work/client.png" -crop "$((WIDTH - 46))x${HEIGHT}+$((X + 46))+$Y" +repage \
        -format %# info:
    convert "$work/client.png" -crop "${WIDTH}x21+$X+$Y" +repage -format %# info:
}
dark_red="srgb(192,0,0)"

# The number of pixels of one exact colour in the lower right part of the client area.
count_colour() {
    convert "$work/now.png" -crop "300x200+$((X + WIDTH - 300))+$((Y + HEIGHT - 200))" +repage \
        -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The overview map (button 7) marks each tank with a 5 x 5 square in the colour of its group:
# yellow, blue and white, as the names dialogs preselected them for the three players.
click_at 22 283 0.6
pixel 0 0 >/dev/null
for colour in "rgb(255,255,0)" "rgb(0,0,255)" "rgb(255,255,255)"; do
    marks=$(count_colour "$colour")
    [ "$marks" -eq 25 ] || fail "the overview shows $marks pixels of $colour, not one tank's mark"
done
click_at 22 283 0.6

# Player 1's home (0, 0) is outlined dark red at client (45, 21) while it is player 1's turn.
[ "$(pixel 45 30)" = "$dark_red" ] || fail "player 1's home is not outlined dark red: $(pixel 45 30)"
# Two quick clicks on the direction pad's right arrow drive the tank two cells to the right.
tank_before=$(convert "$shot" -crop "20x20+$((X + 86))+$((Y + 21))" +repage -format %#  info:)
click_at 33 80 0.05
click_at 33 80
tank_after=$(pixel 0 0 >/dev/null; convert "$work/now.png" -crop "20x20+$((X + 86))+$((Y + 21))" +repage -format %# info:)
[ "$tank_before" != "$tank_after" ] || fail "the tank did not arrive two cells to the right"
start_cell=$(convert "$work/now.png" -crop "20x20+$((X + 46))+$((Y + 21))" +repage -format %# info:)
home_cell=$(convert "$shot" -crop "20x20+$((X + 46))+$((Y + 21))" +repage -format %# info:)
[ "$start_cell" != "$home_cell" ] || fail "the tank is still on its home cell"
# The Down arrow key on the game window drives the tank one cell down, as the pad's down arrow
# does: it leaves client (86, 21) for (86, 41).
row_before=$(convert "$work/now.png" -crop "20x20+$((X + 86))+$((Y + 41))" +repage -format %# info:)
xdotool key --window "$wid" Down
sleep 0.4
pixel 0 0 >/dev/null
row_after=$(convert "$work/now.png" -crop "20x20+$((X + 86))+$((Y + 41))" +repage -format %# info:)
left_cell=$(convert "$work/now.png" -crop "20x20+$((X + 86))+$((Y + 21))" +repage -format %# info:)
[ "$row_before" != "$row_after" ] || fail "the Down key did not bring the tank to the cell below"
[ "$left_cell" != "$tank_after" ] || fail "the Down key left the tank in its cell"
# End of turn (button 8) passes the turn to player 2, whose own home is far away, then to
# player 3; a third end of turn brings player 1 back with the home outlined again.
click_at 22 323 0.8
[ "$(pixel 45 30)" != "$dark_red" ] || fail "player 2's turn still shows player 1's home outline"
click_at 22 323 0.8
[ "$(pixel 45 30)" != "$dark_red" ] || fail "player 3's turn shows player 1's home outline"
click_at 22 323 0.8
[ "$(pixel 45 30)" = "$dark_red" ] || fail "player 1's turn did not come back: $(pixel 45 30)"

# Player 2's turn is saved with a mine under Bert's tank (a right click): options
# (button 9), "Spiel speichern".
click_at 22 323 0.8
xdotool mousemove $((X + 300)) $((Y + 200)) sleep 0.05 mousedown 3
sleep 0.05
xdotool mouseup 3
sleep 0.4
before_save=$(client_picture)
cp "$work/client.png" "$work/saved.png"
click_at 20 350 0.6
options=$(find_window Optionen is 178x245) || fail "no options dialog"
main_x=$X main_y=$Y
geometry_of "$options"
click_at 85 145 0.6
gone "$options" || fail "the options dialog stays after \"Spiel speichern\""
X=$main_x Y=$main_y
saved="$work/game/sp_stand.dat"
[ -f "$saved" ] || fail "\"Spiel speichern\" wrote no sp_stand.dat"
lines=$(wc -l <"$saved")
[ "$lines" -eq 4566 ] || fail "the saved game of three players has $lines lines, not 4566"
grep -q "^Ein Gruß von Bert, der Zweite"$'\r'"\$" "$saved" || fail "the saved game holds no mine of Bert's"
cp "$saved" "$work/first_save.dat"

# A click on the map and one on the vertical scroll bar's down arrow.
click_at 300 200
xdotool mousemove $((X + WIDTH - 8)) $((Y + HEIGHT - 24)) sleep 0.05 click 1
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the mouse clicks"
close_game "$wid"
echo "the game ended with status 0 on the close request"

# Started again, "Altes Spiel" resumes player 2's turn as it was saved.
resume_game
sleep 1
[ "$(client_picture)" = "$before_save" ] || {
    cp "$work/saved.png" "${shot%.png}_saved.png"
    cp "$work/client.png" "${shot%.png}_resumed.png"
    fail "the resumed game looks different from the saved one (${shot%.png}_saved.png and _resumed.png)"
}
rm "$saved"
click_at 20 350 0.6
options=$(find_window Optionen is 178x245) || fail "no options dialog in the resumed game"
geometry_of "$options"
click_at 85 145 0.6
geometry_of "$wid"
cmp -s "$saved" "$work/first_save.dat" || fail "the resumed game saves differently"
close_game "$wid"
echo "PASS: set up three players, saved, resumed the same game; each run ended with status 0"
