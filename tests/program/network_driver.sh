# Helpers of the network program tests, sourced after game_driver.sh: two screens (an Xvfb each,
# as two computers have), a host and a joining game on them, and the clicks of a turn.
# Globals: display_a, display_b, host_pid, join_pid, folder_a, folder_b, port; with a third
# screen (start_third_screen) also display_c, watch_pid and folder_c.

export BRONTAL_SEED=5
export BRONTAL_JOIN_CODE=482915
# The search for open games asks this computer alone: no test sends to the network around it.
export BRONTAL_LAN_ADDRESS=127.0.0.1
port=$((20000 + RANDOM % 20000))

# The tools, the screenshots of a failure kept in $shots, two screens and two game folders.
start_two_screens() {
    require_tools
    keep_failed_shots "$shots"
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
    # A game stopped with SIGSTOP takes its SIGTERM only once it goes on.
    local pid
    for pid in "$host_pid" "$join_pid" "${watch_pid:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null
    done
    [ -n "$xvfb_a" ] && kill "$xvfb_a" 2>/dev/null
    [ -n "${xvfb_c:-}" ] && kill "$xvfb_c" 2>/dev/null
    [ -n "$xvfb_b" ] && xvfb_pid=$xvfb_b
    cleanup
}
on_host() { export DISPLAY=$display_a; game_pid=$host_pid; }
on_join() { export DISPLAY=$display_b; game_pid=$join_pid; }
on_watch() { export DISPLAY=$display_c; game_pid=$watch_pid; }

# A third computer: a screen of its own and the game folder $folder_c.
start_third_screen() {
    local second=$xvfb_pid
    watch_pid= xvfb_c=
    start_xvfb
    display_c=$DISPLAY
    xvfb_c=$xvfb_pid
    xvfb_pid=$second
    folder_c=$work/game_c
    cp -r "$folder_a" "$folder_c"
}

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
    # No name: this computer watches.
    if [ -n "$3" ]; then type_in "$join_dialog" "$3"; else xdotool windowfocus --sync "$join_dialog"; fi
    xdotool key Tab Tab ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Tab
    xdotool type --delay 30 "$1"
    xdotool key Return
}
# Anna hosts, Jörg joins with the right code (at port $1, the host's unless given; $2 says how
# in the message of a failure) and Anna begins the game.
host_and_join() {
    open_network_game
    join_network_game "$BRONTAL_JOIN_CODE" "${1:-$port}"
    logged "Jörg ist beigetreten" || fail "Jörg did not join${2:-}"
    sleep 0.5
    begin_network_game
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
# "Spiel speichern" at the screen whose main window is current: every computer writes it.
save_everywhere() { save_game_in "$folder_a" "$folder_b"; }
# Waits up to 10 s for the line $1 in the games' log.
logged() {
    for _ in $(seq 100); do
        grep -q "$1" "$work/game.log" && return 0
        sleep 0.1
    done
    return 1
}
# Anna ends her turn at the host; Jörg's turn begins at his screen, the current one.
turn_to_joerg() {
    on_host
    main_window_is "$host_main"
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
    on_join
    main_window_is "$join_main"
    sleep 1
    settle
}
# Anna's turn ends at Jörg's computer; her turn begins at the host, the current screen.
turn_to_anna() {
    on_join
    main_window_is "$join_main"
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 0.3
    on_host
    main_window_is "$host_main"
    sleep 1
    settle
}
# The seconds (to a tenth) since the time $1 (date +%s.%N).
seconds_since() {
    awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'
}
# Waits up to $1 seconds for a visible window named $2 on the current screen; fails with $3.
window_within() {
    for _ in $(seq $(($1 * 10))); do
        [ -n "$(window_now "$2")" ] && return 0
        sleep 0.1
    done
    fail "$3"
}
# Jörg's game is killed; the host notices, and its title waits for him (up to 5 s).
kill_joerg() {
    kill -9 "$join_pid"
    wait "$join_pid" 2>/dev/null
    join_pid=
    logged "Jörg getrennt: Verbindung beendet" || fail "the host did not notice Jörg's game had gone"
    host_waits_for_joerg
}
# The host's title says that it waits for Jörg (up to 5 s).
host_waits_for_joerg() {
    on_host
    window_within 5 'Brontal Version 1\.02 - Warte auf Jörg …' \
        "the host's title does not say that it waits for Jörg"
    echo "the host waits for Jörg"
}
# Jörg's game starts again and joins (at port $1, the host's unless given; $2 says how in the
# message of a failure); it catches up, and its main window is left in $join_main.
rejoin_joerg() {
    join_network_game "$BRONTAL_JOIN_CODE" "${1:-$port}"
    logged "eingeholt" || fail "Jörg's game did not catch up${2:-}"
    join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the rejoin"
}
