#!/usr/bin/env bash
# Players who leave the game, as they see it, from a fresh copy of the game folder (the current
# directory) on a private Xvfb display, with real mouse clicks and keys:
# - three players are set up and saved; the saved game is changed so that it is Carl's turn in
#   the last row, his tank at condition 1 beside a mine, and the game resumed;
# - Carl drives onto the mine and chooses "Ausscheiden": his tank is gone, the turn passes to
#   player 1 at once and Anna's turn begins with her wage: the status strip shows her with it
#   (the game saved then holds her capital with the wage, and resumed later it shows the same
#   picture);
# - Anna, now the first of two, chooses "Spieler löschen": no picture of her tank is left and
#   Bert holds the turn;
# - every run ends with status 0 on the close request.
# Usage: departures_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
keep_failed_shots "$shots"

start_xvfb
fresh_game_folder
saved="$work/game/sp_stand.dat"
# Line $1 of the saved game becomes $2.
put_line() {
    sed -i "$1s/.*/$2"$'\r'"/" "$saved"
}
# Cell $2 of player $1's row in the saved game becomes $3.
put_cell() {
    put_line $((50 * ($1 - 1) + $2)) "$3"
}
# The last screenshot shows the map, and no tank, in the cell whose corner is the map point
# ($1, $2) of the first view page, whose top row of tiles karte1.bmp and karte2.bmp (300 x 200
# each) is drawn from client (45, 21): map x 0 is pixel 1 of karte1.bmp.
shows_map_at() {
    local tile=1 tx=$(($1 + 1))
    [ "$tx" -ge 300 ] && tile=2 tx=$((tx - 300))
    shows_picture "karte$tile.bmp" $(($1 + 46)) $(($2 + 21)) "20x20+$tx+$2"
}
# The picture message's "Ausscheiden", the second of its four buttons: the keyboard moves on to
# it from the default button and presses it.
answer_second_button() {
    local box
    box=$(box_window) || fail "no message box $1"
    xdotool windowfocus --sync "$box" 2>/dev/null
    keys Tab
    # The button acts once the space bar is let go; the game then goes on without the box.
    mark
    xdotool key space 2>/dev/null
    sent 1
    gone "$box" || fail "the message box $1 stays after its second button"
}
dark_red="srgb(192,0,0)"

# Three players, saved in Anna's first turn.
start_game
new_game Anna Bert Carl
save_game
close_game "$wid"
[ "$(wc -l <"$saved")" -eq $((3 * 50 + 4416)) ] || fail "the saved game of three players has $(wc -l <"$saved") lines"

# The tanks side by side on the first view page at (100, 100), (200, 100) and (300, 100); Carl's
# at condition 1, a mine of Bert's in slot 1 at (320, 100), no depot, and Carl's turn.
put_cell 1 41 100
put_cell 1 42 100
put_cell 2 41 200
put_cell 2 42 100
put_cell 3 41 300
put_cell 3 42 100
put_cell 3 36 1
for n in $(seq 452 471); do put_line "$n" 0; done
put_line 472 320
put_line 473 "Ein Gruß von Bert"
put_line 474 100
put_line 4512 3
capital=$(cell 1 5)
wage=$(cell 1 45)

open_old_game
keep_shot() {
    convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/$1.png"
}
wait_picture "Carl's own tank at (300, 100) in his turn" panzer2.bmp 346 124
keep_shot carls_turn
strip_carl=$(area_of 0 0 $((CLIENT_W / 2)) 20)

# The pad's right arrow: onto the mine. Its notice (which the press that drove the tank may
# already have hidden), "Mist", then "Ausscheiden".
load_notice_areas
# Whether the game waits for the player with a message box up; a notice of the damage shown
# meanwhile is dismissed.
box_after_mine() {
    waits_since_mark || return 1
    [ -n "$(window_now Brontal)" ] && return 0
    snap
    [ "$(notice_on_screen)" = 2 ] && dismiss_notice
    seen="no message box"
    return 1
}
click_at 33 80 -
await "$deadline" "a message box after the move onto the mine" box_after_mine
answer_box "\"Dich hat es endgültig erwischt\""
answer_second_button "\"Carl, wie soll es weitergehen?\""
settle
# Anna's turn: her own tank, her home outlined, and the strip no longer Carl's.
wait_picture "Anna's tank in her turn after \"Ausscheiden\" of the last row" panzer2.bmp 146 124
keep_shot after_ausscheiden
wait_pixel 45 30 "$dark_red" "Anna's home outlined after \"Ausscheiden\""
[ "$(area_of 0 0 $((CLIENT_W / 2)) 20)" != "$strip_carl" ] ||
    fail "the status strip still shows Carl after \"Ausscheiden\""
for x in 300 320; do
    shows_map_at "$x" 100 || fail "a picture of Carl's tank is left at ($x, 100)"
done
before_save=$(client_picture)
cp "$work/client.png" "$work/saved.png"
save_game
[ "$(wc -l <"$saved")" -eq $((2 * 50 + 4416)) ] || fail "the saved game after \"Ausscheiden\" has $(wc -l <"$saved") lines"
[ "$(line 4462)" = 1 ] || fail "the turn after \"Ausscheiden\" of the last row is player $(line 4462)'s"
[ "$(cell 1 1)" = Anna ] && [ "$(cell 2 1)" = Bert ] || fail "the rows after \"Ausscheiden\" are $(cell 1 1), $(cell 2 1)"
[ "$(cell 1 5)" = $((capital + wage)) ] ||
    fail "Anna's capital is $(cell 1 5), not $capital with her wage of $wage"
cp "$saved" "$work/after_ausscheiden.dat"

# "Spieler löschen" in Anna's turn (options, button 9): Bert holds the turn; no picture of
# Anna's tank is left.
back_to_main
open_command_dialog 350 Optionen 178x245 88 122
click_at 85 25
gone "$dialog" || fail "the options dialog stays after \"Spieler löschen\""
back_to_main
wait_picture "Bert's tank in his turn after \"Spieler löschen\"" panzer2.bmp 246 124
keep_shot after_spieler_loeschen
shows_map_at 100 100 || fail "a picture of Anna's tank is left after \"Spieler löschen\""
close_game "$wid"

# Started again, the game saved after "Ausscheiden" shows what the screen showed then.
resume_saved_game "$before_save" "$work/after_ausscheiden.dat" "$shots/departures"
echo "PASS: the last row left and player 1 began a new turn with the wage; a deleted tank vanished"
