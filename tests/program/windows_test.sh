#!/usr/bin/env bash
# The game's windows as a new player meets them on a desktop, from a fresh copy of the game
# folder (the current directory) on a private Xvfb display: with the window manager openbox
# (MODE openbox) or without any (MODE bare). A close request is Alt+F4 under openbox and a
# WM_DELETE_WINDOW request without a window manager.
# - A close request of the title window, of the program functions and of the first names
#   dialog each ends the program with status 0.
# - On a first start "2" typed and " OK " bring two names dialogs: the only mode that can be
#   chosen is shown on.
# - The fire dialog belongs to the main window (a transient window of it) and cannot be
#   maximised or resized; a click on the map beside it leaves it above the main window and
#   visible (without a window manager the main window is first raised over it, and the click
#   brings it back). One wheel notch on its elevation bar makes 45 46 and Escape closes it.
# - Escape closes the order, status, high-score and options dialogs; Return in a list of the
#   high scores closes that dialog.
# - "Spiel speichern" writes the game with the elevation 46 and shows "Spiel gespeichert" in
#   the status strip.
# - A message box belongs to the main window and stays in front when the map is clicked.
# Usage: windows_test.sh SEND_CLOSE_REQUEST MODE
set -u
close_request=$1
mode=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
require_tools
command -v xprop >/dev/null || { echo "SKIP: xprop is not installed"; exit 77; }
start_xvfb
[ "$mode" = openbox ] && start_window_manager
fresh_game_folder

# Waits until the game ends and checks that it ended with status 0; $1 says after what.
ends_with_status_0() {
    wait_ended "$game_pid"
    kill -0 "$game_pid" 2>/dev/null &&
        fail "the game still runs $deadline s after $1; its trace ends in" \
            "$(tail -n 8 "$(trace_file)" | awk '{ printf "%s ", $1 }')"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1"
    echo "the game ended with status 0 after $1"
}
# The title window of a new start; leaves it in $title and makes it the target of the clicks.
title_of_new_start() {
    start_game
    title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window"
    framed "$title"
    geometry_of "$title"
    title_shown
}
# Waits until the window manager, if any, has framed and placed the window $1.
framed() {
    [ -n "$window_manager" ] || return 0
    await "$deadline" "openbox to frame the window $1" eval \
        "xprop -id $1 _NET_FRAME_EXTENTS 2>/dev/null | grep -q ="
}
# Whether a fresh screenshot shows window $1 (not) as on the screenshot $2.
shown_now() {
    snap
    shows_window "$1" "$2"
}
hidden_now() {
    snap
    ! shows_window "$1" "$2"
}
# Whether a fresh screenshot shows the message box $1 drawn: its corner in the box's colour and
# the same picture on two screenshots in a row.
box_drawn() {
    local before
    snap
    geometry_of "$1"
    seen=$(pixel_of 2 2)
    [ "$seen" = "srgb(239,239,239)" ] || return 1
    before=$(area_of 0 0 "$WIDTH" "$HEIGHT")
    snap
    [ "$(area_of 0 0 "$WIDTH" "$HEIGHT")" = "$before" ]
}
# The window that window $1 is a transient window of, as a number.
owner_of() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$owner" ] && echo $((owner))
}
# Whether the last screenshot shows window $1 with the picture it had on the screenshot $2.
shows_window() {
    (
        geometry_of "$1"
        [ "$(area_of 0 0 "$WIDTH" "$HEIGHT")" = "$(area_of 0 0 "$WIDTH" "$HEIGHT" "$2")" ]
    )
}
# Without a window manager nothing raises a window but the program itself: the main window is
# put over the window $1 as a desktop's click would, and the player no longer sees $1.
main_over() {
    [ -n "$window_manager" ] && return 0
    xdotool windowraise "$wid"
    await "$deadline" "the main window to come over window $1" hidden_now "$1" "$2"
}

# The title window, the program functions and the first names dialog: a close request of
# each ends the program.
title_of_new_start
ask_to_close "$title"
ends_with_status_0 "the title window's close request"

title_of_new_start
click_at 130 380
functions=$(find_window Programmfunktionseinstellung is 616x251) || fail "no program functions"
[ "$(owner_of "$functions")" = "$title" ] || fail "the program functions belong to no title window"
ask_to_close "$functions"
ends_with_status_0 "the program functions' close request"

title_of_new_start
click_at 130 380
functions=$(find_window Programmfunktionseinstellung is 616x251) || fail "no program functions"
framed "$functions"
geometry_of "$functions"
wait_pixel 10 240 "srgb(192,192,192)" "the program-function dialog's light grey"
click_at 232 196
names=$(find_window Spielernamen is 166x280) || fail "no names dialog after \" OK \""
ask_to_close "$names"
ends_with_status_0 "the names dialog's close request"

# A first start: "2" and " OK ", without touching the mode, give two players.
[ -f "$work/game/panzer.log" ] && fail "a close request wrote the settings"
start_game
pick_mode=no new_game Anna Ben
echo "two names dialogs came after \"2\" and \" OK \""

# The fire dialog in front of the main window.
open_command_dialog 40 'Geschütz abfeuern' 457x195 228 99
fire=$dialog
[ "$(owner_of "$fire")" = "$wid" ] || fail "the fire dialog belongs to no main window"
framed "$fire"
geometry_of "$fire"
wait_pixel 445 185 "srgb(192,0,0)" "the fire dialog's dark red"
cp "$work/now.png" "$work/fire.png"
if [ -n "$window_manager" ]; then
    actions=$(xprop -id "$fire" _NET_WM_ALLOWED_ACTIONS)
    echo "$actions"
    case $actions in
    *MAXIMIZE* | *RESIZE*) fail "the fire dialog can be maximised or resized: $actions" ;;
    esac
    case $actions in
    *_NET_WM_ACTION_CLOSE*) ;;
    *) fail "the fire dialog has no close box: $actions" ;;
    esac
else
    hints=$(xprop -id "$fire" WM_NORMAL_HINTS)
    case $hints in
    *"minimum size: 457 by 195"*"maximum size: 457 by 195"*) ;;
    *) fail "the fire dialog's size can change: $hints" ;;
    esac
fi
main_over "$fire" "$work/fire.png"
back_to_main
click_at 60 40
await "$deadline" "the fire dialog in front after a click on the map" shown_now "$fire" "$work/fire.png"
if [ -n "$window_manager" ]; then
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    above=
    for w in $stacking; do
        [ $((w)) = "$wid" ] && above=main
        [ $((w)) = "$fire" ] && above=fire
    done
    [ "$above" = fire ] || fail "the fire dialog is below the main window: $stacking"
fi
echo "the fire dialog stays in front of the main window"

# One wheel notch down on the elevation bar; Escape then closes the dialog.
geometry_of "$fire"
# The wheel leaves no press in the trace: the elevation's figure shows that it was taken.
xdotool mousemove $((X + 310)) $((Y + 20)) click 5
expected=$(area_of 410 10 30 20 "$work/fire.png")
wait_output not "the wheel notch to change the elevation" snap_area 410 10 30 20
keys Escape
gone "$fire" || fail "Escape left the fire dialog open"

# Escape closes the other command dialogs; Return in the high-score list presses "Ok".
escape_closes() {
    back_to_main
    open_command_dialog "$@"
    keys Escape
    gone "$dialog" || fail "Escape left \"$2\" open"
}
escape_closes 120 'Materialestellung aufgeben' 465x341 233 171
escape_closes 200 Zustandsinformationen 311x333 155 166
escape_closes 240 'Die Highscoreliste' 551x374 275 187
escape_closes 350 Optionen 178x245 88 122
back_to_main
open_command_dialog 240 'Die Highscoreliste' 551x374 275 187
click_at 100 150
keys Return
gone "$dialog" || fail "Return in the high-score list left the dialog open"
echo "Escape closed every command dialog, Return the high scores"

# "Spiel speichern": the game with the wheel's elevation, and the word in the status strip.
back_to_main
snap
strip_before=$(area_of $((CLIENT_W / 2 - 60)) 2 120 17)
save_game
saved="$work/game/sp_stand.dat"
[ "$(wc -l <"$saved")" -eq $((50 * 2 + 4416)) ] || fail "the saved game does not hold two players"
[ "$(sed -n '31{s/\r$//;p}' "$saved")" = 46 ] ||
    fail "the saved elevation is $(sed -n '31{s/\r$//;p}' "$saved"), not 46"
expected=$strip_before
wait_output not "the status strip to say \"Spiel gespeichert\"" \
    snap_area $((CLIENT_W / 2 - 60)) 2 120 17
echo "saved with the elevation 46, and the status strip says so"

# A message box ("Reparieren" in the status dialog) stays in front of the main window.
open_command_dialog 200 Zustandsinformationen 311x333 155 166
click_at 165 275
box=$(box_window) || fail "no message box after \"Reparieren\""
[ "$(owner_of "$box")" = "$wid" ] || fail "the message box belongs to no main window"
framed "$box"
await "$deadline" "the message box drawn" box_drawn "$box"
cp "$work/now.png" "$work/box.png"
main_over "$box" "$work/box.png"
back_to_main
click_at 60 40
await "$deadline" "the message box in front after a click on the map" shown_now "$box" "$work/box.png"
press_return_in "$box"
gone "$box" || fail "the message box stays after Return"
echo "the message box stays in front of the main window"

close_game "$wid"
echo "PASS: windows under ${window_manager:-no window manager}: closed, in front, Escape, wheel"
