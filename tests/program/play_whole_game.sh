#!/usr/bin/env bash
# A game of two players as they meet it, from a fresh copy of the game folder (the current
# directory) on a private Xvfb display, with real mouse clicks and typing:
# - the title, "Neustart", two players named in the names dialogs, the second one choosing the
#   green group; the main window shows the map, Anna's tank on her home and, on the overview,
#   a yellow and a white mark;
# - Anna drives three cells on the direction pad and lays a mine with a right click; she fires
#   a shell through the fire dialog after one step each on the elevation and the charge bar,
#   orders powder and fuel, looks at the high scores and saves the game in the middle of her
#   turn: the saved game holds her stocks after the shot and the order, the gun settings, the
#   mine with her greeting and the crater, which the screen shows too;
# - Jörg lays a mine through the fire dialog; at Anna's next turn the supplies arrive with
#   their notice; saved again, the stocks hold the delivery;
# - the window is closed and the program ends with status 0; started again, "Altes Spiel"
#   resumes the same picture, and saving it writes the same file.
# The notices that turn starts may bring at random (a wage rise) are answered as a player
# answers them. Xvfb and the game are ended whatever happens.
# Usage: play_whole_game.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
keep_failed_shots "$shots"

start_xvfb
fresh_game_folder
saved="$work/game/sp_stand.dat"
# Fails unless line $1 of the saved game is $2; $3 says what the line holds.
expect_line() {
    [ "$(line "$1")" = "$2" ] || fail "the saved game holds $3 \"$(line "$1")\", not \"$2\""
}
# Fails unless cell $2 of player $1 is $3; $4 says what the cell holds.
expect_cell() {
    expect_line $((50 * ($1 - 1) + $2)) "$3" "$4"
}
# Keeps the last screenshot's part of the screen that holds window $1 as $shots/$2.png.
keep() {
    (
        geometry_of "$1"
        convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/$2.png"
    )
}
dark_red="srgb(192,0,0)"

start_game
new_game Anna "Jörg:4"
[ "${WIDTH}x$HEIGHT" = 630x400 ] || fail "the main window is ${WIDTH}x$HEIGHT, not 630x400"
# The map fills the battlefield; Anna's own tank faces right on her home (0, 0), shown from
# client (46, 21), which is outlined dark red in her turn.
wait_picture "Anna's tank on her home" panzer2.bmp 46 24
keep "$wid" battlefield
colours=$(colours_in 46 21 $((CLIENT_W - 46)) $((CLIENT_H - 21)))
[ "$colours" -gt 200 ] || fail "the battlefield shows only $colours colours"
wait_pixel 45 30 "$dark_red" "Anna's home outlined"

# The overview map (button 7) marks each tank with a 5 x 5 square in its group's colour:
# yellow for Anna, who kept the preselected group, and white for Jörg, as for every group but
# yellow and blue.
click_at 22 283
for colour in "rgb(255,255,0)" "rgb(255,255,255)"; do
    wait_count $((CLIENT_W - 300)) $((CLIENT_H - 200)) 300 200 "$colour" 25 \
        "the overview to show one tank's mark of $colour"
done
click_at 22 283

# The direction pad: right, down, down; the tank faces where it drove.
click_at 33 80
wait_picture "the pad's right arrow to drive the tank right" panzer2.bmp 66 24
shows_picture panzer2.bmp 46 24 && fail "the tank is still on its home"
# A move repaints the cell it leaves at each of its ten steps, so after a move down the last
# two rows of the picture show only at the next repaint of the cell.
click_at 22 95
click_at 22 95
wait_picture "the pad's down arrow to drive the tank two cells down" panzer3.bmp 68 63 14x16+0+0
# A right click on the map buries a mine under the tank at (20, 40).
click_at 300 200 "" 3

# The fire dialog, centred on the client area, dark red.
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
fire=$dialog
# One press in the elevation bar's trough left of the thumb (45 to 40 degrees), one on the
# charge bar's right arrow (15 to 16 kg).
click_at 250 20
click_at 382 80
wait_pixel 445 185 "$dark_red" "the fire dialog's dark red"
keep "$fire" fire_dialog
back_to_main
wait_picture "the tank drawn whole after the fire dialog opened" panzer3.bmp 68 63
strip_before=$(area_of 0 0 "$CLIENT_W" 20)
# While the shell flies the status strip shows its height above the ground. Screenshots of the
# strip are taken all along the shot; whether one falls into the flight depends on the
# machine's pace, so it is reported, not required.
: >"$work/flying"
(
    i=0
    while [ -e "$work/flying" ]; do
        i=$((i + 1))
        import -window root -crop "${CLIENT_W}x20+$MAIN_X+$MAIN_Y" "$work/strip_$i.png" 2>/dev/null
    done
) &
strip_pid=$!
geometry_of "$fire"
# The shell flies, lands and its effects are told before the game waits again.
click_at 395 140 -
settle
rm "$work/flying"
wait "$strip_pid"
gone "$fire" || fail "the fire dialog stays after \"Feuer\""
back_to_main
snap
strip_after=$(area_of 0 0 "$CLIENT_W" 20)
flight=0 frames=0
for frame in "$work"/strip_*.png; do
    frames=$((frames + 1))
    area=$(convert "$frame" -format %# info:)
    [ "$area" != "$strip_before" ] && [ "$area" != "$strip_after" ] && flight=$((flight + 1))
done
echo "the shell's flight shows in $flight of $frames screenshots of the status strip"

# The order dialog, centred, light grey: one press in the powder bar's trough (5 kg), one on
# the fuel bar's right arrow (1 l); "Bestellen" and the delivery time's message box.
open_command_dialog 120 'Materialestellung aufgeben' 465x341 233 171
order=$dialog
click_at 295 60
click_at 312 210
wait_pixel 455 330 "srgb(192,192,192)" "the order dialog's light grey"
keep "$order" order_dialog
click_at 165 281
answer_box "with the delivery time"
gone "$order" || fail "the order dialog stays after \"Bestellen\""
back_to_main

# The high-score dialog, centred, light yellow, with the running game's players in the left
# list and the 50 ranks in the right one.
open_command_dialog 240 'Die Highscoreliste' 551x374 275 187
scores=$dialog
wait_pixel 5 5 "srgb(255,255,192)" "the high-score dialog's light yellow"
keep "$scores" high_scores
for left in 10 280; do
    [ "$(colours_in $((left + 4)) 64 230 212)" -gt 2 ] || fail "the list at x $left shows no text"
done
click_at 502 316
gone "$scores" || fail "the high-score dialog stays after \"Ok\""
back_to_main

# Saved in the middle of Anna's turn: two players, 50 lines each, then the tables.
save_game
lines=$(wc -l <"$saved")
[ "$lines" -eq $((50 * 2 + 4416)) ] || fail "the saved game of two players has $lines lines"
[ "$(grep -c $'\r$' "$saved")" -eq "$lines" ] || fail "not every line of the saved game ends in CR LF"
expect_cell 1 1 Anna "the first name"
expect_cell 1 2 1 "Anna's group"
expect_cell 2 1 Jörg "the second name"
expect_cell 2 2 4 "Jörg's group"
expect_line 101 -1 "at the end of the players"
# The shot took one shell and 16 kg of powder; the gun keeps its settings.
expect_cell 1 10 484 "Anna's powder after the shot"
expect_cell 1 11 9 "Anna's shells after the shot"
expect_cell 1 31 40 "the elevation"
expect_cell 1 32 180 "the direction"
expect_cell 1 33 16 "the charge"
expect_line 4466 1 "as the shots of the turn"
# The mine cost one of five; it lies in the first slot with Anna's greeting.
expect_cell 1 13 4 "Anna's mines"
expect_line 422 20 "as the mine's x"
expect_line 423 "Ein Gruß von Anna" "as the mine's greeting"
expect_line 424 40 "as the mine's y"
# The order: 5 kg of powder at 10 to 19 DM, 1 l of fuel at 4 to 6 DM and the fee of 1000 DM,
# delivered in one round since the tank is near home.
expect_cell 1 20 5 "as the powder ordered"
expect_cell 1 25 1 "as the fuel ordered"
expect_cell 1 29 1 "as the delivery days"
capital=$(cell 1 5)
[ "$capital" -ge 3899 ] && [ "$capital" -le 3946 ] || fail "Anna's capital after the order is $capital"
fuel=$(cell 1 15)
expect_cell 1 41 20 "as the tank's x"
expect_cell 1 42 40 "as the tank's y"
expect_line 4462 1 "as the current player"
# The crater of the shell (the first impact mark) is a brown disc at its map point; on the
# first view page unless the shell flew far.
snap
crater_x=$(line 4422) crater_y=$(line 4423)
cx=${crater_x%.*} cy=${crater_y%.*}
echo "the shell landed at $crater_x, $crater_y"
[ "$crater_x" != 0 ] || fail "the saved game holds no crater"
if [ "$cx" -gt 0 ] && [ "$cx" -lt 300 ] && [ "$cy" -gt 0 ] && [ "$cy" -lt 200 ] &&
    { [ "$cx" -lt 17 ] || [ "$cx" -gt 40 ] || [ "$cy" -lt 37 ] || [ "$cy" -gt 60 ]; } &&
    { [ "$cx" -gt 22 ] || [ "$cy" -gt 22 ]; }; then
    wait_pixel $((cx + 46)) $((cy + 21)) "srgb(70,70,20)" "the crater at client $((cx + 46)),$((cy + 21))"
else
    echo "the crater lies off the first view page or under a tank or home; not looked for"
fi

# Jörg's turn: the view follows his tank to the last pages (4, 4), which show the map's
# bottom-right corner at the window's edge (the view never goes past the map: its corner is map
# point (1245 - W, 821 - H)); there his home at (1180, 780) is outlined and his own tank faces
# right on it.
end_turn
ox=$((1245 - CLIENT_W)) oy=$((821 - CLIENT_H))
wait_picture "Jörg's turn to show his tank on his home" panzer2.bmp \
    $((1180 + 46 - ox)) $((780 + 21 - oy + 3))
wait_pixel $((1180 + 45 - ox)) $((780 + 21 - oy + 9)) "$dark_red" "Jörg's home outlined"
keep "$wid" jorgs_turn
# "Mine" in the fire dialog buries a mine under his tank.
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
fire=$dialog
click_at 285 140
gone "$fire" || fail "the fire dialog stays after \"Mine\""
back_to_main

# Anna's next turn brings the supplies with their notice, dismissed by a click.
end_turn
case " $notices " in
*" 1 "*) ;;
*) fail "no delivery notice at the start of Anna's turn" ;;
esac
wait_picture "Anna's turn to show her tank again" panzer3.bmp 68 63
wait_pixel 45 30 "$dark_red" "Anna's home outlined again"

before_save=$(client_picture)
cp "$work/client.png" "$work/saved.png"
strip_unsaved=$(area_of 0 0 "$CLIENT_W" 20 "$work/client.png")
save_game
expect_cell 1 10 489 "Anna's powder after the delivery"
expect_cell 1 11 9 "Anna's shells after the delivery"
expect_cell 1 15 $((fuel + 1)) "Anna's fuel after the delivery"
expect_cell 1 29 0 "as the delivery days after the delivery"
expect_cell 1 9 1 "as Anna's rounds played"
expect_cell 2 9 1 "as Jörg's rounds played"
[ "$(cell 1 5)" -ge $((capital + 300)) ] || fail "Anna's capital $(cell 1 5) holds no wage"
expect_cell 2 13 4 "Jörg's mines"
expect_line 426 1180 "as the second mine's x"
expect_line 427 "Ein Gruß von Jörg" "as the second mine's greeting"
expect_line 428 780 "as the second mine's y"
expect_line 4466 0 "as the shots of the new turn"
cp "$saved" "$work/first_save.dat"
cp "$saved" "$shots/sp_stand.dat"
# The screen as the game closes ("Spiel gespeichert" in the strip): where its replay must end.
expected=$strip_unsaved
wait_output not "the status strip to say \"Spiel gespeichert\"" snap_area 0 0 "$CLIENT_W" 20
cp "$work/now.png" "$work/at_close.png"
close_game "$wid"
echo "the game ended with status 0 on the close request"

# The journal of that game, replayed headless, ends in the very game the live one saved last.
journal="$work/game/spiel.jnl"
[ -s "$journal" ] || fail "the game left no journal"
cp "$journal" "$shots/spiel.jnl"
(cd "$work/game" && ./brontal-replay "$journal" --save "$work/replayed.dat") >"$work/replay.log" 2>&1 ||
    fail "the replay of the journal failed: $(cat "$work/replay.log")"
echo "replay: $(cat "$work/replay.log")"
cmp -s "$work/replayed.dat" "$work/first_save.dat" ||
    fail "the replay's saved game differs from the live one's"
# Cut in the middle, it replays up to where it stops (status 0); with a check value changed it
# names that turn (status 1); a damaged one is refused (status 2).
replay_status() {
    (cd "$work/game" && ./brontal-replay "$1") >"$work/replay.log" 2>&1
    echo $?
}
head -c $(($(wc -c <"$journal") * 2 / 3)) "$journal" >"$work/cut.jnl"
[ "$(replay_status "$work/cut.jnl")" = 0 ] && grep -q "Protokoll endet in Zug" "$work/replay.log" ||
    fail "the cut journal did not replay to where it stops: $(cat "$work/replay.log")"
sed '0,/^T 1 /s/^T 1 \(.\)/T 1 x\1/' "$journal" | sed 's/^T 1 x0/T 1 1/; s/^T 1 x./T 1 0/' >"$work/changed.jnl"
[ "$(replay_status "$work/changed.jnl")" = 1 ] && grep -q "weicht in Zug 1 " "$work/replay.log" ||
    fail "a changed check value was not named: $(cat "$work/replay.log")"
printf 'BRONTAL-JOURNAL 1\ngame zz\n' >"$work/damaged.jnl"
[ "$(replay_status "$work/damaged.jnl")" = 2 ] || fail "a damaged journal was not refused"
# Played again in a window on the Qt platform offscreen, it ends in the picture the player saw.
(cd "$work/game" && QT_QPA_PLATFORM=offscreen ./brontal-replay "$journal" --show --speed 50 \
    --picture "$work/replayed.png") >"$work/replay_show.log" 2>&1 ||
    fail "the replay in a window failed: $(tail -n 3 "$work/replay_show.log")"
# The picture is the whole battlefield, 1200 x 800 from the tiles' first column (client 45,
# map x -1) on; the live battlefield as the game closed (view page 1, Anna's turn) is its
# top-left part.
[ "$(identify -format %wx%h "$work/replayed.png")" = 1200x800 ] ||
    fail "the replay's picture is $(identify -format %wx%h "$work/replayed.png"), not 1200x800"
convert "$work/at_close.png" -crop "${CLIENT_W}x$CLIENT_H+$MAIN_X+$MAIN_Y" +repage "$work/live.png"
live=$(convert "$work/live.png" -crop "$((CLIENT_W - 46))x$((CLIENT_H - 21))+46+21" +repage \
    -format %# info:)
again=$(convert "$work/replayed.png" -crop "$((CLIENT_W - 46))x$((CLIENT_H - 21))+1+0" +repage \
    -format %# info:)
[ "$live" = "$again" ] || {
    cp "$work/replayed.png" "$shots/replayed.png"
    cp "$work/live.png" "$shots/live.png"
    fail "the replay in a window ends in another picture ($shots/replayed.png, live.png)"
}
echo "the replay in a window ends in the picture of the live game"

# Started again, "Altes Spiel" resumes Anna's turn as it was saved.
resume_saved_game "$before_save" "$work/first_save.dat" "$shots/whole_game"
echo "PASS: two players moved, fired, ordered, laid mines, saved, resumed the same game"
