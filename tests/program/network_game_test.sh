#!/usr/bin/env bash
# A game over the network between two game folders on one machine, each game on a display of
# its own (two computers, two screens), driven with real clicks and typing:
# - the first game opens a network game ("Spiel eröffnen") for Anna and shows its join code;
# - a game that types a wrong code is refused with the German reason and may try again;
# - the second game joins with the right code for Jörg; the host begins the game;
# - Anna fires a shell at the host: the crater shows on Jörg's screen too;
# - a client that sends garbage to the host's port is dropped while the game goes on;
# - both games save the game when Anna saves it: the two saved games are identical.
# Usage: network_game_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
keep_failed_shots "$shots"

export BRONTAL_SEED=5
export BRONTAL_JOIN_CODE=482915
port=$((20000 + RANDOM % 20000))
crater="srgb(70,70,20)"

# The second screen: an Xvfb of its own, as the second computer's.
start_xvfb
display_a=$DISPLAY
xvfb_a=$xvfb_pid
start_xvfb
display_b=$DISPLAY
xvfb_b=$xvfb_pid
host_pid= join_pid=
network_cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    [ -n "$join_pid" ] && kill "$join_pid" 2>/dev/null
    kill "$xvfb_a" 2>/dev/null
    xvfb_pid=$xvfb_b
    cleanup
}
trap network_cleanup EXIT
on_host() { export DISPLAY=$display_a; game_pid=$host_pid; }
on_join() { export DISPLAY=$display_b; game_pid=$join_pid; }

fresh_game_folder
folder_a=$work/game
folder_b=$work/game_b
cp -r "$folder_a" "$folder_b"

# The title, "Neustart", "Netzwerk - Modus" and " OK ": the box that asks host or join.
network_mode() {
    local title functions
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window"
    geometry_of "$title"
    sleep 0.5
    click_at 130 380 0.05
    functions=$(find_window Programmfunktionseinstellung is 356x251) ||
        fail "no program-function dialog"
    geometry_of "$functions"
    click_at 25 150 0.1
    click_at 232 196 0.05
    gone "$functions" || fail "the program-function dialog stays after \" OK \""
    box=$(box_window) || fail "no box that asks to host or to join"
    geometry_of "$box"
}
# Types into the focused control of window $1: text $2.
type_in() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool type --delay 30 "$2"
}

# --- Anna opens the game ---
on_host
GAME_FOLDER=$folder_a start_game
host_pid=$game_pid
network_mode
press_return_in "$box"
host_dialog=$(find_window 'Spiel eröffnen' not 0x0) || fail "no dialog \"Spiel eröffnen\""
sleep 0.5
type_in "$host_dialog" Anna
xdotool key Tab ctrl+a
xdotool type --delay 30 "$port"
xdotool key Return
sleep 1
geometry_of "$host_dialog"
snap
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/host_dialog.png"
echo "host dialog at $X,$Y ${WIDTH}x$HEIGHT"
HOST_X=$X HOST_Y=$Y

# --- Jörg joins, first with a wrong code ---
on_join
GAME_FOLDER=$folder_b start_game
join_pid=$game_pid
network_mode
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Tab space
join_dialog=$(find_window 'Spiel beitreten' not 0x0) || fail "no dialog \"Spiel beitreten\""
sleep 0.5
type_in "$join_dialog" Jörg
xdotool key Tab Tab ctrl+a
xdotool type --delay 30 "$port"
xdotool key Tab
xdotool type --delay 30 111111
xdotool key Return
box=$(box_window) || fail "a wrong join code brings no box"
snap
geometry_of "$box"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/wrong_code.png"
press_return_in "$box"
gone "$box" || fail "the refusal stays"
echo "the wrong join code was refused"

# --- and then with the right one ---
geometry_of "$join_dialog"
click_at 160 149 0.1
xdotool key ctrl+a
xdotool type --delay 30 "$BRONTAL_JOIN_CODE"
xdotool key Return
sleep 1.5
on_host
geometry_of "$host_dialog"
snap
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/host_joined.png"
click_at 85 300 0.3
gone "$host_dialog" || fail "the host's dialog stays after \"Spiel beginnen\""

# Fires a shell with the fire dialog's settings as they are and waits for the flight.
fire_shell() {
    open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
    local fire=$dialog
    geometry_of "$fire"
    click_at 395 140 0.1
    gone "$fire" || fail "the fire dialog stays after \"Feuer\""
    back_to_main
    sleep 2
    settle
}
# The view to page ($1, $2) with the main window's scroll-bar arrows: first to (1, 1).
view_page() {
    local i
    for i in 1 2 3; do click_at 7 $((MAIN_H - 7)) 0.2; done
    for i in 1 2 3; do click_at $((MAIN_W - 7)) 7 0.2; done
    for ((i = 1; i < $1; i++)); do click_at $((MAIN_W - 21)) $((MAIN_H - 7)) 0.2; done
    for ((i = 1; i < $2; i++)); do click_at $((MAIN_W - 7)) $((MAIN_H - 21)) 0.2; done
    sleep 0.5
}
saved_line() {
    sed -n "$2{s/\r\$//;p;q}" "$1/sp_stand.dat"
}
# Anna saves the game at the host: every computer of the game writes it.
save_everywhere() {
    rm -f "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat"
    back_to_main
    open_command_dialog 350 Optionen 178x245 88 122
    click_at 85 145 0.05
    gone "$dialog" || fail "the options dialog stays after \"Spiel speichern\""
    back_to_main
    for _ in $(seq 50); do
        [ -f "$folder_a/sp_stand.dat" ] && [ -f "$folder_b/sp_stand.dat" ] && return 0
        sleep 0.1
    done
    fail "\"Spiel speichern\" did not write sp_stand.dat in both folders"
}

host_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the host"
main_window_is "$host_main"
sleep 1
settle
on_join
join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the joined game"
echo "both games show the battlefield"

on_host
main_window_is "$host_main"
fire_shell
save_everywhere
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
echo "Anna's shell landed at $anna_x, $anna_y"
cx=${anna_x%.*} cy=${anna_y%.*}
[ "$cx" -gt 0 ] || fail "Anna's shot left no crater"
h=$((cx / 300 + 1)) v=$((cy / 200 + 1))
[ $h -gt 4 ] && h=4
[ $v -gt 4 ] && v=4
view_page $h $v
px=$((cx - (h - 1) * 300 + 46)) py=$((cy - (v - 1) * 200 + 21))
snap
[ "$(pixel_of $px $py)" = "$crater" ] || fail "the crater does not show at the host: $(pixel_of $px $py)"
sleep 0.5
on_join
main_window_is "$join_main"
snap
convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/joined_view.png"
[ "$(pixel_of $px $py)" = "$crater" ] || fail "Anna's crater does not show on Jörg's screen: $(pixel_of $px $py)"
echo "Anna's crater shows on both screens"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" || fail "the saved games of the two computers differ"
echo "both computers saved the same game"

# --- A client that sends garbage is dropped; the game goes on ---
exec 5<>"/dev/tcp/127.0.0.1/$port" || fail "no connection to the host's port"
printf '\377\377\377\377garbage' >&5
for _ in $(seq 50); do
    grep -q "Eine Verbindung getrennt: unlesbare Nachricht" "$work/game.log" && break
    sleep 0.1
done
grep -q "Eine Verbindung getrennt: unlesbare Nachricht" "$work/game.log" ||
    fail "the host did not drop the client that sent garbage"
exec 5>&-
echo "the client that sent garbage was dropped"

# --- Anna ends her turn; Jörg fires at his computer and Anna's screen shows it ---
on_host
main_window_is "$host_main"
X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
on_join
main_window_is "$join_main"
sleep 1
settle
fire_shell
rm -f "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat"
open_command_dialog 350 Optionen 178x245 88 122
click_at 85 145 0.05
gone "$dialog" || fail "the options dialog stays after \"Spiel speichern\" at Jörg's computer"
back_to_main
for _ in $(seq 50); do
    [ -f "$folder_a/sp_stand.dat" ] && [ -f "$folder_b/sp_stand.dat" ] && break
    sleep 0.1
done
[ -f "$folder_a/sp_stand.dat" ] && [ -f "$folder_b/sp_stand.dat" ] ||
    fail "Jörg's \"Spiel speichern\" did not write sp_stand.dat in both folders"
joerg_x=$(saved_line "$folder_b" 4424) joerg_y=$(saved_line "$folder_b" 4425)
echo "Jörg's shell landed at $joerg_x, $joerg_y"
[ "${joerg_x%.*}" -gt 0 ] || fail "Jörg's shot left no crater"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after Jörg's shot"
echo "after Jörg's shot both computers saved the same game again"
grep -q "weicht" "$work/game.log" && fail "a check value differed: $(grep weicht "$work/game.log")"

# Jörg closes his window: the game ends on both computers.
close_game "$join_main"
join_pid=
on_host
for _ in $(seq 50); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
game_pid=$host_pid
expect_game_ended "at the host after Jörg closed his window"
host_pid=
echo "PASS: a game over the network, seen on both screens, saved alike on both computers"
