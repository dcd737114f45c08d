#!/usr/bin/env bash
# The README's first game, click by click, as a new player follows it on a desktop (a private
# Xvfb display with openbox), from a fresh copy of the game folder (the current directory):
# - "Altes Spiel" without a saved game answers "Kein altes Spiel gefunden!"; "Neustart", "2"
#   and " OK ", Anna and Ben with the preselected groups;
# - Anna's tank on her home in the top-left corner, the overview with a yellow and a blue mark,
#   the red dot of summit 1 at map point (220, 360);
# - ten moves right, the eleventh refused with "Du bist schon weit genug gefahren!"; in her
#   second turn one right and nine down, in her third nine down onto the summit, which the
#   summit's notice greets;
# - both players end their turns until the notice of the conquest comes at the start of
#   Anna's fifth turn after the arrival, and not before;
# - saved: the summit marks "X----", 7 turns played, 293 points, about 660 litres driven; the
#   window closes with status 0 and "Altes Spiel" resumes the game.
# The notices a turn or a move may bring at random (a wage rise, a depot on the way) are
# answered as a player answers them. Screenshots of the way are kept in SCREENSHOT_FOLDER.
# Usage: first_game_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
# A screen of 1024 x 768, on which the maximised main window shows summit 1 at once; smaller
# screenshots than on the others' screens keep the many looks for notices quick.
SCREEN_W=1024 SCREEN_H=768
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
keep_failed_shots "$shots"
start_xvfb
start_window_manager
fresh_game_folder
saved="$work/game/sp_stand.dat"
# Cell $1 of Anna's row in the saved game.
anna() {
    line "$1"
}
# Keeps the main window on the last screenshot as $shots/$1.png.
keep() {
    convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/$1.png"
}
# A click on the direction pad's arrow $1 (right or down), and the notices it may bring.
depots=0
pad() {
    case $1 in
    right) X=$MAIN_X Y=$MAIN_Y click_at 33 80 - ;;
    down) X=$MAIN_X Y=$MAIN_Y click_at 22 95 - ;;
    esac
    settle  # a depot's or the summit's notice comes as soon as the move is done
    case " $notices " in *" 6 "*) depots=$((depots + 1)) ;; esac
    case " $notices " in *" 4 "*) summit_notices=$((summit_notices + 1)) ;; esac
}

# 1. and 11. The title; without a saved game "Altes Spiel" answers and the title stays.
start_game
title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window"
geometry_of "$title"
title_shown
click_at 70 320
answer_box "\"Kein altes Spiel gefunden!\""
kill -0 "$game_pid" || fail "the game ended at \"Altes Spiel\""
# 2. and 3. "Neustart", "2" and " OK ", Anna and Ben.
pick_mode=no new_game Anna Ben
# 4. Anna's tank faces right on her home; the overview shows a yellow and a blue tank.
wait_picture "Anna's tank in the top-left corner" panzer2.bmp 46 24
keep battlefield
click_at 22 283
for colour in "rgb(255,255,0)" "rgb(0,0,255)"; do
    wait_count $((CLIENT_W - 300)) $((CLIENT_H - 200)) 300 200 "$colour" 25 \
        "the overview to show one tank's mark of $colour"
done
keep overview
click_at 22 283
# 5. The red dot of summit 1 at map point (220, 360), shown at client (275, 391).
wait_pixel 275 391 "srgb(255,0,0)" "the red dot of summit 1"

# 6. Ten moves right; the next one is refused.
summit_notices=0
for _ in $(seq 10); do pad right; done
X=$MAIN_X Y=$MAIN_Y click_at 33 80
answer_box "\"Du bist schon weit genug gefahren!\""
wait_picture "Anna's tank ten cells right of her home" panzer2.bmp 246 24
keep first_turn
# 7. Anna and Ben end their turns.
end_turn
end_turn
# 8. One right and nine down; both end their turns; nine down onto the summit.
pad right
for _ in $(seq 9); do pad down; done
end_turn
end_turn
for _ in $(seq 9); do pad down; done
snap
keep on_the_summit
[ "$summit_notices" -eq 1 ] || fail "the summit's notice came $summit_notices times on the way"
echo "Anna arrived on summit 1; $depots depots on the way"

# 9. Anna and Ben end their turns; the fifth turn of Anna's after the arrival conquers it.
for turn in 4 5 6 7 8; do
    end_turn  # Anna's
    case " $notices " in *" 4 "*) fail "a summit notice at the start of Ben's turn" ;; esac
    end_turn  # Ben's, then Anna's turn $turn begins
    case " $notices " in
    *" 4 "*)
        [ "$turn" -eq 8 ] || fail "summit 1 was conquered at the start of Anna's turn $turn"
        echo "the conquest's notice at the start of Anna's turn $turn"
        ;;
    *) [ "$turn" -lt 8 ] || fail "no conquest at the start of Anna's fifth turn after arriving" ;;
    esac
done
snap
keep conquered

# 10. Saved: what the status dialog and the strip show is in Anna's row.
save_game
[ "$(anna 7)" = "X----" ] || fail "Anna's summits are \"$(anna 7)\", not X----"
[ "$(anna 9)" = 7 ] || fail "Anna has played $(anna 9) turns, not 7"
[ "$(anna 4)" = 293 ] || fail "Anna has $(anna 4) points, not 293"
fuel=$(anna 15)
if [ "$depots" -eq 0 ]; then
    [ "$fuel" = 340 ] || fail "Anna has $fuel litres left, not 340"
else
    [ "$fuel" -ge 340 ] || fail "Anna has $fuel litres left"
fi
echo "saved: X----, 7 turns, 293 points, $fuel litres"
close_game "$wid"
# 11. "Altes Spiel" resumes it.
open_old_game
close_game "$wid"
echo "PASS: the README's first game reached summit 1, conquered it, saved and resumed it"
