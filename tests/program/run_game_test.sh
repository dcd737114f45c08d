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

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/game.log" ] && { echo "--- game output"; tail -n 20 "$work/game.log"; }
    exit 1
}

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    sleep 0.1
done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$display"
echo "Xvfb on $DISPLAY"

# A clean game folder: the program, its pictures, sounds and terrain, and no files it writes.
mkdir "$work/game"
cp -r ./. "$work/game/"
rm -f "$work/game/sp_stand.dat" "$work/game/panzer.log" "$work/game/high.dat" "$work/game"/*.tmp

start_game() {
    (cd "$work/game" && QT_QPA_PLATFORM=xcb exec ./brontal >>"$work/game.log" 2>&1) &
    game_pid=$!
}
# The id of a visible window named exactly $1 whose size is (or, with "not", is not) $2;
# waits up to 20 s.
find_window() {
    local name=$1 want=$2 size=${3:-} id geometry
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p')
            if { [ "$want" = is ] && [ "$geometry" = "$size" ]; } ||
                { [ "$want" = not ] && [ -n "$geometry" ] && [ "$geometry" != "$size" ]; }; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# Sets X, Y, WIDTH and HEIGHT of a window.
geometry_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}
# A left click at a point of the window whose origin is (X, Y): press, a moment, release.
click_at() {
    xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.05 mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep "${3:-0.4}"
}
# Waits until the window is gone.
gone() {
    for _ in $(seq 100); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Closes the main window as a user would and checks that the program ends with status 0.
close_game() {
    "$close_request" "$1" || fail "the close request could not be sent"
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after the close request"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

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
previous=
for name in Anna "Bert, der Zweite" Cleo; do
    names=
    for _ in $(seq 100); do
        names=$(find_window Spielernamen is 166x280) && [ "$names" != "$previous" ] && break
        names=
        sleep 0.1
    done
    [ -n "$names" ] || fail "no names dialog for $name"
    geometry_of "$names"
    sleep 0.3
    xdotool type --delay 30 "$name"
    click_at 80 231
    gone "$names" || fail "the names dialog of $name stays after \"Weiter\""
    previous=$names
done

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
start_game
title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window at the second start"
geometry_of "$title"
click_at 70 320
wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "\"Altes Spiel\" opened no main window"
geometry_of "$wid"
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
