#!/usr/bin/env bash
# A game by mail between two game folders, as two players at two computers meet it, on a private
# Xvfb display with real clicks and typing:
# - in the first folder Anna starts a new game in "Mailbox - Modus" with Jörg, fires a shell and
#   ends her turn: the game writes the turn file, tells her so and ends;
# - in the second folder Jörg opens that file from the title ("Zugdatei", a file dialog), watches
#   Anna's turn replayed, finds her crater on the map, fires a shell and ends his turn;
# - Anna opens his file in the first folder, finds Jörg's crater, and ends the third turn, which
#   writes the next file.
# Usage: play_by_mail.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
mkdir -p "$shots"
keep_shots="$shots/failed.png"
rm -f "$keep_shots"

export BRONTAL_SEED=5
start_xvfb
fresh_game_folder
folder_a=$work/game
folder_b=$work/game_b
cp -r "$folder_a" "$folder_b"

# Ends the turn by mail: the box that names the turn file is answered and the program ends.
end_turn_by_mail() {
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
    # The next player's turn begins here and may bring its notices first; the last box names
    # the turn file, and the program ends once it is answered.
    local box n
    load_notice_areas
    for _ in $(seq 60); do
        kill -0 "$game_pid" 2>/dev/null || break
        box=$(window_now Brontal)
        if [ -n "$box" ]; then
            press_return_in "$box"
            sleep 0.3
            continue
        fi
        snap
        n=$(notice_on_screen)
        [ -n "$n" ] && dismiss_notice
        sleep 0.2
    done
    expect_game_ended "after the turn file was written" " after the turn file"
}
# Starts the game in folder $1 and opens the turn file $2 from the title; leaves the live main
# window in $wid once the replay's window has gone.
open_turn_file() {
    GAME_FOLDER=$1 start_game
    local title dialog replay
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window in $1"
    geometry_of "$title"
    sleep 0.5
    click_at 190 325 0.3
    dialog=$(find_window 'Zugdatei öffnen' not 0x0) || fail "no file dialog after \"Zugdatei\""
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    sleep 0.3
    xdotool type --delay 20 "$2"
    xdotool key Return
    gone "$dialog" || fail "the file dialog stays"
    replay=$(find_window 'Brontal Version 1\.02' not 565x475) || {
        box=$(window_now Brontal)
        [ -n "$box" ] && xdotool getwindowname "$box"
        snap
        fail "no replay of the turn file"
    }
    gone "$replay" || fail "the replay's window stays"
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the replay"
    main_window_is "$wid"
    sleep 1
    settle
}

# Turn 1: Anna, at the first computer.
GAME_FOLDER=$folder_a start_game
NEW_GAME_MODE_Y=90 new_game Anna Jörg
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

# Turn 2: Jörg opens it at the second computer and sees Anna's crater.
open_turn_file "$folder_b" "$file1"
sees_crater "$anna_x" "$anna_y" Anna
snap
convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/joergs_view.png"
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

# Turn 3: Anna opens Jörg's file at the first computer and sees his crater.
open_turn_file "$folder_a" "$file2"
sees_crater "$joerg_x" "$joerg_y" Jörg
end_turn_by_mail
file3=$(ls -t "$folder_a"/zug-*.brz | head -n 1)
[ "$file3" != "$file1" ] || fail "Anna's second turn wrote no new turn file"
echo "turn file 3: $(basename "$file3"), $(wc -c <"$file3") bytes"
echo "PASS: three turns by mail, each side saw the other's shot"
