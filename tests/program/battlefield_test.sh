#!/usr/bin/env bash
# A new battlefield as a player chooses it, on a private Xvfb display (bare, or under openbox):
# - "Neustart": the program functions show Brontal's overview; "Neues Schlachtfeld Nr." with
#   1234, then 4711, shows each one's picture, and going back to a number shows its picture
#   again; the three pictures are kept in SHOTS/ (brontal.png, 1234.png, 4711.png: the README's),
#   and the whole dialog with 4711 as setup.png;
# - " OK " and two names: the overview in the main window is the picture the set-up showed,
#   not Brontal's; a shell is fired, the game saved (sp_feld.dat names 4711) and the window
#   closed;
# - started again, "Altes Spiel" resumes on the same battlefield, pixel for pixel, and saving
#   it again writes the same file.
# Usage: battlefield_test.sh SEND_CLOSE_REQUEST SHOTS [openbox|bare]
set -u
close_request=$1
shots=$2
mode=${3:-bare}
source "${BASH_SOURCE%/*}/game_driver.sh"
require_tools
start_xvfb
[ "$mode" = openbox ] && start_window_manager
fresh_game_folder
keep_failed_shots "$shots"
BRONTAL_SEED=${BRONTAL_SEED:-17} start_game

open_program_functions
# The picture of the battlefield chosen: 240 x 160 at (366, 76) of the dialog.
preview() { snap_area 366 76 240 160; }
keep_preview() {
    convert "$work/now.png" -crop "240x160+$((X + 366))+$((Y + 76))" +repage "$shots/$1.png"
}
wait_picture "Brontal's overview in the set-up" karte17.bmp 366 76
keep_preview brontal
brontal=$(area_of 366 76 240 160)
# "Neues Schlachtfeld Nr." without a number: one is drawn, and its picture shows.
click_at 372 56
expected=$brontal
wait_output not "a drawn battlefield's picture instead of Brontal's" preview
# Each number typed shows its own battlefield.
click_at 560 56
keys ctrl+a
type_text 1234
expected=$(area_of 366 76 240 160)
wait_output not "the picture of battlefield 1234" preview
keep_preview 1234
pic_1234=$(area_of 366 76 240 160)
[ "$pic_1234" != "$brontal" ] || fail "battlefield 1234 shows Brontal's picture"
keys ctrl+a
type_text 4711
expected=$pic_1234
wait_output not "the picture of battlefield 4711" preview
keep_preview 4711
pic_4711=$(area_of 366 76 240 160)
window_shot "$functions" "$shots/setup.png"
[ "$pic_4711" != "$brontal" ] || fail "battlefield 4711 shows Brontal's picture"
# Back to 1234 and to 4711: each number gives its picture again.
keys ctrl+a
type_text 1234
expected=$pic_1234
wait_output is "battlefield 1234's picture again" preview
keys ctrl+a
type_text 4711
expected=$pic_4711
wait_output is "battlefield 4711's picture again" preview
# The middle of the picture, where no tank's mark lies in the overview.
middle_4711=$(area_of 406 96 160 120)
middle_brontal=$(X=0 Y=0 area_of 40 20 160 120 "$work/game/karte17.bmp")
# Two players, " OK ", two names.
click_at 240 30
keys ctrl+a
type_text 2
click_at 232 196
gone "$functions" || fail "the program-function dialog stays after \" OK \""
enter_names Anna Bert
game_waits "with the new battlefield"

# The overview (button 7) shows the battlefield the set-up showed, not Brontal.
click_at 22 283
overview_x=$((CLIENT_W - 260)) overview_y=$((CLIENT_H - 180))
expected=$middle_4711
wait_output is "the overview to show battlefield 4711" snap_area $((overview_x + 40)) \
    $((overview_y + 20)) 160 120
[ "$middle_4711" != "$middle_brontal" ] || fail "battlefield 4711's middle is Brontal's"
click_at 22 283

# The command bar and the battlefield below the status strip, on a fresh screenshot (kept in
# $work/map.png). The strip is left out: the press on "Altes Spiel" may still be held when the
# main window opens, and the strip then shows the height of the point below the mouse.
map_picture() {
    import -window root "$work/map.png" || fail "no screenshot"
    X=$MAIN_X Y=$MAIN_Y area_of 0 21 45 $((CLIENT_H - 21)) "$work/map.png"
    X=$MAIN_X Y=$MAIN_Y area_of 46 21 $((CLIENT_W - 46)) $((CLIENT_H - 21)) "$work/map.png"
}
# A shell, then "Spiel speichern": the note beside the saved game names the battlefield.
fire_shell
before_save=$(map_picture)
cp "$work/map.png" "$shots/saved.png"
save_game
await "$deadline" "sp_feld.dat to name battlefield 4711" \
    grep -q "^4711"$'\r'"\$" "$work/game/sp_feld.dat"
lines=$(wc -l <"$work/game/sp_stand.dat")
[ "$lines" -eq 4516 ] || fail "the saved game of two players has $lines lines, not 4516"
cp "$work/game/sp_stand.dat" "$work/first_save.dat"
close_game "$wid"

# "Altes Spiel": the same battlefield, the same picture; saved again, the same file.
open_old_game
expected=$before_save
poll "$deadline" output_is is map_picture || {
    cp "$work/map.png" "$shots/resumed.png"
    fail "the resumed battlefield looks different from the saved one ($shots/saved.png, resumed.png)"
}
save_game
cmp -s "$work/game/sp_stand.dat" "$work/first_save.dat" || fail "the resumed game saves differently"
grep -q "^4711"$'\r'"\$" "$work/game/sp_feld.dat" || fail "the resumed game's note names another battlefield"
close_game "$wid"
echo "PASS: battlefield 4711 chosen with its picture, played, saved and resumed pixel for pixel ($mode)"
