#!/usr/bin/env bash
# A seat of a network game belongs to the computer that joined with it:
# - Anna hosts, Jörg joins; his game keeps the secret of his seat beside its saved game
#   (netz_geheimnis.dat, readable by him alone, in no log); both computers save the game;
# - Jörg's game is killed; a third computer joins with his name and the right code: it is
#   refused ("Der Platz gehört einem anderen Rechner."), the host asks its player nothing, and
#   the game, both saved games and the secret stay as they were;
# - it asks the host instead: the host's screen asks "Jörg möchte wieder mitspielen.
#   Zulassen?", its player says "Nein", and the third computer is refused again;
# - Jörg's game starts again in the same folder and joins as before: the host takes him back
#   without a question, and both computers save the same game as before he went.
# Usage: network_seat_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
start_third_screen
secret_file=netz_geheimnis.dat

# Whether the games' log holds the line $1 (a fixed text), at least $2 times (once unless given).
in_log() {
    seen="the log's last line: $(tail -n 1 "$work/game.log")"
    [ "$(grep -cF -- "$1" "$work/game.log")" -ge "${2:-1}" ]
}
# Waits for the line $1 in the games' log, the $3-th time (the first unless given); $2 says
# what it means.
await_log() { await "$deadline" "$2 (\"$1\" in the log)" in_log "$1" "${3:-1}"; }
# Options, "Spiel speichern" at the host, waiting for each step: every folder named ($@) holds
# the saved game written anew.
save_at_host() {
    local folder options
    for folder in "$@"; do rm -f "$folder/sp_stand.dat"; done
    on_host
    main_window_is "$host_main"
    X=$MAIN_X Y=$MAIN_Y click_at 22 350 -
    options=$(find_window Optionen is 178x245) ||
        fail "no dialog \"Optionen\"; the windows shown: $(visible_windows)"
    geometry_of "$options"
    click_at 85 145 -
    gone "$options" || fail "the options dialog stays after \"Spiel speichern\""
    seen="no saved game in one of them"
    await "$deadline" "\"Spiel speichern\" to write sp_stand.dat in $*" all_saved "$@"
    game_waits "after \"Spiel speichern\""
}
# The checksums of the files named, "-" for one that is missing.
sums() {
    local f
    for f in "$@"; do
        if [ -f "$f" ]; then md5sum <"$f" | cut -d' ' -f1; else echo -; fi
    done
}

host_and_join
await_log "Jörg ist beigetreten" "Jörg to join"

# --- Jörg's computer holds the secret of his seat ---
[ -f "$folder_b/$secret_file" ] || fail "Jörg's game keeps no $secret_file beside its saved game"
rights=$(stat -c %a "$folder_b/$secret_file")
[ "$rights" = 600 ] || fail "$secret_file may be read by others (rights $rights)"
line=$(tr -d '\r' <"$folder_b/$secret_file")
[[ $line =~ ^127\.0\.0\.1\ $port\ ([0-9a-f]{32})$ ]] ||
    fail "$secret_file does not hold one secret for 127.0.0.1 $port: $(wc -c <"$folder_b/$secret_file") bytes"
secret=${BASH_REMATCH[1]}
[ ! -f "$folder_a/$secret_file" ] || fail "the host keeps a secret of its own seats"
ls "$folder_b"/*.tmp >/dev/null 2>&1 && fail "a temporary file stays in Jörg's folder"
echo "Jörg's game keeps the 128-bit secret of his seat, readable by him alone"

save_at_host "$folder_a" "$folder_b"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" || fail "the saved games differ after the join"
before=$(sums "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" "$folder_b/$secret_file")
echo "both computers saved the game"

# --- Jörg's game is killed; a third computer claims his seat with his name and the code ---
kill -9 "$join_pid"
wait "$join_pid" 2>/dev/null
join_pid=
await_log "Jörg getrennt: Verbindung beendet" "the host to notice that Jörg's game has gone"
on_watch
GAME_FOLDER=$folder_c start_game
watch_pid=$game_pid
join_from_title "$BRONTAL_JOIN_CODE" "$port" Jörg
await_log "abgewiesen: der Platz gehört einem anderen Rechner" \
    "the host to refuse a computer without Jörg's secret"
box=$(box_window) || fail "the refused computer shows no box"
window_shot "$box" "$shots/seat_owned.png"
# Its default answer: do not ask the host.
press_return_in "$box"
gone "$box" || fail "the refusal stays at the third computer"
taken "Return in the refusal"
join_dialog_now=$(window_now 'Spiel beitreten')
[ -n "$join_dialog_now" ] || fail "the third computer's join dialog is gone after the refusal"
on_host
[ -z "$(window_now Brontal)" ] || fail "the host shows a box for the refused computer"
in_log "wieder mitspielen: der Gastgeber hat" && fail "the host asked its player about the refused computer"
in_log "Jörg ist wieder da" && fail "the host gave Jörg's seat to the third computer"
[ ! -f "$folder_c/$secret_file" ] || fail "the refused computer keeps a secret"
[ "$(sums "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" "$folder_b/$secret_file")" = "$before" ] ||
    fail "the refusal changed a saved game or Jörg's secret"
echo "a third computer with Jörg's name and the code is refused; nothing changed"

# --- It tries again and asks the host's player, who says no ---
on_watch
press_return_in "$join_dialog_now"
await_log "abgewiesen: der Platz gehört einem anderen Rechner" "the second refusal" 2
box=$(box_window) || fail "the second refusal shows no box"
geometry_of "$box"
# "Ja": ask the host.
click_at $((WIDTH - 146)) $((HEIGHT - 23)) -
gone "$box" || fail "the refusal stays after \"Ja\""
on_host
box=$(box_window) || fail "the host's player is not asked whether Jörg may play again"
window_shot "$box" "$shots/host_asks.png"
# Its default answer: "Nein".
press_return_in "$box"
gone "$box" || fail "the host's question stays after Return"
await_log "Jörg darf nicht wieder mitspielen: der Gastgeber hat abgelehnt" "the host's no"
await_log "abgewiesen: der Platz gehört einem anderen Rechner" "the refusal after the host's no" 3
on_watch
box=$(box_window) || fail "the third computer is not told the host's no"
press_return_in "$box"
gone "$box" || fail "the host's no stays at the third computer"
taken "Return in the host's no"
in_log "Jörg ist wieder da" && fail "the host gave Jörg's seat to the third computer after its no"
[ ! -f "$folder_c/$secret_file" ] || fail "the computer refused by the host keeps a secret"
[ "$(sums "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" "$folder_b/$secret_file")" = "$before" ] ||
    fail "the host's no changed a saved game or Jörg's secret"
echo "the host's player was asked and said no; nothing changed"
kill "$watch_pid"
wait "$watch_pid" 2>/dev/null
watch_pid=

# --- Jörg's game starts again in its folder and joins as before ---
join_network_game "$BRONTAL_JOIN_CODE" "$port"
await_log "Jörg ist wieder da" "the host to take Jörg back"
await_log "eingeholt" "Jörg's game to catch up"
join_main=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window after the rejoin"
{ in_log "der Gastgeber hat zugestimmt" || in_log "der Gastgeber hat abgelehnt" 2; } &&
    fail "the host asked its player about Jörg's own computer"
on_host
[ -z "$(window_now Brontal)" ] || fail "the host shows a box for Jörg's rejoin"
save_at_host "$folder_a" "$folder_b"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" || fail "the saved games differ after the rejoin"
[ "$(sums "$folder_a/sp_stand.dat")" = "${before%%$'\n'*}" ] ||
    fail "the game after the rejoin is not the game before Jörg went"
[ "$(tr -d '\r' <"$folder_b/$secret_file")" = "$line" ] || fail "Jörg's secret changed at his rejoin"
grep -qai "$secret" "$work/game.log" "$folder_a/spiel.jnl" "$folder_b/spiel.jnl" 2>/dev/null &&
    fail "the secret shows in the games' log or journals"
echo "PASS: Jörg's seat went back to his own computer alone, without a question"
