# session.sh: what the program tests share, sourced after they have checked their tools and
# set close_request: a private Xvfb display (of size xvfb_screen, 1280x1024 unless set), a
# fresh copy of the game folder (the current directory) without the files the game writes,
# the game started from it, and the means to find its windows, click them and close the game.
# Xvfb and the game are ended whatever happens.
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/game.log" ] && { echo "--- game output"; tail -n 20 "$work/game.log"; }
    exit 1
}

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    sleep 0.1
done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$display"
echo "Xvfb on $DISPLAY"

# A clean game folder: the program, its pictures, sounds and terrain, and no files it writes.
mkdir "$work/game"
cp -r ./. "$work/game/"
rm -f "$work/game/sp_stand.dat" "$work/game/panzer.log" "$work/game/high.dat" "$work/game"/*.tmp

start_game() {
    (cd "$work/game" && QT_QPA_PLATFORM=xcb exec ./brontal >>"$work/game.log" 2>&1) &
    game_pid=$!
}
# The id of a visible window named exactly $1 whose size is (or, with "not", is not) $2;
# waits up to 20 s.
find_window() {
    local name=$1 want=$2 size=${3:-} id geometry
    for _ in $(seq 200); do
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
# Sets X, Y, WIDTH and HEIGHT of a window.
geometry_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}
# A left click at a point of the window whose origin is (X, Y): press, a moment, release.
click_at() {
    xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.05 mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep "${3:-0.4}"
}
# Waits until the window is gone.
gone() {
    for _ in $(seq 100); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Closes the main window $1 as a user would and checks that the program ends with status 0;
# $2 says when, for the failure message.
close_game() {
    "$close_request" "$1" || fail "the close request could not be sent"
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after the close request${2:+ $2}"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# Plays the player at the names dialogs: for each name, the next dialog, the name typed into
# the field that has the focus, "Weiter", and the dialog gone.
enter_names() {
    local previous= names name
    for name in "$@"; do
        names=
        for _ in $(seq 100); do
            names=$(find_window Spielernamen is 166x280) && [ "$names" != "$previous" ] && break
            names=
            sleep 0.1
        done
        [ -n "$names" ] || fail "no names dialog for $name"
        geometry_of "$names"
        sleep 0.3
        xdotool type --delay 30 "$name"
        click_at 80 231
        gone "$names" || fail "the names dialog of $name stays after \"Weiter\""
        previous=$names
    done
}

# Starts the game again and resumes the saved game with "Altes Spiel"; wid is then the main
# window, and X, Y, WIDTH and HEIGHT its geometry.
resume_game() {
    local title
    start_game
    title=$(find_window 'Brontal Version 1\.02' is 565x475) ||
        fail "no title window at the second start"
    geometry_of "$title"
    click_at 70 320
    wid=$(find_window 'Brontal Version 1\.02' not 565x475) ||
        fail "\"Altes Spiel\" opened no main window"
    geometry_of "$wid"
}
