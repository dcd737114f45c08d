# Helpers of the network program tests, sourced after game_driver.sh: two screens (an Xvfb each,
# as two computers have), a host and a joining game on them, and the clicks of a turn.
# Globals: display_a, display_b, host_pid, join_pid, folder_a, folder_b, port.

export BRONTAL_SEED=5
export BRONTAL_JOIN_CODE=482915
# The search for open games asks this computer alone: no test sends to the network around it.
export BRONTAL_LAN_ADDRESS=127.0.0.1
port=$((20000 + RANDOM % 20000))
crater="srgb(70,70,20)"

start_two_screens() {
    # Both servers go whatever happens, also when the second does not start.
    host_pid= join_pid= xvfb_a= xvfb_b=
    trap network_cleanup EXIT
    start_xvfb
    display_a=$DISPLAY
    xvfb_a=$xvfb_pid
    start_xvfb
    display_b=$DISPLAY
    xvfb_b=$xvfb_pid
    fresh_game_folder
    folder_a=$work/game
    folder_b=$work/game_b
    cp -r "$folder_a" "$folder_b"
}
network_cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    [ -n "$join_pid" ] && kill "$join_pid" 2>/dev/null
    [ -n "$xvfb_a" ] && kill "$xvfb_a" 2>/dev/null
    [ -n "$xvfb_b" ] && xvfb_pid=$xvfb_b
    cleanup
}
on_host() { export DISPLAY=$display_a; game_pid=$host_pid; }
on_join() { export DISPLAY=$display_b; game_pid=$join_pid; }

# The title, "Neustart", "Netzwerk - Modus" and " OK ": the box that asks host or join, in $box.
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
# Types text $2 into the focused control of window $1.
type_in() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool type --delay 30 "$2"
}
# Anna opens the game at the first screen; leaves the dialog in $host_dialog.
open_network_game() {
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
}
# Jörg's game starts at the second screen and joins with code $1 at port $2 (the host's unless
# given); leaves the dialog in $join_dialog.
join_network_game() {
    on_join
    GAME_FOLDER=$folder_b start_game
    join_pid=$game_pid
    join_from_title "$1" "${2:-$port}" Jörg
}
# At the title of the game on the current screen: "Spiel beitreten" for player $3 with code $1
# at port $2; leaves the dialog in $join_dialog.
join_from_title() {
    network_mode
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Tab space
    join_dialog=$(find_window 'Spiel beitreten' not 0x0) || fail "no dialog \"Spiel beitreten\""
    sleep 0.5
    type_in "$join_dialog" "$3"
    xdotool key Tab Tab ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Tab
    xdotool type --delay 30 "$1"
    xdotool key Return
}
# Anna presses "Spiel beginnen"; leaves both main windows in $host_main and $join_main.
begin_network_game() {
    on_host
    geometry_of "$host_dialog"
    click_at 85 300 0.3
    gone "$host_dialog" || fail "the host's dialog stays after \"Spiel beginnen\""
    host_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the host"
    main_window_is "$host_main"
    sleep 1
    settle
    on_join
    join_main=$(find_window 'Brontal Version 1\.02' not 565x475) ||
        fail "no main window at the joined game"
}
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
# "Spiel speichern" at the screen whose main window is current: every computer writes it.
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
# Waits up to 10 s for the line $1 in the games' log.
logged() {
    for _ in $(seq 100); do
        grep -q "$1" "$work/game.log" && return 0
        sleep 0.1
    done
    return 1
}
