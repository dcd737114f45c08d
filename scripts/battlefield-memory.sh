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
        open_program_functions
        if [ "$battlefield" != Brontal ]; then
            click_at 560 56
            keys ctrl+a
            type_text "$battlefield"
        fi
        click_at 240 30
        keys ctrl+a
        type_text 2
        click_at 232 196
        enter_names Anna Bert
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
