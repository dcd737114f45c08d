#!/usr/bin/env bash
# A joined game killed in the middle of its player's turn joins again and goes on where it was:
# - Anna hosts, Jörg joins; Anna ends her turn; Jörg fires a shell at his computer;
# - Jörg's game is killed: the host notices at once, and its title waits for Jörg;
# - Jörg starts the game again and joins with the same name and code: he gets the state where
#   his turn began and the turn so far, his crater is there, and the turn is his again;
# - Jörg saves: both computers write the same game, which holds his shot.
# Usage: network_rejoin_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER
. "$(dirname "${BASH_SOURCE[0]}")/network_test_start.sh"

host_and_join
turn_to_joerg
fire_shell
save_everywhere
shot_x=$(saved_line "$folder_b" 4422)
[ "${shot_x%.*}" -gt 0 ] || fail "Jörg's shot left no crater"
echo "Jörg's shell landed at $shot_x"

# Killed in the middle of the turn.
kill_joerg

# Jörg joins again.
rejoin_joerg
logged "Jörg ist wieder da" || fail "the host did not take Jörg back"
main_window_is "$join_main"
# His turn again: his game waits for him once it has played the turn so far.
settle
save_everywhere
[ "$(saved_line "$folder_b" 4422)" = "$shot_x" ] ||
    fail "the game joined again lost Jörg's shot: $(saved_line "$folder_b" 4422)"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games differ after the rejoin"
on_host
[ -n "$(window_now 'Brontal Version 1\.02')" ] || fail "the host's title still waits"
echo "PASS: Jörg's game, killed in his turn, joined again and went on where it was"
