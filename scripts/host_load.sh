#!/usr/bin/env bash
# What brontal-host costs on a server, measured on this machine over loopback:
#  1. one brontal-host: its memory while it waits for its players and in a game of four
#     (brontal-bot players, a shell a turn), for this build and, side by side, for another
#     build's brontal-host (OLD_HOST, e.g. main's);
#  2. HOSTS brontal-host processes, each with a game of two brontal-bot players who fire about
#     a shell a second between them: the memory of all of them (RSS summed, and PSS, which
#     counts each shared library once) and their processor time over SECONDS seconds; the
#     same for OLD_HOST after it.
#   scripts/host_load.sh [GAME_FOLDER [HOSTS [SECONDS [OLD_HOST]]]]
#   (build/test/game, 100, 30 and none unless given)
# Every game has a port of its own, picked free; nothing leaves this machine.
set -u
here=$(cd "$(dirname "$0")" && pwd)
game=$(cd "${1:-$here/../build/test/game}" && pwd) || exit 1
hosts=${2:-100}
seconds=${3:-30}
old_host=${4:-}
[ -x "$game/brontal-host" ] && [ -x "$game/brontal-bot" ] ||
    { echo "no brontal-host and brontal-bot in $game (cmake --build with the benchmarks)" >&2; exit 1; }
[ -z "$old_host" ] || [ -x "$old_host" ] || { echo "no program $old_host" >&2; exit 1; }
deadline=${BRONTAL_TEST_DEADLINE:-120}
export work_name=host_load
# shellcheck source=../tests/server/host_helpers.sh
. "$here/../tests/server/host_helpers.sh"
# The list of open games answers on a port of this run's own.
export BRONTAL_LAN_PORT=$((40000 + RANDOM % 20000))
export BRONTAL_LAN_ADDRESS=127.0.0.1
# Over loopback alone: no host asks a home router for its port.
export BRONTAL_ROUTER=none
hz=$(getconf CLK_TCK)

# A folder for one host: the game's data (terrain, pictures, sounds), linked, and room for
# the files it writes itself.
host_folder() {
    local dir=$work/$1 f
    mkdir -p "$dir"
    for f in "$game"/felder.dat "$game"/*.bmp "$game"/*.wav; do
        [ -e "$f" ] && ln -s "$f" "$dir/"
    done
    echo "$dir"
}

# Starts PROGRAM as a host of PLAYERS players in folder DIR at a free port with join code
# CODE; sets host_pid and host_port. Tries the next port when one was taken meanwhile.
start_host() {
    local program=$1 dir=$2 players=$3 code=$4
    for _ in 1 2 3 4 5; do
        host_port=$(free_port)
        (cd "$dir" && BRONTAL_JOIN_CODE=$code exec "$program" "$host_port" "$players" \
            >"$dir/host.out" 2>"$dir/host.err") &
        host_pid=$!
        pids+=("$host_pid")
        local end=$((SECONDS + deadline))
        until grep -q "Beitrittscode" "$dir/host.out" 2>/dev/null; do
            kill -0 "$host_pid" 2>/dev/null || break
            [ "$SECONDS" -lt "$end" ] || fail "brontal-host in $dir printed no join code"
            sleep 0.05
        done
        grep -q "Beitrittscode" "$dir/host.out" 2>/dev/null && return 0
    done
    fail "brontal-host found no free port: $(cat "$dir/host.err")"
}

# Starts a bot NAME joining the game at PORT with CODE; its lines go to OUT.
start_bot() {
    local port=$1 code=$2 name=$3 out=$4 pace=$5
    (cd "$game" && exec ./brontal-bot 127.0.0.1 "$port" "$code" "$name" "$pace" >"$out" 2>"$out.err") &
    pids+=($!)
}

kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/${3:-status}" 2>/dev/null; }
pss_kb() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

# --- 1. One host: waiting and in a game of four. ---
one_host() {
    local label=$1 program=$2 dir code=314159 k
    dir=$(host_folder "one-$label")
    start_host "$program" "$dir" 4 "$code"
    local pid=$host_pid
    # It has done all it does before its players come: it waits without processor time.
    local t0 t1
    t0=$(ticks "$pid")
    sleep 2
    t1=$(ticks "$pid")
    local waiting_rss waiting_pss
    waiting_rss=$(kb "$pid" VmRSS) waiting_pss=$(pss_kb "$pid")
    for k in 1 2 3 4; do start_bot "$host_port" "$code" "Bot$k" "$dir/bot$k.out" 0; done
    await "the game of four at $label's host" grep -q "Das Spiel beginnt mit 4 Spielern" "$dir/host.err"
    # Each of the four has fired twice.
    local enough=8
    four_shot() { [ "$(shots_in "$dir"/bot?.out)" -ge "$enough" ]; }
    await "eight shots in the game of four at $label's host" four_shot
    local game_rss game_pss game_hwm
    game_rss=$(kb "$pid" VmRSS) game_pss=$(pss_kb "$pid") game_hwm=$(kb "$pid" VmHWM)
    printf '%-8s waiting: RSS %s MB (PSS %s MB, %d ticks in 2 s); in a game of 4 after %d shots: RSS %s MB (PSS %s MB, peak %s MB)\n' \
        "$label" "$(mb "$waiting_rss")" "$(mb "$waiting_pss")" $((t1 - t0)) \
        "$(shots_in "$dir"/bot?.out)" "$(mb "$game_rss")" "$(mb "$game_pss")" "$(mb "$game_hwm")"
    kill "$pid" 2>/dev/null
}

echo "== One brontal-host (memory: VmRSS of /proc/PID/status; PSS of smaps_rollup)"
one_host new "$game/brontal-host"
[ -z "$old_host" ] || one_host old "$old_host"

# --- 2. Many hosts, two bots each. ---
sum() {
    local f=$1 total=0 p v
    shift
    for p in "$@"; do
        v=$($f "$p")
        total=$((total + ${v:-0}))
    done
    echo "$total"
}
rss() { kb "$1" VmRSS; }
pace=${BRONTAL_BOT_PACE_MS:-1000}

# HOSTS games of PROGRAM, their bots firing for SECONDS seconds once all have begun; every
# process of theirs ends before it returns.
many_hosts() {
    local label=$1 program=$2 go=$work/go-$1 k dir code p
    echo "== $label: $hosts brontal-host processes, two brontal-bot players each, ${seconds}s of shots"
    export BRONTAL_BOT_GO=$go
    local host_pids=() bot_pids=() bot_outs=() first=${#pids[@]}
    for k in $(seq "$hosts"); do
        dir=$(host_folder "$label-host$k")
        code=$((100000 + k))
        start_host "$program" "$dir" 2 "$code"
        host_pids+=("$host_pid")
        start_bot "$host_port" "$code" Anna "$dir/anna.out" "$pace"
        start_bot "$host_port" "$code" "Jörg" "$dir/joerg.out" "$pace"
        bot_outs+=("$dir/anna.out" "$dir/joerg.out")
    done
    for p in "${pids[@]:$first}"; do
        case " ${host_pids[*]} " in *" $p "*) ;; *) kill -0 "$p" 2>/dev/null && bot_pids+=("$p") ;; esac
    done
    begun() { [ "$(cat "$work/$label"-host*/host.err | grep -c 'Das Spiel beginnt mit 2 Spielern')" -ge "$hosts" ]; }
    await "all $hosts games of $label to begin" begun
    local avail0 avail1 h_t0 h_t1 b_t0 b_t1 s0 s1 start elapsed h_rss h_pss b_rss b_pss alive=0
    avail0=$(awk '$1 == "MemAvailable:" {print $2}' /proc/meminfo)
    h_t0=$(sum ticks "${host_pids[@]}") b_t0=$(sum ticks "${bot_pids[@]}")
    s0=$(shots_in "${bot_outs[@]}")
    touch "$go"
    start=$SECONDS
    sleep "$seconds"
    elapsed=$((SECONDS - start))
    h_t1=$(sum ticks "${host_pids[@]}") b_t1=$(sum ticks "${bot_pids[@]}")
    s1=$(shots_in "${bot_outs[@]}")
    h_rss=$(sum rss "${host_pids[@]}") h_pss=$(sum pss_kb "${host_pids[@]}")
    b_rss=$(sum rss "${bot_pids[@]}") b_pss=$(sum pss_kb "${bot_pids[@]}")
    avail1=$(awk '$1 == "MemAvailable:" {print $2}' /proc/meminfo)
    for p in "${host_pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=$((alive + 1)); done
    awk -v n="$hosts" -v alive="$alive" -v secs="$elapsed" -v hz="$hz" -v shots=$((s1 - s0)) \
        -v hr="$h_rss" -v hp="$h_pss" -v br="$b_rss" -v bp="$b_pss" -v ht=$((h_t1 - h_t0)) \
        -v bt=$((b_t1 - b_t0)) -v bots="${#bot_pids[@]}" 'BEGIN {
        printf "hosts running %d of %d, bots %d, %d s: %d shots, %.2f a second in each game\n", alive, n, bots, secs, shots, shots / secs / n
        printf "hosts: RSS %.0f MB in all (%.1f MB each), PSS %.0f MB in all (%.1f MB each)\n", hr / 1024, hr / 1024 / n, hp / 1024, hp / 1024 / n
        printf "hosts: processor %.1f %% of one core in all (%.3f %% each)\n", 100 * ht / hz / secs, 100 * ht / hz / secs / n
        printf "bots:  RSS %.0f MB in all, PSS %.0f MB in all, processor %.1f %% of one core in all\n", br / 1024, bp / 1024, 100 * bt / hz / secs
    }'
    echo "the machine's available memory went down by $(mb $((avail0 - avail1))) MB during the shots (other work on the machine counts too)"
    for p in "${host_pids[@]}" "${bot_pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${host_pids[@]}" "${bot_pids[@]}"; do wait "$p" 2>/dev/null; done
}

many_hosts new "$game/brontal-host"
[ -z "$old_host" ] || many_hosts old "$old_host"
