#!/usr/bin/env bash
# Starts ./brontal (from the game folder, the current directory) on a private Xvfb display,
# waits for its main window, takes a screenshot and checks that it shows more than one colour,
# drives the tank and passes the turn with real clicks, then closes the window as a user would (a WM_DELETE_WINDOW request, since
# Xvfb has no window manager to send one) and checks that the program ends with status 0 within
# a few seconds. Xvfb and the game are ended whatever happens.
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

QT_QPA_PLATFORM=xcb ./brontal >"$work/game.log" 2>&1 &
game_pid=$!

wid=
for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Brontal Version 1\.02$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
done
[ -n "$wid" ] || fail "no window named \"Brontal Version 1.02\" within 20 s"
eval "$(xdotool getwindowgeometry --shell "$wid")"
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
# A left click at a client point, as a player clicks: press, a moment, release.
click_at() {
    xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.05 mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep "${3:-0.4}"
}
dark_red="srgb(192,0,0)"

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
# End of turn (button 8) passes the turn to player 2, whose own home is far away; a second
# end of turn brings player 1 back with the home outlined again.
click_at 22 323 0.8
[ "$(pixel 45 30)" != "$dark_red" ] || fail "player 2's turn still shows player 1's home outline"
click_at 22 323 0.8
[ "$(pixel 45 30)" = "$dark_red" ] || fail "player 1's turn did not come back: $(pixel 45 30)"
# A click on the map and one on the vertical scroll bar's down arrow.
click_at 300 200
xdotool mousemove $((X + WIDTH - 8)) $((Y + HEIGHT - 24)) sleep 0.05 click 1
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the mouse clicks"

"$close_request" "$wid" || fail "the close request could not be sent"
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after the close request"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "PASS: the game showed its window and ended with status 0 on the close request"
