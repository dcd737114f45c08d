#!/usr/bin/env bash
# A game by mail between two game folders, as two players at two computers meet it, on a private
# Xvfb display with real clicks and typing, without a window manager or (MODE "openbox") under
# openbox on a 1280 x 800 screen, which maximises the main window:
# - in the first folder Anna starts a new game in "Mailbox - Modus" with Jörg, fires a shell and
#   ends her turn: the game writes the turn file, tells her so and ends;
# - in the second folder Jörg opens that file from the title ("Zugdatei", a file dialog): a game
#   new to his computer asks first, and "Nein" leaves everything as it was; he opens it again
#   and says " Ja ", watches Anna's turn replayed, finds the whole battlefield drawn and her
#   crater on it, fires a shell, saves and ends his turn; "Altes Spiel" then refuses the turn
#   he has sent and writes nothing;
# - Anna opens his file in the first folder, finds the battlefield drawn and Jörg's crater, saves
#   (the very game the replay of his file ends in) and ends the third turn, which writes the
#   next file.
# After every turn the journal of that folder replays with status 0. The last journal is shown
# again with brontal-replay --show (its window filled) and --picture (the whole battlefield,
# every tank at its place).
# Usage: play_by_mail.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER [openbox]
set -u
close_request=$1
shots=$2
mode=${3:-bare}
[ "$mode" = openbox ] && SCREEN_W=1280 SCREEN_H=800
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
mkdir -p "$shots"
keep_shots="$shots/failed.png"
rm -f "$keep_shots"

export BRONTAL_SEED=5
start_xvfb
[ "$mode" = openbox ] && start_window_manager
fresh_game_folder
folder_a=$work/game
folder_b=$work/game_b
cp -r "$folder_a" "$folder_b"

# Ends the turn by mail: the box that names the turn file is answered and the program ends.
end_turn_by_mail() {
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 -
    # The next player's turn begins here and may bring its notices first; the last box names
    # the turn file, and the program ends once it is answered.
    settle
    wait_ended "$game_pid"
    expect_game_ended "after the turn file was written" " after the turn file"
}
# Starts the game in folder $1 and clicks "Zugdatei" on the title; the file dialog gets the
# path $2. Leaves the title window's id in $title.
choose_turn_file() {
    GAME_FOLDER=$1 start_game
    local dialog
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window in $1"
    geometry_of "$title"
    title_shown
    click_at 190 325
    dialog=$(find_window 'Zugdatei öffnen' not 0x0) || fail "no file dialog after \"Zugdatei\""
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    # The dialog as the player sees it, in German ("Öffnen", "Abbrechen"), once it is drawn.
    geometry_of "$dialog"
    expected=$(snap_area 0 0 "$WIDTH" "$HEIGHT")
    wait_output not "the file dialog to be drawn" blank_dialog
    snap
    convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/file_dialog.png"
    type_text "$2"
    mark
    xdotool key Return
    gone "$dialog" || fail "the file dialog stays"
}
# The text of a dialog of the size WIDTH x HEIGHT at (X, Y) in one colour, as the window of one
# not yet drawn shows.
blank_dialog() {
    snap
    [ "$(colours_in 0 0 "$WIDTH" "$HEIGHT")" -le 1 ] && echo "$expected" || echo drawn
}
# The game's question whether to take a game new to this computer, answered "Nein" (the second
# button: Tab moves there from the default " Ja ", the space bar presses it) or $1 " Ja ".
answer_new_game() {
    local box
    box=$(box_window) || fail "no question for a game new to this computer"
    if [ "$1" = nein ]; then
        xdotool windowfocus --sync "$box" 2>/dev/null
        keys Tab
        mark
        xdotool key space
    else
        press_return_in "$box"
    fi
    gone "$box" || fail "the question stays after \"$1\""
}
# Waits for the replay of the chosen turn file and leaves the live main window in $wid once the
# replay's window has gone.
watch_replay() {
    local replay box
    replay=$(find_window 'Brontal Version 1\.02' not 565x475) || {
        box=$(window_now Brontal)
        [ -n "$box" ] && xdotool getwindowname "$box"
        snap
        fail "no replay of the turn file"
    }
    # The replay fills its window, whatever the size of the window the turns were played in.
    main_window_is "$replay"
    battlefield_drawn "the replay of the turn file" "$replay"
    # The replay plays the turns at their own pace: up to a minute.
    deadline=$((deadline + 60)) gone "$replay" || fail "the replay's window stays"
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the replay"
    main_window_is "$wid"
    settle
}
# Fails unless the whole battlefield the window shows is drawn: within the map's part of the
# client area (the map is 1200 x 800 from column 45 and row 21 on) no pixel has a colour the map
# never shows but the light grey of the home squares (two of 20 x 20): no white of an unpainted
# picture, no grey of an undrawn window or of a page beyond the map. $1 names the moment.
dialog_names='^(Brontal|Geschütz abfeuern|Optionen|Materialestellung aufgeben|Zustandsinformationen|Die Highscoreliste|Spielernamen)$'
battlefield_drawn() {
    local w=$CLIENT_W h=$CLIENT_H grey=- white=- window=- until=$((SECONDS + deadline))
    [ "$w" -gt 1245 ] && w=1245
    [ "$h" -gt 821 ] && h=821
    while [ "$SECONDS" -lt "$until" ]; do
        # A window that went before it was drawn whole ($2, the replay's) was never drawn.
        [ -n "${2:-}" ] && ! xdotool getwindowname "$2" >/dev/null 2>&1 && break
        # A dialog or a box of the replayed turn covers part of the map: looked at without one.
        if [ -n "$(xdotool search --onlyvisible --name "$dialog_names" 2>/dev/null)" ]; then
            sleep 0.1
            continue
        fi
        snap
        # A dialog that came up while the screenshot was taken spoils it too.
        if [ -n "$(xdotool search --onlyvisible --name "$dialog_names" 2>/dev/null)" ]; then
            sleep 0.1
            continue
        fi
        grey=$(X=$MAIN_X Y=$MAIN_Y count_colour 46 21 $((w - 46)) $((h - 21)) "srgb(192,192,192)")
        white=$(X=$MAIN_X Y=$MAIN_Y count_colour 46 21 $((w - 46)) $((h - 21)) "srgb(255,255,255)")
        window=$(X=$MAIN_X Y=$MAIN_Y count_colour 46 21 $((w - 46)) $((h - 21)) "srgb(239,239,239)")
        [ "$grey" -le 800 ] && [ "$white" -eq 0 ] && [ "$window" -eq 0 ] && {
            echo "$1: the battlefield of ${CLIENT_W}x$CLIENT_H is drawn whole"
            return 0
        }
        sleep 0.2
    done
    [ -f "$work/now.png" ] && cp "$work/now.png" "$shots/undrawn.png"
    fail "$1: in the map's part of the ${CLIENT_W}x$CLIENT_H client area $grey pixels are light" \
        "grey, $white white and $window window grey at the last look (undrawn.png)"
}
# The journal of folder $1 replays with status 0; $2 names it. brontal-replay runs in a folder
# without the game's data: it finds them beside itself.
journal_replays() {
    local status
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && "$1/brontal-replay" "$1/spiel.jnl") >"$work/replay.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "$2: brontal-replay spiel.jnl ends with status $status:" \
        "$(cat "$work/replay.log")"
    echo "$2: $(cat "$work/replay.log")"
}
# A text for every file of folder $1 and its content.
folder_state() {
    (cd "$1" && md5sum $(ls | sort))
}

# Turn 1: Anna, at the first computer. Under openbox her window goes back from maximised to the
# 630 x 400 the game asks for (a double click on its caption): the turn file then carries the
# size of a window other than the one Jörg watches it in.
GAME_FOLDER=$folder_a start_game
NEW_GAME_MODE_Y=90 new_game Anna Jörg
if [ "$mode" = openbox ]; then
    mark
    xdotool mousemove $((MAIN_X + 300)) $((MAIN_Y - 8)) click --repeat 2 --delay 80 1
    await "$deadline" "Anna's window to go back to 630x400" window_size_is "$wid" 630x400
    main_window_is "$wid"
    echo "Anna plays in a window of ${MAIN_W}x$MAIN_H"
    # The game has drawn its window anew and waits for her.
    game_waits "after the window's new size"
fi
fire_shell 0
GAME_FOLDER=$folder_a
save_game_in "$folder_a"
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
echo "Anna's shell landed at $anna_x, $anna_y"
end_turn_by_mail
file1=$(ls "$folder_a"/zug-*.brz 2>/dev/null | head -n 1)
[ -n "$file1" ] || fail "Anna's turn wrote no turn file"
echo "turn file 1: $(basename "$file1"), $(wc -c <"$file1") bytes"
cp "$file1" "$shots/"
journal_replays "$folder_a" "Anna's first turn"
cp "$folder_a/spiel.jnl" "$work/annas_first.jnl"

# Turn 2: a game new to Jörg's computer asks first; "Nein" leaves everything as it was.
before=$(folder_state "$folder_b")
choose_turn_file "$folder_b" "$file1"
answer_new_game nein
# The title waits for the player again.
game_waits "after \"Nein\""
[ "$(xdotool getwindowgeometry "$title" 2>/dev/null | sed -n 's/.*Geometry: //p')" = 565x475 ] ||
    fail "the title window is gone after \"Nein\""
[ -z "$(xdotool search --onlyvisible --name '^Brontal Version 1\.02$' 2>/dev/null |
    while read -r w; do xdotool getwindowgeometry "$w" | grep -v 565x475 | grep Geometry; done)" ] ||
    fail "\"Nein\" opened a battlefield"
close_game "$title"
[ "$(folder_state "$folder_b")" = "$before" ] || fail "\"Nein\" changed the files of the folder"
echo "\"Nein\" to a new game leaves the folder as it was"

# Jörg opens it again, says " Ja ", and sees Anna's crater on the whole battlefield.
choose_turn_file "$folder_b" "$file1"
answer_new_game ja
watch_replay
battlefield_drawn "Jörg's turn"
snap
convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/joergs_view.png"
sees_crater "$anna_x" "$anna_y" Anna
battlefield_drawn "Jörg's view of Anna's crater"
fire_shell 160
save_game_in "$folder_b"
joerg_x=$(saved_line "$folder_b" 4424) joerg_y=$(saved_line "$folder_b" 4425)
echo "Jörg's shell landed at $joerg_x, $joerg_y"
rm -f "$folder_b"/zug-*.brz.tmp
end_turn_by_mail
file2=$(ls "$folder_b"/zug-*.brz 2>/dev/null | head -n 1)
[ -n "$file2" ] || fail "Jörg's turn wrote no turn file"
echo "turn file 2: $(basename "$file2"), $(wc -c <"$file2") bytes"
cp "$file2" "$folder_a/mailbox.dat" "$shots/"
journal_replays "$folder_b" "Jörg's turn"

# "Altes Spiel" after the turn was sent: the refusal, the title stays, nothing is written.
before=$(folder_state "$folder_b")
GAME_FOLDER=$folder_b start_game
title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window for \"Altes Spiel\""
geometry_of "$title"
title_shown
click_at 70 320
answer_box "refusing the turn already sent"
[ -z "$(xdotool search --onlyvisible --name '^Brontal Version 1\.02$' 2>/dev/null |
    while read -r w; do xdotool getwindowgeometry "$w" | grep -v 565x475 | grep Geometry; done)" ] ||
    fail "\"Altes Spiel\" played the turn already sent again"
close_game "$title"
[ "$(folder_state "$folder_b")" = "$before" ] ||
    fail "\"Altes Spiel\" of a turn already sent changed the files of the folder"
echo "\"Altes Spiel\" refuses the turn already sent and writes nothing"

# Turn 3: Anna opens Jörg's file at the first computer and sees his crater.
choose_turn_file "$folder_a" "$file2"
watch_replay
battlefield_drawn "Anna's second turn"
sees_crater "$joerg_x" "$joerg_y" Jörg
battlefield_drawn "Anna's view of Jörg's crater"
# Her game is the one Jörg's file ends in at his computer.
GAME_FOLDER=$folder_a
save_game_in "$folder_a"
(cd "$folder_b" && ./brontal-replay "$file2" --save "$work/joergs_end.dat") >"$work/replay.log" 2>&1 ||
    fail "brontal-replay of Jörg's file: $(cat "$work/replay.log")"
cmp -s "$folder_a/sp_stand.dat" "$work/joergs_end.dat" ||
    fail "Anna's game after Jörg's file differs from the game his file ends in"
echo "Anna's saved game is the game Jörg's file ends in"
end_turn_by_mail
file3=$(ls -t "$folder_a"/zug-*.brz | head -n 1)
[ "$file3" != "$file1" ] || fail "Anna's second turn wrote no new turn file"
echo "turn file 3: $(basename "$file3"), $(wc -c <"$file3") bytes"
journal_replays "$folder_a" "Anna's second turn"

# Anna's first journal once more (under openbox played in a window of 630 x 400): shown, it
# fills its window; its picture is the whole battlefield.
cp "$work/annas_first.jnl" "$folder_a/spiel.jnl"
(cd "$folder_a" && QT_QPA_PLATFORM=xcb exec ./brontal-replay spiel.jnl --show --speed 2 \
    --picture "$work/whole.png" >"$work/show.log" 2>&1) &
game_pid=$!
wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "brontal-replay --show opened no window"
main_window_is "$wid"
battlefield_drawn "brontal-replay --show" "$wid"
deadline=$((deadline + 60)) wait_ended "$game_pid"
expect_game_ended "a minute after brontal-replay --show began" ": $(cat "$work/show.log")"
[ "$(identify -format %wx%h "$work/whole.png")" = 1200x800 ] ||
    fail "brontal-replay --picture wrote $(identify -format %wx%h "$work/whole.png"), not 1200x800"
cp "$work/whole.png" "$shots/"
(cd "$folder_a" && ./brontal-replay spiel.jnl --save "$work/end.dat") >/dev/null 2>&1
saved=$work/end.dat
current=$(line 4462)  # after 2 x 50 cells, the end mark, fog, depots, mines and craters
for p in 1 2; do
    # The tank's picture: the own one for the current player, the group's colour for the other;
    # drawn 2 pixels in (or 3 down when it faces right or left), the tiles 1 pixel left of the
    # map's x.
    facing=$(cell $p 38) n=$(cell $p 38)
    [ "$p" != "$current" ] && n=$((n + 4 * $(cell $p 2)))
    tx=$(cell $p 41) ty=$(cell $p 42)
    tx=${tx%.*} ty=${ty%.*}
    if [ "$facing" = 2 ] || [ "$facing" = 4 ]; then dx=1 dy=3; else dx=3 dy=2; fi
    size=$(identify -format %wx%h "$work/game/panzer$n.bmp")
    [ "$(convert "$work/whole.png" -crop "$size+$((tx + dx))+$((ty + dy))" +repage -format %# info:)" = \
        "$(picture_area "panzer$n.bmp")" ] ||
        fail "the picture of the whole battlefield shows no panzer$n.bmp at player $p's tank ($tx, $ty)"
    echo "the whole battlefield shows player $p's tank at $tx, $ty"
done
echo "PASS: three turns by mail, each side saw the other's shot"
