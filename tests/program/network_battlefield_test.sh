#!/usr/bin/env bash
# A network game on a new battlefield, on two screens: Anna chooses "Neues Schlachtfeld Nr."
# 4711 and hosts, Jörg chooses 1234 in his set-up and joins. Both main windows show the same
# battlefield, pixel for pixel, and it is not Brontal: Jörg's computer generated the host's.
# Usage: network_battlefield_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
keep_failed_shots "$shots"
battlefield_choice=4711 open_network_game
battlefield_choice=1234 join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist beigetreten" || fail "Jörg did not join"
begin_network_game
# The first tile's place, below the status strip and beside the command bar: the same picture
# at both screens.
on_host
main_window_is "$host_main"
game_waits "Anna's first turn"
snap
anna=$(area_of 46 21 300 200)
cp "$work/now.png" "$shots/anna.png"
brontal=$(picture_area karte1.bmp)
[ "$anna" != "$brontal" ] || fail "Anna's battlefield is Brontal's"
on_join
main_window_is "$join_main"
expected=$anna
wait_output is "Jörg's screen to show Anna's battlefield" snap_area 46 21 300 200 || {
    cp "$work/now.png" "$shots/joerg.png"
    fail "Jörg's battlefield differs from Anna's ($shots/anna.png, joerg.png)"
}
echo "PASS: Jörg's computer plays on the host's battlefield 4711"
