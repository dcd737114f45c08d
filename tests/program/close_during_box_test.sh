#!/usr/bin/env bash
# A game of two computer players without fuel on a private Xvfb display: once the first
# player ends the turn, the computer players get "Du hast keinen Sprit mehr!" box after box.
# The main window's close request (WM_DELETE_WINDOW, as a window manager sends it) must still
# end the program with status 0 while a box is up.
# Usage: close_during_box_test.sh SEND_CLOSE_REQUEST
set -u
close_request=$1

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x ./brontal ] || { echo "FAIL: no ./brontal in $(pwd)"; exit 1; }

xvfb_screen=1024x768
source "${BASH_SOURCE%/*}/session.sh"

title='Brontal Version 1\.02'

# Two computer players, saved at once; the saved game then loses their fuel.
start_game
id=$(find_window "$title" is 565x475) || fail "no title window"
geometry_of "$id"
click_at 130 380
id=$(find_window Programmfunktionseinstellung is 356x251) || fail "no program functions"
geometry_of "$id"
click_at 25 30
click_at 240 30
xdotool type --delay 50 2
click_at 232 196
enter_names Computer1 Computer2
main=$(find_window "$title" not 565x475) || fail "no main window"
geometry_of "$main"
sleep 0.5
click_at 20 350
id=$(find_window Optionen is 178x245) || fail "no options dialog"
geometry_of "$id"
click_at 85 145
close_game "$main" "before any box"
saved="$work/game/sp_stand.dat"
[ -f "$saved" ] || fail "no saved game"
sed -i '15s/.*/0\r/;65s/.*/0\r/' "$saved"  # the fuel of both players

# Resumed, the first end of turn lets the computer players play on and on.
resume_game
sleep 0.5
click_at 22 323
box=
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Brontal$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || fail "no message box came up in the computer players' turns"
close_game "$wid" "sent while a message box was up"
echo "PASS: the close request during a message box ended the game with status 0"
