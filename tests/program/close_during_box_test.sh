#!/usr/bin/env bash
# A game of two computer players without fuel on a private Xvfb display: once the first
# player ends the turn, the computer players get "Du hast keinen Sprit mehr!" box after box.
# The main window's close request (WM_DELETE_WINDOW, as a window manager sends it) must still
# end the program with status 0 while a box is up. Xvfb and the game are ended whatever
# happens. Usage: close_during_box_test.sh SEND_CLOSE_REQUEST
set -u
close_request=$1

for tool in Xvfb xdotool; do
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
    exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir "$work/game"
cp -r ./. "$work/game/"
rm -f "$work/game/sp_stand.dat" "$work/game/panzer.log" "$work/game/high.dat" "$work/game"/*.tmp

start_game() {
    (cd "$work/game" && QT_QPA_PLATFORM=xcb exec ./brontal >/dev/null 2>&1) &
    game_pid=$!
}
# The id of a visible window named exactly $1, of size $2 (or of any other size with "not").
find_window() {
    local name=$1 want=$2 size=$3 id geometry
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
at() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}
click_at() {
    xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.05 mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.4
}
close_game() {
    "$close_request" "$1" || fail "the close request could not be sent"
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after the close request $2"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
title='Brontal Version 1\.02'

# Two computer players, saved at once; the saved game then loses their fuel.
start_game
at "$(find_window "$title" is 565x475)" || fail "no title window"
click_at 130 380
at "$(find_window Programmfunktionseinstellung is 356x251)" || fail "no program functions"
click_at 25 30
click_at 240 30
xdotool type --delay 50 2
click_at 232 196
previous=
for name in Computer1 Computer2; do
    names=
    for _ in $(seq 100); do
        names=$(find_window Spielernamen is 166x280) && [ "$names" != "$previous" ] && break
        names=
        sleep 0.1
    done
    [ -n "$names" ] || fail "no names dialog for $name"
    at "$names"
    sleep 0.3
    xdotool type --delay 30 "$name"
    click_at 80 231
    previous=$names
done
main=$(find_window "$title" not 565x475) || fail "no main window"
at "$main"
sleep 0.5
click_at 20 350
at "$(find_window Optionen is 178x245)" || fail "no options dialog"
click_at 85 145
close_game "$main" "before any box"
saved="$work/game/sp_stand.dat"
[ -f "$saved" ] || fail "no saved game"
sed -i '15s/.*/0\r/;65s/.*/0\r/' "$saved"  # the fuel of both players

# Resumed, the first end of turn lets the computer players play on and on.
start_game
at "$(find_window "$title" is 565x475)" || fail "no title window at the second start"
click_at 70 320
main=$(find_window "$title" not 565x475) || fail "\"Altes Spiel\" opened no main window"
at "$main"
sleep 0.5
click_at 22 323
box=
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Brontal$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || fail "no message box came up in the computer players' turns"
close_game "$main" "sent while a message box was up"
echo "PASS: the close request during a message box ended the game with status 0"
