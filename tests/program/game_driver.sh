# Shared helpers of the program tests: a private Xvfb display, a fresh game folder, the game
# started and closed, windows found by title, real mouse clicks and typing, screenshots and
# pixel reads. Sourced by the test scripts, which run in the game folder the build fills.
#
# Globals: work (scratch folder), game_pid, close_request (the send_close_request program),
# and X, Y, WIDTH, HEIGHT of the window that the clicks go to (set by geometry_of).
# MAIN_X, MAIN_Y, MAIN_W and MAIN_H keep the main window's geometry while a dialog is driven.
# window_manager is empty on a bare display and "openbox" once start_window_manager ran; a
# window manager places the windows by its own rules, so their places are checked only without.

# Skips the test (status 77) when a tool is missing; fails when there is no program to test.
require_tools() {
    local tool
    for tool in Xvfb xdotool import convert compare; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    [ -x ./brontal ] || { echo "FAIL: no ./brontal in $(pwd)"; exit 1; }
}

# xdotool matches window names and types text in the locale's encoding: in the C locale of a
# fresh machine it refuses "Jörg" ("Invalid multi-byte sequence encountered") and finds no
# window named "Geschütz abfeuern". It always runs in C.UTF-8, which every Debian has; the game
# and the other tools keep the locale they were given.
xdotool() {
    LC_ALL=C.UTF-8 command xdotool "$@"
}

work=$(mktemp -d)
xvfb_pid=
game_pid=
wm_pid=
window_manager=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/game.log" ] && { echo "--- game output"; tail -n 20 "$work/game.log"; }
    [ -n "${keep_shots:-}" ] && [ -f "$work/now.png" ] && cp "$work/now.png" "$keep_shots" &&
        echo "last screenshot: $keep_shots"
    exit 1
}

# The screen of the display; a test may set a smaller one before it sources this file.
SCREEN_W=${SCREEN_W:-1280} SCREEN_H=${SCREEN_H:-1024}
# Starts Xvfb on a display number it picks itself (written to descriptor 3) and exports DISPLAY.
start_xvfb() {
    # The file of an earlier screen goes first: the new server's number alone is read, not the
    # old one's before the background start has emptied the file.
    rm -f "$work/display"
    # -noreset: the keyboard map set below stays when its last client has gone.
    Xvfb -displayfd 3 -noreset -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp \
        3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    local display
    # A busy machine may take many seconds to bring a second server up.
    for _ in $(seq 600); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
        sleep 0.1
    done
    display=$(head -n 1 "$work/display")
    [ -n "$display" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$display"
    # A German keyboard has the umlauts on keys of their own. Otherwise xdotool types each one
    # by remapping a spare key for a moment, and a program that reads the keyboard map a moment
    # too late sees a key without a character: "Jörg" becomes "Jrg".
    setxkbmap de 2>/dev/null || true
    echo "Xvfb on $DISPLAY"
}

# Starts openbox with its own default settings on the display, as a desktop runs it, and waits
# until it manages windows. Skips the test (status 77) without openbox or xprop.
start_window_manager() {
    local tool
    for tool in openbox xprop xwininfo; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(tail -n 3 "$work/openbox.log")"
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
        fail "openbox manages no windows within 10 s"
    # openbox says it manages the screen before it takes its key bindings (Alt+F4 closes a
    # window): Super+D shows the desktop once it has them, and hides it again.
    await "$deadline" "openbox to show the desktop on Super+D" desktop_toggled 1
    await "$deadline" "openbox to hide the desktop again on Super+D" desktop_toggled 0
    window_manager=openbox
    echo "openbox runs"
}

# Fails unless the window at X, Y is at $2, $3; $1 names it. Only without a window manager.
placed_at() {
    [ -n "$window_manager" ] && return 0
    [ "$X,$Y" = "$2,$3" ] || fail "$1 is at $X,$Y, not $2,$3"
}

# A clean game folder $work/game: the program, its pictures, sounds and terrain, and none of
# the files it writes.
# Screenshots go to folder $1; the one of a failure is kept there as failed.png.
keep_failed_shots() {
    mkdir -p "$1"
    keep_shots="$1/failed.png"
    rm -f "$keep_shots"
}

fresh_game_folder() {
    mkdir "$work/game"
    cp -r ./. "$work/game/"
    rm -f "$work/game/sp_stand.dat" "$work/game/panzer.log" "$work/game/high.dat" \
        "$work/game"/*.tmp
}

# Each game started writes a trace of its own (the game's BRONTAL_TRACE_FILE): a line "press",
# "release", "key" or "keyup" for each input it sees, and "idle" whenever it has done all it can
# and waits for the player. trace_of names the file of each game's process, mark_of the length
# it had when the test last gave that game input.
declare -A trace_of=() mark_of=()
games_started=0
start_game() {
    games_started=$((games_started + 1))
    local trace=$work/trace.$games_started
    : >"$trace"
    (cd "${GAME_FOLDER:-$work/game}" && QT_QPA_PLATFORM=xcb BRONTAL_SEED=${BRONTAL_SEED:-} \
        BRONTAL_TRACE_FILE=$trace exec ./brontal >>"$work/game.log" 2>&1) &
    game_pid=$!
    trace_of[$game_pid]=$trace
    mark_of[$game_pid]=0
}

# --- Waiting: every wait waits for something, up to a deadline, and then says what it saw ---
# The longest any one wait may take. Only a fault spends it: a busy two-core machine takes a
# few seconds where an idle one takes a tenth.
deadline=${BRONTAL_TEST_DEADLINE:-40}
# Runs the command $3 … until it succeeds, up to $1 seconds; then fails, naming what it waited
# for ($2) and what it saw last (the command may leave that in $seen).
await() {
    local limit=$1 what=$2
    shift 2
    poll "$limit" "$@" || fail "waited $limit s for $what; saw ${seen:-nothing}"
}
# The same, but only says whether the command succeeded within $1 seconds.
poll() {
    local end=$(($(date +%s%N) + $1 * 1000000000))
    shift
    seen=
    until "$@"; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}
# The trace of the game on the current screen ($game_pid).
trace_file() {
    echo "${trace_of[${game_pid:-none}]:-/dev/null}"
}
# sent_of says what input the helper gave after the mark: "release" for a button that went up,
# a number for that many keys; the game has taken it once the trace shows it. A key let go
# ("keyup") counts as input too (a box's button pressed with the space bar acts on it), but not
# as a key: a key that closes its window is let go where the game may not see it.
declare -A sent_of=()
# Remembers where the current game's trace stands: what comes after is the answer to the input
# that follows. Every helper that gives input marks first.
mark() {
    [ -n "${game_pid:-}" ] || return 0
    mark_of[$game_pid]=$(wc -l <"$(trace_file)")
    sent_of[$game_pid]=
}
# Records what input was given since the mark: "release" or a number of keys.
sent() {
    [ -n "${game_pid:-}" ] && sent_of[$game_pid]=$1
    return 0
}
# Whether the current game, since the mark, has seen the input sent and waits for the player
# after the last input it saw (a held button's waits before the release count for nothing); with
# $1 = input, some input must have come. True once the game has ended.
waits_after_input() {
    kill -0 "${game_pid:-0}" 2>/dev/null || return 0
    local want=${sent_of[$game_pid]:-}
    awk -v m="${mark_of[$game_pid]:-0}" -v must="${1:-}" -v want="$want" '
        NR > m && ($1 == "press" || $1 == "release" || $1 == "key" || $1 == "keyup") {
            input = 1; after = 0; if ($1 == "release") released = 1; if ($1 == "key") keys++ }
        NR > m && $1 == "idle" { after = 1 }
        END { exit !(after && (must == "" || input) && (want != "release" || released) &&
            (want !~ /^[0-9]+$/ || keys >= want + 0)) }' "$(trace_file)" && return 0
    seen="the trace since the mark: $(tail -n +$((${mark_of[$game_pid]:-0} + 1)) "$(trace_file)" |
        awk '{ printf "%s ", $1 }' | tail -c 120)"
    return 1
}
# Whether the current game, since the mark, saw input and then came to wait for the player again
# (or has ended). With $1 ("release"): it saw that input and came to wait after the last input
# it saw. A dialog's button acts on the release, and the dialog waits once between the press
# and the release: a click on it is taken once the game waits after the release.
input_taken() {
    waits_after_input input
}
# Whether the current game has come to wait for the player since the mark (after any input it
# saw since) or has ended.
waits_since_mark() {
    waits_after_input
}
# Whether the current game's last wait for the player since the mark is a message box's (the
# game says "box" before it waits there).
waits_at_box() {
    awk -v m="${mark_of[$game_pid]:-0}" 'NR > m && $1 == "idle" { at = prev == "box" }
        NR > m { prev = $1 } END { exit !at }' "$(trace_file)"
}
# Waits until the current game has taken the input given since the mark and waits again; $1
# names the input in the message of a failure.
taken() {
    await "$deadline" "the game to take ${1:-the input} and wait for the player again" input_taken
}
# Waits until the current game has come to wait for the player since the mark, whoever acted
# (another computer, the computer players, the game itself); $1 names what it waits after.
game_waits() {
    await "$deadline" "the game to wait for the player ${1:-again}" waits_since_mark
}
# The pixel at ($1, $2) of the window at (X, Y) shows the colour $3 on a fresh screenshot; $4
# names it.
pixel_is() {
    snap
    seen=$(pixel_of "$1" "$2")
    [ "$seen" = "$3" ]
}
# Waits until the pixel at ($1, $2) of the window at (X, Y) is the colour $3; $4 names it.
wait_pixel() {
    await "$deadline" "${4:-the pixel at $1, $2} to be $3" pixel_is "$1" "$2" "$3"
}
# Whether the output of the command $2 … is (or, with $1 = "not", is not) the text in
# $expected.
output_is() {
    local want=$1 now
    shift
    now=$("$@")
    if [ "$want" = is ]; then [ "$now" = "$expected" ]; else [ "$now" != "$expected" ]; fi ||
        { seen="a different picture or text"; return 1; }
}
# Waits until the output of the command $3 … is ($1 = is) or is not ($1 = not) the text in
# $expected; $2 names what is awaited.
wait_output() {
    local want=$1 what=$2
    shift 2
    await "$deadline" "$what" output_is "$want" "$@"
}

# The id of a visible window named exactly $1 (a regular expression) whose size is (or, with
# "not", is not) $3; waits up to the deadline.
find_window() {
    local name=$1 want=$2 size=${3:-} id geometry end=$(($(date +%s) + deadline))
    while [ "$(date +%s)" -le "$end" ]; do
        for id in $(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p')
            if { [ "$want" = is ] && [ "$geometry" = "$size" ]; } ||
                { [ "$want" = not ] && [ -n "$geometry" ] && [ "$geometry" != "$size" ]; }; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# The id of a visible window named exactly $1 right now, or nothing.
window_now() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# Sets X, Y, WIDTH and HEIGHT of a window. Under a window manager, which puts each window into
# a frame of its own, xdotool reports the window's place one caption too low; xwininfo reports
# where its client area really is.
geometry_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ -n "$window_manager" ] || return 0
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 0
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
}
# Makes the main window $1 the target of the clicks and remembers its geometry. Its client
# area, where the game draws, leaves 14 pixels at the right and at the bottom to the scroll bars.
main_window_is() {
    geometry_of "$1"
    MAIN_X=$X MAIN_Y=$Y MAIN_W=$WIDTH MAIN_H=$HEIGHT
    CLIENT_W=$((WIDTH - 14)) CLIENT_H=$((HEIGHT - 14))
}
# The clicks go to the main window again.
back_to_main() {
    X=$MAIN_X Y=$MAIN_Y WIDTH=$MAIN_W HEIGHT=$MAIN_H
}
# A click with button $4 (1 left, 3 right; 1 unless given) at point ($1, $2) of the window whose
# origin is (X, Y): press, a moment, release. Then it waits until the game has taken it and
# waits for the player again, unless $3 is "-": a click the current game does not answer
# that way (a screen whose player is not acting, a click that ends a wait of the game's own).
# With $3 "release" (a button of a dialog, which acts on the release) it waits until the game
# waits after the release.
click_at() {
    mark
    xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.05 mousedown "${4:-1}"
    sleep 0.05
    xdotool mouseup "${4:-1}"
    sent release
    [ "${3:-}" = - ] || taken "the click at $1, $2"
}
# Keys pressed as a player presses them ($@, xdotool's names), then waits until the current game
# has taken them. With "-" first, it waits only until the game has seen them: for a key after
# which the game need not wait for this screen's player (a join that makes it a spectator or
# gives it back a seat in another's turn); the caller then waits for what the key brings.
keys() {
    local seen_only=
    [ "${1:-}" = - ] && { seen_only=1; shift; }
    mark
    xdotool key "$@"
    sent $#
    if [ -n "$seen_only" ]; then
        await "$deadline" "the game to see the keys $*" keys_seen
    else
        taken "the keys $*"
    fi
}
# Whether the current game has seen as many key presses since the mark as were sent (or has
# ended).
keys_seen() {
    kill -0 "${game_pid:-0}" 2>/dev/null || return 0
    awk -v m="${mark_of[$game_pid]:-0}" -v want="${sent_of[$game_pid]:-1}" '
        NR > m && $1 == "key" { keys++ } END { exit !(keys >= want + 0) }' "$(trace_file)" &&
        return 0
    seen="the trace since the mark: $(tail -n +$((${mark_of[$game_pid]:-0} + 1)) "$(trace_file)" |
        awk '{ printf "%s ", $1 }' | tail -c 120)"
    return 1
}
# Text typed as a player types it, then waits until the current game has taken it.
type_text() {
    mark
    xdotool type --delay 30 "$1"
    sent "$(LC_ALL=C.UTF-8; echo "${#1}")"
    taken "the text \"$1\""
}
# Waits until the window $1 is gone.
gone() {
    local end=$(($(date +%s) + deadline))
    while [ "$(date +%s)" -le "$end" ]; do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Asks the window $1 to close as a user does: Alt+F4 on it under openbox; without a window
# manager, which would send it, a WM_DELETE_WINDOW request.
ask_to_close() {
    if [ -n "$window_manager" ]; then
        xdotool windowactivate --sync "$1" 2>/dev/null
        # openbox closes the window that has the keyboard focus.
        await "$deadline" "the window $1 to get the keyboard focus" has_focus "$1"
        xdotool key alt+F4
    else
        "$close_request" "$1" || fail "the close request could not be sent"
    fi
}
# Closes the window $1 (the main window unless a test says otherwise) as a user would and checks
# that the program ends with status 0.
close_game() {
    ask_to_close "$1"
    wait_ended "$game_pid"
    expect_game_ended "5 s after the close request"
}
# Fails unless the game has ended with status 0; $1 says since when it should have, $2 (if
# given) is added to the message of another status.
expect_game_ended() {
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs $1"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status${2:-}"
}

# A screenshot of the whole screen in $work/now.png.
snap() {
    import -window root "$work/now.png" || fail "no screenshot"
}
# A fresh screenshot of the window $1 alone, kept as $2; the clicks go to that window then.
window_shot() {
    snap
    geometry_of "$1"
    convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$2"
}
# The colour of point ($1, $2) of the window at (X, Y) on the last screenshot.
pixel_of() {
    convert "$work/now.png" -format "%[pixel:p{$((X + $1)),$((Y + $2))}]" info:
}
# The same on a fresh screenshot.
pixel() {
    snap
    pixel_of "$1" "$2"
}
# A text that stands for all pixels of the rectangle $1, $2, $3 × $4 of the window at (X, Y) on
# the last screenshot (or on the picture $5).
area_of() {
    convert "${5:-$work/now.png}" -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage -format %# info:
}
# The number of pixels of the exact colour $5 in the rectangle $1, $2, $3 × $4 of the window at
# (X, Y) on the last screenshot.
count_colour() {
    convert "$work/now.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage \
        -fill black +opaque "$5" -fill white -opaque "$5" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The number of distinct colours in the rectangle $1, $2, $3 × $4 of the window at (X, Y).
colours_in() {
    convert "$work/now.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage -format %k info:
}

# The main window's client area, as one text of all its pixels, on a fresh screenshot (kept in
# $work/client.png): the command bar and the battlefield with the status strip above, without
# the column between them (x 45), which keeps whatever an earlier view page left there.
client_picture() {
    import -window root "$work/client.png" || fail "no screenshot"
    X=$MAIN_X Y=$MAIN_Y area_of 0 0 45 "$MAIN_H" "$work/client.png"
    X=$MAIN_X Y=$MAIN_Y area_of 46 0 $((MAIN_W - 46)) "$MAIN_H" "$work/client.png"
    X=$MAIN_X Y=$MAIN_Y area_of 0 0 "$MAIN_W" 21 "$work/client.png"
}
# The names and sizes of the windows on the screen, for the message of a failure.
visible_windows() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        printf '"%s" %s; ' "$(xdotool getwindowname "$w" 2>/dev/null)" \
            "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')"
    done
}
open_dialog() {
    local dialog
    X=$MAIN_X Y=$MAIN_Y click_at 22 "$1"
    dialog=$(window_now "$2")
    if [ -n "$dialog" ] && [ "$(xdotool getwindowgeometry "$dialog" 2>/dev/null |
        sed -n 's/.*Geometry: //p')" = "$3" ]; then
        echo "$dialog"
        return 0
    fi
    return 1
}
# Opens the command dialog named $2 of size $3 with a click on the command bar at client y $1
# and checks that it is centred on the main window's client area, at (W / 2 - $4, H / 2 - $5).
# Leaves its id in $dialog and makes it the target of the clicks.
# The id of the dialog named $2 of size $3 that a click on the command bar at client y $1
# opens: once the game has taken the click, the dialog is shown and filled.
open_command_dialog() {
    dialog=$(open_dialog "$1" "$2" "$3") ||
        fail "no dialog \"$2\"; the windows shown: $(visible_windows)"
    geometry_of "$dialog"
    placed_at "the dialog \"$2\"" $((MAIN_X + CLIENT_W / 2 - $4)) $((MAIN_Y + CLIENT_H / 2 - $5))
}
# Options (button 9 of the command bar), "Spiel speichern": every game folder named ($1 …)
# holds the saved game. The old files are removed first, so the files found afterwards are new.
save_game_in() {
    local folder
    for folder in "$@"; do rm -f "$folder/sp_stand.dat"; done
    back_to_main
    open_command_dialog 350 Optionen 178x245 88 122
    click_at 85 145
    gone "$dialog" || fail "the options dialog stays after \"Spiel speichern\""
    back_to_main
    seen="no saved game in one of them"
    await "$deadline" "\"Spiel speichern\" to write sp_stand.dat in $*" all_saved "$@"
}
save_game() { save_game_in "$work/game"; }
# Whether every game folder named holds a saved game.
all_saved() {
    local folder
    for folder in "$@"; do [ -f "$folder/sp_stand.dat" ] || return 1; done
}
# Line $2 of the saved game in folder $1.
saved_line() {
    sed -n "$2{s/\r\$//;p;q}" "$1/sp_stand.dat"
}
# Fires a shell with the fire dialog's settings as they are, after the direction was dragged to
# $1 (pixels left of the thumb's middle; 0 or none keeps it), and waits for the flight.
fire_shell() {
    open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
    local fire=$dialog drag=${1:-0}
    if [ "$drag" -gt 0 ]; then
        mark
        xdotool mousemove $((X + 310)) $((Y + 50)) sleep 0.1 mousedown 1 sleep 0.1
        xdotool mousemove $((X + 310 - drag / 2)) $((Y + 50)) sleep 0.1
        xdotool mousemove $((X + 310 - drag)) $((Y + 50)) sleep 0.1 mouseup 1
        sent release
        taken "the drag of the direction"
    fi
    geometry_of "$fire"
    # The shell flies, lands and its effects are told before the game waits again (the dialog
    # waits once between the press and the release: the click waits for the release).
    click_at 395 140 release
    settle
    gone "$fire" || fail "the fire dialog stays after \"Feuer\""
    back_to_main
}
# The view to page ($1, $2) with the main window's scroll-bar arrows: first to (1, 1). With
# view_clicks=- the clicks wait for nothing (a screen whose player is not acting).
view_page() {
    local i
    local after=${view_clicks:-}
    for i in 1 2 3; do click_at 7 $((MAIN_H - 7)) $after; done
    for i in 1 2 3; do click_at $((MAIN_W - 7)) 7 $after; done
    for ((i = 1; i < $1; i++)); do click_at $((MAIN_W - 21)) $((MAIN_H - 7)) $after; done
    for ((i = 1; i < $2; i++)); do click_at $((MAIN_W - 7)) $((MAIN_H - 21)) $after; done
}
# A crater's colour on the battlefield.
crater="srgb(70,70,20)"
# The view to the page that shows map point ($1, $2) (both above 0); the point's client place
# is left in $px, $py.
view_map_point() {
    local cx=${1%.*} cy=${2%.*} h v
    h=$((cx / 300 + 1)) v=$((cy / 200 + 1))
    [ $h -gt 4 ] && h=4
    [ $v -gt 4 ] && v=4
    view_page $h $v
    # The view never goes past the map's edge: its corner is the page's, at most 1245 - W, 821 - H.
    local ox=$(((h - 1) * 300)) oy=$(((v - 1) * 200)) mx=$((1245 - CLIENT_W)) my=$((821 - CLIENT_H))
    [ $mx -lt 0 ] && mx=0
    [ $my -lt 0 ] && my=0
    [ $ox -gt $mx ] && ox=$mx
    [ $oy -gt $my ] && oy=$my
    px=$((cx - ox + 46)) py=$((cy - oy + 21))
    # A point on the map's very edge (a crater at y 800) shows by the pixels of its disc within.
    [ $px -ge $CLIENT_W ] && px=$((CLIENT_W - 1))
    [ $py -ge $CLIENT_H ] && py=$((CLIENT_H - 1))
}
# Fails unless the crater at map point ($1, $2) shows on the battlefield (once it is drawn); $3
# names the shot. Leaves the crater's client place in $px, $py.
sees_crater() {
    [ "${1%.*}" -gt 0 ] || fail "$3 left no crater on the map"
    view_map_point "$1" "$2"
    wait_pixel $px $py "$crater" "$3's crater at map $1, $2 (client $px,$py)"
    echo "$3's crater shows at map $1, $2"
}
# Whether the process $1 has ended.
ended() {
    kill -0 "$1" 2>/dev/null || return 0
    seen="process $1 still running"
    return 1
}
# Waits up to the deadline for the process $1 to end; the caller tells whether it did.
wait_ended() {
    local end=$(($(date +%s) + deadline))
    while [ "$(date +%s)" -le "$end" ]; do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
}

# Starts the game again: "Altes Spiel" resumes the saved game, whose main window must look as
# the client_picture $1 did when it was saved; saving it again must write the file $2 once
# more. Then the window is closed. On a difference the pictures are kept as $3_saved.png and
# $3_resumed.png ($work/saved.png holds the picture at the save).
# Starts the game again and opens the saved game with "Altes Spiel"; the main window is $wid.
open_old_game() {
    local title
    start_game
    title=$(find_window 'Brontal Version 1\.02' is 565x475) ||
        fail "no title window at the second start"
    geometry_of "$title"
    # The title window goes with the press: the release reaches no window of the game.
    click_at 70 320 -
    sent ""
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) ||
        fail "\"Altes Spiel\" opened no main window"
    main_window_is "$wid"
    game_waits "with the resumed game"
}

# Line $1 of the saved game $saved (the game folder's, unless a script names another), without
# its line end.
line() {
    sed -n "$1{s/\r\$//;p;q}" "${saved:-$work/game/sp_stand.dat}"
}
# Cell $2 of player $1's row in the saved game.
cell() {
    line $((50 * ($1 - 1) + $2))
}

resume_saved_game() {
    open_old_game
    expected=$1
    poll "$deadline" output_is is client_picture || {
        cp "$work/saved.png" "$3_saved.png"
        cp "$work/client.png" "$3_resumed.png"
        fail "the resumed game looks different from the saved one ($3_saved.png, _resumed.png)"
    }
    save_game
    cmp -s "$work/game/sp_stand.dat" "$2" || fail "the resumed game saves differently"
    close_game "$wid"
}

# A text that stands for all pixels of the picture file $1, or of the part $2 (WxH+X+Y) of it;
# equal to area_of the same pixels on a screenshot.
picture_area() {
    if [ -n "${2:-}" ]; then
        convert "$work/game/$1" -crop "$2" +repage -format %# info:
    else
        convert "$work/game/$1" -format %# info:
    fi
}
# Whether the last screenshot shows the picture file $1 (or the part $4, WxH+X+Y, of it) with
# its top left corner at point ($2, $3) of the window at (X, Y).
shows_picture() {
    local size=${4:-}
    [ -n "$size" ] || size=$(identify -format %wx%h "$work/game/$1")
    size=${size%%+*}
    [ "$(area_of "$2" "$3" "${size%x*}" "${size#*x}")" = "$(picture_area "$1" "${4:-}")" ]
}

# A notice of the game is a picture over the middle of the main window's client area with a
# caption in its top 40 pixels. notice_on_screen names the picture (1 to 6 for alert1.bmp to
# alert6.bmp) that the last screenshot shows there, judged by the part below the caption; it
# names none when no notice is shown.
# load_notice_areas reads the six pictures once.
declare -a notice_size=() notice_area=()
load_notice_areas() {
    local n size
    [ "${#notice_area[@]}" -eq 6 ] && return
    for n in 1 2 3 4 5 6; do
        size=$(identify -format %wx%h "$work/game/alert$n.bmp")
        notice_size[n]=$size
        notice_area[n]=$(picture_area "alert$n.bmp" "${size%x*}x$((${size#*x} - 40))+0+40")
    done
}
notice_on_screen() {
    local n w h left top crops=() areas
    for n in 1 2 3 4 5 6; do
        w=${notice_size[n]%x*} h=${notice_size[n]#*x}
        left=$((MAIN_X + CLIENT_W / 2 - w / 2)) top=$((MAIN_Y + CLIENT_H / 2 - h / 2 + 40))
        crops+=("(" -clone 0 -crop "${w}x$((h - 40))+$left+$top" +repage ")")
    done
    # One reading of the screenshot for all six.
    areas=($(convert "$work/now.png" "${crops[@]}" -delete 0 -format '%#\n' info:))
    for n in 1 2 3 4 5 6; do
        [ "${areas[n - 1]:-}" = "${notice_area[$n]}" ] && { echo "$n"; return 0; }
    done
}
# Dismisses a notice as a player does who has looked at it, with a left click on the status
# strip (client y below 20), where a click does nothing else. A notice takes clicks only after
# it has been shown for 20 ticks (1.1 s), once the game waits for the player (an earlier press
# hides it, but a delivery then waits for a further press before it unloads the goods); the
# button stays down until the game has taken the press: the goods are unloaded while it is
# down.
dismiss_notice() {
    mark
    xdotool mousemove $((MAIN_X + 300)) $((MAIN_Y + 10)) sleep 0.05 mousedown 1
    taken "the press on a notice"
    mark
    xdotool mouseup 1
    sent release
    taken "the release after a notice"
}
# Return typed into the window $1 as a player types it: the window gets the keyboard focus and
# the key goes through the X server's input (a key sent to a window directly leaves the game's
# keyboard out of step, and a later dialog takes it for a press of its default button).
press_return_in() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    mark
    xdotool key Return 2>/dev/null
    sent 1
}
# The id of the game's message box ("Brontal", centred on the screen) once one is up; waits up
# to the deadline.
box_window() {
    local box end=$(($(date +%s) + deadline))
    while [ "$(date +%s)" -le "$end" ]; do
        box=$(window_now Brontal)
        [ -n "$box" ] && { echo "$box"; return 0; }
        sleep 0.1
    done
    return 1
}
# Answers a message box of the game with its default button; waits up to 10 s for one. Fails
# without one.
answer_box() {
    local box
    box=$(box_window) || fail "no message box ${1:-}"
    press_return_in "$box"
    gone "$box" || fail "the message box ${1:-} stays after Return"
    taken "Return in the message box ${1:-}"
}
# The start of a turn may bring notices that wait for a click (a wage rise now and then, a
# delivery, a summit held) and message boxes (a repair under way). After an input (the end of a
# turn, a shot), this waits until the current game waits for the player and answers each
# notice and box it finds then, until the game waits with none. Leaves the numbers of the
# notice pictures seen in $notices.
settle() {
    notices=
    local box n end=$(($(date +%s) + 3 * deadline))
    load_notice_areas
    while [ "$(date +%s)" -le "$end" ]; do
        game_waits "after the input"
        kill -0 "$game_pid" 2>/dev/null || return 0
        box=$(window_now Brontal)
        # A box the game waits at may take a moment to reach the screen (a window manager maps
        # it first).
        [ -z "$box" ] && waits_at_box && box=$(box_window)
        if [ -n "$box" ]; then
            press_return_in "$box"
            continue
        fi
        snap
        n=$(notice_on_screen)
        if [ -n "$n" ]; then
            echo "notice alert$n.bmp shown, dismissed with a click"
            notices="$notices $n"
            dismiss_notice
            continue
        fi
        return 0
    done
    fail "the turn start keeps showing notices"
}
# End of turn: button 8 of the command bar; then the new turn's notices are answered.
end_turn() {
    X=$MAIN_X Y=$MAIN_Y click_at 22 323 -
    settle
}

# The title window, "Neustart", the program functions with several players and the count
# given, and one names dialog per name: "NAME" keeps the preselected group, "NAME:G" picks the
# radio button of group G (1 yellow ... 4 green). Leaves the main window's id in $wid.
new_game() {
    local count=$# title functions names previous= entry name group
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window within 20 s"
    geometry_of "$title"
    placed_at "the title window" $(((SCREEN_W - 565) / 2)) $(((SCREEN_H - 475) / 2))
    # The title picture above the two panels, and the panel of "Neustart" in light grey.
    title_shown
    click_at 130 380
    functions=$(find_window Programmfunktionseinstellung is 616x251) ||
        fail "no program-function dialog after \"Neustart\""
    geometry_of "$functions"
    placed_at "the program-function dialog" $((SCREEN_W / 2 - 178)) $((SCREEN_H / 2 - 125))
    wait_pixel 10 240 "srgb(192,192,192)" "the program-function dialog's light grey"
    # The mode: "Multispieler Modus" at y 30 (shown on already, unless pick_mode is set to no),
    # or the row NEW_GAME_MODE_Y names.
    if [ -n "${NEW_GAME_MODE_Y:-}" ]; then
        click_at 25 "$NEW_GAME_MODE_Y"
    elif [ "${pick_mode:-yes}" = yes ]; then
        click_at 25 30
    fi
    click_at 240 30
    keys ctrl+a
    type_text "$count"
    click_at 232 196
    gone "$functions" || fail "the program-function dialog stays after \" OK \""
    for entry in "$@"; do
        name=${entry%:[1-4]}
        group=${entry#"$name"}
        group=${group#:}
        names=$(find_window Spielernamen is 166x280) || fail "no names dialog for $name"
        geometry_of "$names"
        wait_pixel 5 5 "srgb(192,192,192)" "the light grey of the names dialog of $name"
        type_text "$name"
        [ -n "$group" ] && click_at 40 $((80 + 30 * group))
        click_at 80 231
        gone "$names" || fail "the names dialog of $name stays after \"Weiter\""
        previous=$names
    done
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the names"
    main_window_is "$wid"
    echo "main window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
}
# Waits until the title window at (X, Y) shows the title picture above its two panels and the
# raised panel of "Neustart" in light grey.
title_shown() {
    expected=$(picture_area titel.bmp 565x300+0+0)
    wait_output is "the title picture in the title window" snap_area 0 0 565 300
    wait_pixel 82 367 "srgb(192,192,192)" "the raised panel of \"Neustart\""
}
# area_of on a fresh screenshot.
snap_area() {
    snap
    area_of "$@"
}
# Whether the rectangle $1, $2, $3 × $4 of the window at (X, Y) holds exactly $6 pixels of the
# colour $5 on a fresh screenshot.
count_is() {
    snap
    seen="$(count_colour "$1" "$2" "$3" "$4" "$5") pixels of $5"
    [ "${seen%% *}" -eq "$6" ]
}
# Waits until the rectangle $1, $2, $3 × $4 holds exactly $6 pixels of the colour $5; $7 names
# them.
wait_count() {
    await "$deadline" "${7:-$6 pixels of $5 in $3x$4+$1+$2}" count_is "$@"
}
# Whether a fresh screenshot shows the picture file $1 at ($2, $3) of the window at (X, Y) (or
# its part $4); see shows_picture.
picture_shown() {
    snap
    shows_picture "$@" || { seen="another picture there"; return 1; }
}
# Waits until the picture file $2 shows at ($3, $4) of the window at (X, Y) (or its part $5); $1
# names it.
wait_picture() {
    local what=$1
    shift
    await "$deadline" "$what" picture_shown "$@"
}
# Whether the window $1 has the size $2 (WxH).
window_size_is() {
    seen=$(xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p')
    [ "$seen" = "$2" ]
}
# Whether the window $1 has the keyboard focus.
has_focus() {
    seen="the focus on $(xdotool getwindowfocus 2>/dev/null)"
    [ "$seen" = "the focus on $1" ]
}
# Whether openbox shows the desktop ($1 = 1) or not (0). If not yet, Super+D is pressed, but
# only every 2 s: a press openbox took before it had its key bindings did nothing, while one it
# is still answering must not be undone by the next.
desktop_pressed_at=0
desktop_toggled() {
    local now
    seen=$(xprop -root _NET_SHOWING_DESKTOP 2>/dev/null)
    [ "${seen##* }" = "$1" ] && { desktop_pressed_at=0; return 0; }
    now=$(date +%s%N)
    if [ $((now - desktop_pressed_at)) -ge 2000000000 ]; then
        xdotool key super+d
        desktop_pressed_at=$now
    fi
    return 1
}
# The title, "Neustart", and the program-function dialog in its light grey: its id in
# $functions, and the clicks go to it.
open_program_functions() {
    local title
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window"
    geometry_of "$title"
    title_shown
    click_at 130 380
    functions=$(find_window Programmfunktionseinstellung is 616x251) ||
        fail "no program-function dialog after \"Neustart\""
    geometry_of "$functions"
    wait_pixel 10 240 "srgb(192,192,192)" "the program-function dialog's light grey"
}
# One names dialog for each name given, each answered with "Weiter"; then the main window is
# $wid and the target of the clicks.
enter_names() {
    local name names
    for name in "$@"; do
        names=$(find_window Spielernamen is 166x280) || fail "no names dialog for $name"
        geometry_of "$names"
        wait_pixel 5 5 "srgb(192,192,192)" "the light grey of the names dialog of $name"
        type_text "$name"
        click_at 80 231
        gone "$names" || fail "the names dialog of $name stays after \"Weiter\""
    done
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the names"
    main_window_is "$wid"
}
