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

title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window within 20 s"
geometry_of "$title"
sleep 0.5
click_at 130 380 0.05
functions=$(find_window Programmfunktionseinstellung is 356x251) ||
    fail "no program-function dialog after \"Neustart\""
geometry_of "$functions"
sleep 0.3
click_at 30 60 0.1   # "Einspieler Modus ab Version 1.1"
click_at 240 60 0.1  # the number of opponents
xdotool key ctrl+a
xdotool type --delay 50 1
click_at 255 150 0.1  # "Meisterkanonier"
click_at 133 196 0.05 # "Speichern"
gone "$functions" || fail "the program-function dialog stays after \"Speichern\""
printf 'line 2 %s, line 9 %s, line 12 %s\n' "$(sed -n '2{s/\r$//;p}' "$work/game/panzer.log")" \
    "$(sed -n '9{s/\r$//;p}' "$work/game/panzer.log")" "$(sed -n '12{s/\r$//;p}' "$work/game/panzer.log")"
[ "$(sed -n '2{s/\r$//;p}' "$work/game/panzer.log")" = 1 ] || fail "panzer.log does not hold mode 1"
[ "$(sed -n '9{s/\r$//;p}' "$work/game/panzer.log")" = 1 ] || fail "panzer.log does not hold one opponent"
[ "$(sed -n '12{s/\r$//;p}' "$work/game/panzer.log")" = 3 ] || fail "panzer.log does not hold strength 3"

names=$(find_window Spielernamen is 166x280) || fail "no names dialog"
geometry_of "$names"
sleep 0.3
xdotool type --delay 30 Anna
click_at 80 231 0.05
gone "$names" || fail "the names dialog stays after \"Weiter\""
# Only one names dialog: the opponent needs none.
wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the name"
main_window_is "$wid"
sleep 1

# The processor time the game has used so far, in clock ticks.
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$game_pid/stat" 2>/dev/null || echo 0
}
load_notice_areas
hit=
for round in $(seq 10); do
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
    # The computer's turn: answer what is meant for Anna until the game waits for her.
    calm=0 last=$(cpu_ticks)
    for _ in $(seq 200); do
        sleep 0.3
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended in round $round"
        box=$(window_now Brontal)
        if [ -n "$box" ]; then
            echo "round $round: a box for Anna, answered"
            press_return_in "$box"
            calm=0
            continue
        fi
        snap
        n=$(notice_on_screen)
        if [ -n "$n" ]; then
            echo "round $round: notice alert$n.bmp"
            [ "$n" = 2 ] && hit=$round
            dismiss_notice
            calm=0
            continue
        fi
        now=$(cpu_ticks)
        if [ "$now" = "$last" ]; then calm=$((calm + 1)); else calm=0; fi
        last=$now
        [ "$calm" -ge 3 ] && break
    done
    [ -n "$hit" ] && break
done
[ -n "$hit" ] || fail "in ten rounds the Meisterkanonier never hit Anna's tank"
echo "round $hit: Anna's tank was hit"
close_game "$wid"
echo "PASS: the Meisterkanonier hit the player's tank in round $hit"
