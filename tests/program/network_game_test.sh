#!/usr/bin/env bash
# A game over the network between two game folders on one machine, each game on a screen of
# its own (two computers), driven with real clicks and typing:
# - the first game opens a network game ("Spiel eröffnen") for Anna and shows its join code;
# - a game that types a wrong code is refused with the German reason and may try again;
# - the second game joins with the right code for Jörg; the host begins the game;
# - Anna fires a shell at the host: the crater shows on Jörg's screen too, and "Spiel
#   speichern" writes the same saved game at both computers;
# - "Suchen" in the join dialog finds the open game on this computer and fills in its port;
# - a client that sends garbage to the host's port is dropped while the game goes on;
# - Jörg fires at his computer and saves: both saved games are again identical;
# - Jörg closes his window in his turn: his game ends, the host waits for him.
# Usage: network_game_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"
command -v openssl >/dev/null || { echo "SKIP: openssl is not installed"; exit 77; }

open_network_game
geometry_of "$host_dialog"
# The join code shown, the dialog drawn.
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/host_dialog.png"

# --- Jörg joins, first with a wrong code ---
join_network_game 111111
box=$(box_window) || fail "a wrong join code brings no box"
geometry_of "$box"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the window keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/wrong_code.png"
press_return_in "$box"
gone "$box" || fail "the refusal stays"
taken "Return in the refusal"
logged "abgewiesen: falscher Beitrittscode" || fail "the host did not refuse the wrong code"
echo "the wrong join code was refused"

# --- "Suchen" finds the open game and fills in its port (typed wrong here); then the right code ---
geometry_of "$join_dialog"
search_open_games "$shots/open_games.png"
keys ctrl+a
type_text "$BRONTAL_JOIN_CODE"
keys Return
logged "Jörg ist beigetreten" || fail "Jörg did not join with the right code"
begin_network_game
echo "both games show the battlefield"

# --- Anna's shot, seen on both screens ---
on_host
main_window_is "$host_main"
fire_shell
save_everywhere
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
echo "Anna's shell landed at $anna_x, $anna_y"
sees_crater "$anna_x" "$anna_y" Anna
on_join
main_window_is "$join_main"
wait_pixel $px $py "$crater" "Anna's crater on Jörg's screen (client $px,$py)"
convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/joined_view.png"
echo "Anna's crater shows on both screens"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games of the two computers differ"
echo "both computers saved the same game"

# --- A client that sends garbage is dropped; the game goes on ---
# Garbage where the TLS handshake belongs: the connection never carries a message.
exec 5<>"/dev/tcp/127.0.0.1/$port" || fail "no connection to the host's port"
printf '\377\377\377\377garbage' >&5
logged "Eine Verbindung getrennt: Verbindung beendet" ||
    fail "the host did not drop the client that sent garbage instead of a TLS handshake"
exec 5>&-
echo "the client that sent garbage instead of a TLS handshake was dropped"
# Garbage inside an encrypted connection: the host reads it and drops the client.
mkfifo "$work/garbage"
openssl s_client -quiet -connect "127.0.0.1:$port" <"$work/garbage" >/dev/null 2>&1 &
garbage_pid=$!
exec 6>"$work/garbage"
printf '\377\377\377\377garbage' >&6
logged "Eine Verbindung getrennt: unlesbare Nachricht" ||
    fail "the host did not drop the client that sent garbage"
exec 6>&-
kill "$garbage_pid" 2>/dev/null
echo "the client that sent garbage was dropped"

# --- Anna ends her turn; Jörg fires at his computer ---
turn_to_joerg
fire_shell
save_everywhere
joerg_x=$(saved_line "$folder_b" 4424)
echo "Jörg's shell landed at $joerg_x, $(saved_line "$folder_b" 4425)"
[ "${joerg_x%.*}" -gt 0 ] || fail "Jörg's shot left no crater"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after Jörg's shot"
echo "after Jörg's shot both computers saved the same game again"
grep -q "weicht" "$work/game.log" && fail "a check value differed: $(grep weicht "$work/game.log")"

# Jörg closes his window in his turn: his game ends, the host's goes on and waits for him.
close_game "$join_main"
join_pid=
logged "Jörg getrennt: Verbindung beendet" || fail "the host did not notice that Jörg left"
host_waits_for_joerg
kill -0 "$host_pid" 2>/dev/null || fail "the host's game ended with Jörg's window"
echo "Jörg's window closed his game alone"
on_host
close_game "$host_main"
host_pid=
echo "PASS: a game over the network, seen on both screens, saved alike on both computers"
