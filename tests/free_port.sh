# shellcheck shell=bash
# free_port (sourced by the network program tests and the scripts that run brontal-host): a port
# that no socket of this machine uses now (TCP or UDP, listening or connected) and that this run
# has not picked before; below the range of the ports the system hands out itself.
picked_ports=" "
free_port() {
    local p
    for _ in $(seq 200); do
        p=$((20000 + RANDOM % 12000))
        case "$picked_ports" in *" $p "*) continue ;; esac
        ss -Htuan "( sport = :$p )" 2>/dev/null | grep -q . && continue
        picked_ports="$picked_ports$p "
        echo "$p"
        return 0
    done
    echo "FAIL: no free port found" >&2
    exit 1
}
