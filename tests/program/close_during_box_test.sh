#!/usr/bin/env bash
# A game of two computer players without fuel on a private Xvfb display: once the first
# player ends the turn, the computer players get "Du hast keinen Sprit mehr!" box after box.
# The main window's close request (WM_DELETE_WINDOW, as a window manager sends it) must still
# end the program with status 0 while a box is up.
# Usage: close_during_box_test.sh SEND_CLOSE_REQUEST
set -u
close_request=$1
source "${BASH_SOURCE%/*}/game_driver.sh"
require_tools
start_xvfb
fresh_game_folder

# Two computer players, saved at once; the saved game then loses their fuel.
start_game
new_game Computer1 Computer2
save_game
close_game "$wid"
saved="$work/game/sp_stand.dat"
sed -i '15s/.*/0\r/;65s/.*/0\r/' "$saved"  # the fuel of both players

# Resumed, the first end of turn lets the computer players play on and on.
open_old_game
click_at 22 323 -
box_window >/dev/null || fail "no message box came up in the computer players' turns"
close_game "$wid"
echo "PASS: the close request during a message box ended the game with status 0"
