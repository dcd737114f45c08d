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
on_host
main_window_is "$host_main"
: >"$work/host.presses"
start=$(awk '{print $2}' "$work/host.trace" | tail -n 1)
for k in $(seq 40); do
    X=$MAIN_X Y=$MAIN_Y click_at $((100 + 10 * k)) $((60 + 5 * k)) 0.25
done
sleep 1
# A press reaches the platform's filter once for each widget it passes: the first one counts.
awk -v s="$start" '$1 == "press" && $2 > s && $2 - last > 50e6 {print $2; last = $2}' \
    "$work/host.trace" >"$work/host.presses"
awk '$1 == "picture" {print $2}' "$work/join.trace" >"$work/join.pictures"
awk 'NR == FNR {p[++n] = $1; next} {q[++m] = $1}
     END {
         j = 1
         for (i = 1; i <= n; i++) {
             while (j <= m && q[j] <= p[i]) j++
             if (j <= m) printf "%.2f\n", (q[j] - p[i]) / 1e6
         }
     }' "$work/host.presses" "$work/join.pictures" >"$work/in_order"
sort -n "$work/in_order" >"$work/latencies"
presses=$(wc -l <"$work/host.presses")
seen=$(wc -l <"$work/latencies")
[ "$seen" -gt 0 ] || fail "no press reached the joined game"
median=$(awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}' "$work/latencies")
echo "presses at the host $presses, seen at the joined game $seen: median $median ms, largest $(tail -n 1 "$work/latencies") ms"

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
