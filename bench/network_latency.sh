#!/usr/bin/env bash
# From a press at the acting computer to the picture at a watching one, with two real game
# processes on two screens of this machine: Anna hosts and clicks the map 40 times (each click
# shows the height in the status strip, at both computers); the platforms note the moment of
# every press and of every picture copied to the main window (BRONTAL_TRACE_FILE). For each
# press at the host, the first picture at the joined game after it: their distance is the
# latency. Prints the median and the largest.
#   bench/network_latency.sh [GAME_FOLDER]   (build/test/game unless given)
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/../build/test/game}" || exit 1
close_request=/bin/false
shots=${TMPDIR:-/tmp}
. "$here/../tests/program/game_driver.sh"
. "$here/../tests/program/network_driver.sh"
# Both games on this machine alone: the host asks no home router for its port.
export BRONTAL_ROUTER=none
require_tools
start_two_screens
export BRONTAL_TRACE_FILE=$work/host.trace
open_network_game
export BRONTAL_TRACE_FILE=$work/join.trace
join_network_game "$BRONTAL_JOIN_CODE"
logged "Jörg ist beigetreten" || fail "Jörg did not join"
sleep 0.5
begin_network_game
sleep 2
. "$here/press_to_picture.sh"
press_to_picture

# While nobody acts: the processor time both games use over 30 s, in clock ticks of
# $(getconf CLK_TCK) a second (utime + stime of /proc/PID/stat). Each says once a second that it
# is still there; that must stay out of sight.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
h0=$(ticks "$host_pid") j0=$(ticks "$join_pid")
sleep 30
h1=$(ticks "$host_pid") j1=$(ticks "$join_pid")
awk -v h=$((h1 - h0)) -v j=$((j1 - j0)) -v hz="$hz" 'BEGIN {
    printf "idle for 30 s: host %d ticks (%.2f %%), joined game %d ticks (%.2f %%)\n",
        h, 100 * h / (30 * hz), j, 100 * j / (30 * hz)
}'
