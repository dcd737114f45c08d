# Helpers of the network program tests, sourced after game_driver.sh: two screens (an Xvfb each,
# as two computers have), a host and a joining game on them, and the clicks of a turn.
# Globals: display_a, display_b, host_pid, join_pid, folder_a, folder_b, port; with a third
# screen (start_third_screen) also display_c, watch_pid and folder_c.
# Only the acting computer says in its trace that it waits for the player: a screen whose player
# does not act is watched on the screen itself (pixels, windows) or through the network log.

export BRONTAL_SEED=5
export BRONTAL_JOIN_CODE=482915
# The search for open games asks this computer alone: no test sends to the network around it.
export BRONTAL_LAN_ADDRESS=127.0.0.1
# shellcheck source=../free_port.sh
. "${BASH_SOURCE%/*}/../free_port.sh"
command -v ss >/dev/null || { echo "SKIP: ss is not installed"; exit 77; }
port=$(free_port)
# The search for open games and the open games' answers use a port of this test's own: a run
# beside this one (another clone's suite, another network test) never finds its games.
BRONTAL_LAN_PORT=$(free_port)
export BRONTAL_LAN_PORT
# The games' runtime folder is the test's own too, not one of the machine's.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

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
    title_shown
    game_waits "at the title"
    click_at 130 380
    functions=$(find_window Programmfunktionseinstellung is 616x251) ||
        fail "no program-function dialog"
    geometry_of "$functions"
    click_at 25 150 release
    # A battlefield of that number when a test names one.
    [ -z "${battlefield_choice:-}" ] || { click_at 560 56; keys ctrl+a; type_text "$battlefield_choice"; }
    click_at 232 196 release
    gone "$functions" || fail "the program-function dialog stays after \" OK \""
    box=$(box_window) || fail "no box that asks to host or to join"
    geometry_of "$box"
}
# Types text $2 into the focused control of window $1; waits until the game has taken it.
type_in() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    type_text "$2"
}
# Anna (or $host_player) opens the game at the first screen; leaves the dialog in $host_dialog.
open_network_game() {
    on_host
    GAME_FOLDER=$folder_a start_game
    host_pid=$game_pid
    network_mode
    press_return_in "$box"
    taken "Return in the box that asks to host or to join"
    host_dialog=$(find_window 'Spiel eröffnen' not 0x0) || fail "no dialog \"Spiel eröffnen\""
    type_in "$host_dialog" "${host_player:-Anna}"
    keys Tab ctrl+a
    type_text "$port"
    keys Return
    logged "Spiel eröffnet auf Port $port" || fail "the host did not open the game at port $port"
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
    open_join_dialog "$3"
    keys Tab Tab ctrl+a
    type_text "$2"
    keys Tab
    type_text "$1"
    # A join may bring the game straight into another's turn, where this screen never waits
    # for its player: the callers wait for the host's or the game's log.
    keys - Return
}
# Anna hosts, Jörg joins with the right code (at port $1, the host's unless given; $2 says how
# in the message of a failure) and Anna begins the game.
host_and_join() {
    open_network_game
    join_network_game "$BRONTAL_JOIN_CODE" "${1:-$port}"
    logged "Jörg ist beigetreten" || fail "Jörg did not join${2:-}"
    begin_network_game
}
# Anna presses "Spiel beginnen" once the host's dialog has taken Jörg's seat; leaves both main
# windows in $host_main and $join_main.
begin_network_game() {
    on_host
    # The log line comes as the host takes the seat: the next wait of its dialog comes after
    # "Spiel beginnen" can be pressed.
    mark
    game_waits "with Jörg's seat in the host's dialog"
    geometry_of "$host_dialog"
    # The dialog waits between the press and the release: the click is taken once the game
    # waits after the release, in Anna's first turn; settle answers what it brings.
    click_at 85 300 release
    gone "$host_dialog" || fail "the host's dialog stays after \"Spiel beginnen\""
    host_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window at the host"
    main_window_is "$host_main"
    settle
    on_join
    join_main=$(find_window 'Brontal Version 1\.02' not 565x475) ||
        fail "no main window at the joined game"
}
# "Spiel speichern" at the screen whose main window is current: every computer writes it.
save_everywhere() { save_game_in "$folder_a" "$folder_b"; }
# Whether the games' log holds the line $1 (a regular expression) at least $2 times (once
# unless given).
log_has() {
    local n
    n=$(grep -c -- "$1" "$work/game.log" 2>/dev/null)
    [ "${n:-0}" -ge "${2:-1}" ] && return 0
    seen="the log's last line: $(grep Netzwerk "$work/game.log" 2>/dev/null | tail -n 1)"
    return 1
}
# Waits up to the deadline for the line $1 in the games' log ($2 times, once unless given);
# the caller says what failed.
logged() {
    poll "$deadline" log_has "$@"
}
# Anna ends her turn at the host; Jörg's turn begins at his screen, the current one. The joined
# game says that it waits for the player only once its player acts: it is marked before.
turn_to_joerg() {
    on_join
    mark
    on_host
    main_window_is "$host_main"
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 -
    on_join
    main_window_is "$join_main"
    settle
}
# Anna's turn ends at Jörg's computer; her turn begins at the host, the current screen.
turn_to_anna() {
    on_host
    mark
    on_join
    main_window_is "$join_main"
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 -
    on_host
    main_window_is "$host_main"
    settle
}
# The seconds (to a tenth) since the time $1 (date +%s.%N).
seconds_since() {
    awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'
}
# Whether a window named $1 is shown on the current screen.
window_shown() {
    [ -n "$(window_now "$1")" ] && return 0
    seen="the windows $(visible_windows)"
    return 1
}
# Whether no window named $1 is shown on the current screen.
no_window() {
    [ -z "$(window_now "$1")" ] && return 0
    seen="the windows $(visible_windows)"
    return 1
}
# Waits up to $1 seconds for a visible window named $2 on the current screen; fails with $3.
window_within() {
    poll "$1" window_shown "$2" || fail "$3; saw $seen"
}
# Jörg's game is killed; the host notices, and its title waits for him (up to 5 s).
kill_joerg() {
    kill -9 "$join_pid"
    wait "$join_pid" 2>/dev/null
    join_pid=
    logged "Jörg getrennt: Verbindung beendet" || fail "the host did not notice Jörg's game had gone"
    host_waits_for_joerg
}
# The host's title says that it waits for Jörg.
host_waits_for_joerg() {
    on_host
    window_within "$deadline" 'Brontal Version 1\.02 - Warte auf Jörg …' \
        "the host's title does not say that it waits for Jörg"
    echo "the host waits for Jörg"
}
# Jörg's game starts again and joins (at port $1, the host's unless given; $2 says how in the
# message of a failure); it catches up, and its main window is left in $join_main. It is marked
# once it has caught up: a wait for its player (game_waits, settle) comes after that.
rejoin_joerg() {
    join_network_game "$BRONTAL_JOIN_CODE" "${1:-$port}"
    logged "eingeholt" || fail "Jörg's game did not catch up${2:-}"
    mark
    join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the rejoin"
}

# The output of the command $@ once two readings in a row agree (the picture drawn, no longer
# changing); waits up to the deadline, then says so on standard error and returns 1.
steady() {
    local before now end=$(($(date +%s) + deadline))
    before=$("$@")
    while :; do
        now=$("$@")
        [ "$now" = "$before" ] && { echo "$now"; return 0; }
        [ "$(date +%s)" -le "$end" ] || {
            echo "waited $deadline s for a steady picture of $*" >&2
            return 1
        }
        before=$now
    done
}
# The number of lines $1 in the trace of the current game.
trace_count() {
    grep -c "^$1 " "$(trace_file)"
}
# Whether the trace of the current game holds at least $1 lines $2: the game has seen that much
# input (a screen whose player does not act says nothing else in its trace).
seen_input() {
    local n
    n=$(trace_count "$2")
    [ "$n" -ge "$1" ] && return 0
    seen="$n lines \"$2\" in the trace"
    return 1
}
# "Suchen" in the join dialog $join_dialog (the current target of the clicks): the port field
# gets a wrong port (1) and the code field the focus; after the click it waits until the game
# has taken it and searched, until the network log says that the search found this test's host
# alone and filled in its port, and until the port field shows something else than 1. The
# screenshot of the dialog then goes to $1, and the code field has the focus again.
search_open_games() {
    local field
    click_at 160 119
    keys ctrl+a
    type_text 1
    # The code field takes the focus: the port field shows its text without a cursor.
    click_at 160 149
    field=$(steady snap_area 120 108 80 22) || fail "the port field of the join dialog keeps changing"
    click_at 190 265 release
    logged "Suche: 1 offenes Spiel gefunden, eingetragen .*:$port\$" ||
        fail "\"Suchen\" did not find this test's host alone at port $port; saw $seen"
    expected=$field
    wait_output not "the port field to show the port found" snap_area 120 108 80 22
    steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the join dialog keeps changing"
    convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$1"
    # The focus back in the code field: Return presses "Beitreten".
    click_at 160 149
}
# Whether the window $1 has gone.
window_gone() {
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    seen="the window $1 still there"
    return 1
}
# At the title of the game on the current screen: "Spiel beitreten", with the names $1 typed
# into the join dialog (none: this computer watches); leaves the dialog in $join_dialog, its
# names field done and the focus there.
open_join_dialog() {
    network_mode
    xdotool windowfocus --sync "$box" 2>/dev/null
    # The box goes once space is released on "Spiel beitreten"; the join dialog then waits.
    keys Tab space
    join_dialog=$(find_window 'Spiel beitreten' not 0x0) || fail "no dialog \"Spiel beitreten\""
    if [ -n "$1" ]; then type_in "$join_dialog" "$1"; else xdotool windowfocus --sync "$join_dialog"; fi
}
# The game at the second screen starts and opens "Spiel beitreten" with the names $1 typed
# (none: it watches); leaves the dialog in $join_dialog, the names field focused.
start_join_dialog() {
    on_join
    GAME_FOLDER=$folder_b start_game
    join_pid=$game_pid
    open_join_dialog "$1"
}
