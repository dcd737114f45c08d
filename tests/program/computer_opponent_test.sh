#!/usr/bin/env bash
# A game against the computer as a new player starts it, on a private Xvfb display: the title,
# "Neustart", the program functions with "Einspieler Modus ab Version 1.1", one opponent of the
# strength "Meisterkanonier", the player's name. The player then only ends his turns; within
# ten rounds the computer's shells must hit his tank, which he learns from the damage notice
# (alert2.bmp). Every notice and box meant for him is answered as a player answers it; the
# computer's own questions must not wait for him. The settings are kept with "Speichern".
# Usage: computer_opponent_test.sh SEND_CLOSE_REQUEST
set -u
close_request=$1
source "${BASH_SOURCE%/*}/game_driver.sh"
require_tools
start_xvfb
fresh_game_folder
BRONTAL_SEED=${BRONTAL_SEED:-23} start_game

open_program_functions
click_at 30 60   # "Einspieler Modus ab Version 1.1"
click_at 240 60  # the number of opponents
keys ctrl+a
type_text 1
click_at 255 150 # "Meisterkanonier"
click_at 133 196 # "Speichern"
gone "$functions" || fail "the program-function dialog stays after \"Speichern\""
await "$deadline" "\"Speichern\" to write panzer.log" test -s "$work/game/panzer.log"
printf 'line 2 %s, line 9 %s, line 12 %s\n' "$(sed -n '2{s/\r$//;p}' "$work/game/panzer.log")" \
    "$(sed -n '9{s/\r$//;p}' "$work/game/panzer.log")" "$(sed -n '12{s/\r$//;p}' "$work/game/panzer.log")"
[ "$(sed -n '2{s/\r$//;p}' "$work/game/panzer.log")" = 1 ] || fail "panzer.log does not hold mode 1"
[ "$(sed -n '9{s/\r$//;p}' "$work/game/panzer.log")" = 1 ] || fail "panzer.log does not hold one opponent"
[ "$(sed -n '12{s/\r$//;p}' "$work/game/panzer.log")" = 3 ] || fail "panzer.log does not hold strength 3"

names=$(find_window Spielernamen is 166x280) || fail "no names dialog"
geometry_of "$names"
wait_pixel 5 5 "srgb(192,192,192)" "the light grey of the names dialog"
type_text Anna
click_at 80 231
gone "$names" || fail "the names dialog stays after \"Weiter\""
# Only one names dialog: the opponent needs none.
wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the name"
main_window_is "$wid"

hit=
for round in $(seq 10); do
    # The computer's turn: what is meant for Anna is answered until the game waits for her with
    # nothing on the screen; the computer's own questions never wait for her.
    echo "round $round"
    end_turn
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended in round $round"
    case " $notices " in *" 2 "*) hit=$round ;; esac
    [ -n "$hit" ] && break
done
[ -n "$hit" ] || fail "in ten rounds the Meisterkanonier never hit Anna's tank"
echo "round $hit: Anna's tank was hit"
close_game "$wid"
echo "PASS: the Meisterkanonier hit the player's tank in round $hit"
