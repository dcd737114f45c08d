# From a press at the acting computer (the host) to the picture at a watching one (the joined
# game), sourced by the latency benchmarks once a game has begun; the traces of both games
# (trace_of of the driver) note every press and picture. Anna clicks the map 40 times (each
# click shows the height in the status strip, at both computers); for each press at the host,
# the first picture at the joined game after it: their distance is the latency.
# press_to_picture prints the median and the largest.
press_to_picture() {
    local host_trace=${trace_of[$host_pid]} join_trace=${trace_of[$join_pid]}
    on_host
    main_window_is "$host_main"
    : >"$work/host.presses"
    start=$(awk '{print $2}' "$host_trace" | tail -n 1)
    for k in $(seq 40); do
        X=$MAIN_X Y=$MAIN_Y click_at $((100 + 10 * k)) $((60 + 5 * k)) 0.25
    done
    await "$deadline" "the joined game to draw after the host's last press" last_press_drawn
    # A press reaches the platform's filter once for each widget it passes: the first one counts.
    awk -v s="$start" '$1 == "press" && $2 > s && $2 - last > 50e6 {print $2; last = $2}' \
        "$host_trace" >"$work/host.presses"
    awk '$1 == "picture" {print $2}' "$join_trace" >"$work/join.pictures"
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
}
# Whether the joined game has drawn a picture after the host's last press since $start.
last_press_drawn() {
    local last
    last=$(awk -v s="$start" '$1 == "press" && $2 > s {t = $2} END {printf "%.0f", t}' \
        "${trace_of[$host_pid]}")
    awk -v t="$last" '$1 == "picture" && $2 > t {f = 1} END {exit !f}' "${trace_of[$join_pid]}"
}
