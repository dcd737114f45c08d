#!/usr/bin/env bash
# Measures the memory of the running game (RSS) on "Brontal" and on a new battlefield, the same
# game: seed 5, two players, the overview shown and hidden, one shell fired. Each run starts the
# built game on a private Xvfb display, bare or under openbox (maximised window).
# Usage: scripts/battlefield-memory.sh [bare|openbox] [NUMBER] (from the worktree, after a build
# in build/test); prints one line per battlefield.
set -u
mode=${1:-bare}
number=${2:-4711}
root=$(cd "$(dirname "$0")/.." && pwd)
close_request=$root/build/test/tests/program/send_close_request
cd "$root/build/test/game" || exit 1
measure() {
    (
        battlefield=$1
        source "$root/tests/program/game_driver.sh"
        require_tools
        start_xvfb >/dev/null
        [ "$mode" = openbox ] && start_window_manager >/dev/null
        fresh_game_folder
        BRONTAL_SEED=5 start_game
        title=$(find_window 'Brontal Version 1\.02' is 565x475) || fail "no title window"
        geometry_of "$title"
        title_shown
        click_at 130 380
        functions=$(find_window Programmfunktionseinstellung is 616x251) || fail "no set-up"
        geometry_of "$functions"
        wait_pixel 10 240 "srgb(192,192,192)" "the set-up's light grey"
        if [ "$battlefield" != Brontal ]; then
            click_at 560 56
            keys ctrl+a
            type_text "$battlefield"
        fi
        click_at 240 30
        keys ctrl+a
        type_text 2
        click_at 232 196
        for name in Anna Bert; do
            names=$(find_window Spielernamen is 166x280) || fail "no names dialog"
            geometry_of "$names"
            wait_pixel 5 5 "srgb(192,192,192)" "the names dialog's light grey"
            type_text "$name"
            click_at 80 231
        done
        wid=$(find_window 'Brontal Version 1\.02' not 565x475) || fail "no main window"
        main_window_is "$wid"
        game_waits "the battlefield"
        click_at 22 283
        click_at 22 283
        fire_shell
        echo "$mode $battlefield: window ${WIDTH}x$HEIGHT, RSS" \
            "$(awk '/VmRSS/ {print $2}' "/proc/$game_pid/status") kB," \
            "heap $(awk '/\[heap\]/ {h = 1} h && /^Rss/ {print $2; exit}' "/proc/$game_pid/smaps") kB"
        close_game "$wid"
    )
}
measure Brontal
measure "$number"
