# The small internet of the router test and benchmark, sourced after the drivers: network
# namespaces made for this run alone,
#   $home      192.168.77.2  behind the router;
#   $router    192.168.77.1 on its home side (lan0), $outside on the internet side (wan0): it
#              forwards and masquerades with nftables and, in modes upnp and natpmp, runs
#              miniupnpd, which maps ports through UPnP IGD (upnp) or NAT-PMP alone (natpmp);
#   $internet  100.128.77.9  reaches the router's outside address alone, never the home
#              network behind it.
# Everything goes at the end of the run (a trap), also when a step fails.

# Root and the tools (through the project's package script, which installs nothing that is
# there); exits 77 saying what is missing.
small_internet_tools() {
    local mode=$1 tool tools=(nftables tcpdump iproute2)
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit 77; }
    [ "$mode" = none ] || tools+=(miniupnpd miniupnpd-nftables)
    if ! "$(dirname "${BASH_SOURCE[0]}")/../../scripts/install-packages.sh" "${tools[@]}" \
        >/dev/null 2>&1; then
        echo "SKIP: the router test's packages cannot be installed: ${tools[*]}"
        exit 77
    fi
    for tool in ip nft tcpdump; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
    done
    [ "$mode" = none ] || command -v miniupnpd >/dev/null ||
        { echo "SKIP: miniupnpd is missing"; exit 77; }
}

tag=$(printf 'r%x%04x' $$ $RANDOM | cut -c1-10)
home=${tag}home router=${tag}rtr internet=${tag}net
# miniupnpd refuses to map behind an outside address of a reserved range (the documentation
# networks among them): the router's outside address is one of the ordinary internet, which
# nothing outside this run's namespaces can reach.
outside=100.128.77.1
made=() upnpd_pid= dump_pid=
router_cleanup() {
    [ -n "$dump_pid" ] && kill "$dump_pid" 2>/dev/null
    [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null
    [ -n "$upnpd_pid" ] && kill "$upnpd_pid" 2>/dev/null
    local ns
    for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null; done
    network_cleanup
}
in_ns() {
    local ns=$1
    shift
    ip netns exec "$ns" "$@"
}
# A cable between two namespaces: cable NS_A NAME_A NS_B NAME_B.
cable() {
    ip link add "${tag}$2" type veth peer name "${tag}$4" || fail "no veth pair ${tag}$2"
    ip link set "${tag}$2" netns "$1" && ip link set "${tag}$4" netns "$3" || fail "moving $2/$4"
    ip -n "$1" link set "${tag}$2" name "$2" && ip -n "$3" link set "${tag}$4" name "$4" ||
        fail "renaming $2/$4"
}
# address NS DEVICE ADDRESS/BITS
address() {
    ip -n "$1" addr add "$3" dev "$2" && ip -n "$1" link set "$2" up || fail "address $3"
}
upnpd_listens() {
    grep -q "NAT-PMP/PCP traffic on port" "$work/miniupnpd.log" && return 0
    seen="miniupnpd's output: $(tail -n 3 "$work/miniupnpd.log")"
    return 1
}

# Makes the namespaces, cables, addresses and rules, and starts miniupnpd in modes upnp and
# natpmp; exits 77 where namespaces or nftables cannot be had.
small_internet() {
    local mode=$1 ns upnp=yes
    trap router_cleanup EXIT
    for ns in "$home" "$router" "$internet"; do
        ip netns add "$ns" 2>"$work/netns.err" || {
            echo "SKIP: no network namespace can be made here: $(cat "$work/netns.err")"
            exit 77
        }
        made+=("$ns")
        ip -n "$ns" link set lo up
    done
    cable "$home" home0 "$router" lan0
    cable "$router" wan0 "$internet" net0
    address "$home" home0 192.168.77.2/24
    address "$router" lan0 192.168.77.1/24
    address "$router" wan0 $outside/24
    address "$internet" net0 100.128.77.9/24
    ip -n "$home" route add default via 192.168.77.1 || fail "the home network's default route"
    in_ns "$router" sysctl -qw net.ipv4.ip_forward=1 || fail "forwarding in the router"
    # Home to internet is masqueraded; internet to home only where a mapping says so (the
    # chains that miniupnpd fills).
    if ! in_ns "$router" nft -f - 2>"$work/nft.err" <<'EOF'; then
table inet filter {
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan0" oifname "wan0" accept
        jump forwardUPnP
    }
    chain forwardUPnP {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_upnp
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_upnp
        oifname "wan0" masquerade
    }
    chain prerouting_upnp {
    }
    chain postrouting_upnp {
    }
}
EOF
        echo "SKIP: nftables cannot be used here: $(cat "$work/nft.err")"
        exit 77
    fi
    [ "$mode" = none ] && return 0
    [ "$mode" = natpmp ] && upnp=no
    cat >"$work/miniupnpd.conf" <<EOF
ext_ifname=wan0
listening_ip=lan0
http_port=0
enable_upnp=$upnp
enable_natpmp=yes
secure_mode=yes
system_uptime=yes
uuid=$(cat /proc/sys/kernel/random/uuid)
lease_file=$work/upnp.leases
upnp_table_name=filter
upnp_nat_table_name=filter
upnp_forward_chain=forwardUPnP
upnp_nat_chain=prerouting_upnp
upnp_nat_postrouting_chain=postrouting_upnp
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
    # A pid file of its own: a second run beside this one starts its own miniupnpd. (ip netns
    # exec itself becomes the program: its pid is the one to end.)
    ip netns exec "$router" miniupnpd -d -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" \
        >"$work/miniupnpd.log" 2>&1 &
    upnpd_pid=$!
    await "$deadline" "miniupnpd to listen in the router" upnpd_listens
}

# The game of folder $1 starts in namespace $2 and may ask the router for a port, with a lease
# of $lease seconds.
lease=8
game_in_namespace() {
    mv "$1/brontal" "$1/brontal.bin"
    printf '#!/bin/sh\nexec env -u BRONTAL_ROUTER BRONTAL_PORT_LEASE=%s ip netns exec %s ./brontal.bin "$@"\n' \
        "$lease" "$2" >"$1/brontal"
    chmod +x "$1/brontal"
}

# Whether the router's nftables rules map port $1 (the game's unless given).
mapped() {
    in_ns "$router" nft list chain inet filter prerouting_upnp 2>/dev/null |
        grep -q "dport ${1:-$port} "
}
not_mapped() {
    ! mapped "$@" && return 0
    seen="the router's rules: $(in_ns "$router" nft list chain inet filter prerouting_upnp | grep dport)"
    return 1
}

# Jörg's game starts on the join screen and joins with the invitation $1 pasted into the
# address field of the join dialog; port and code stay as they are.
join_with_invitation() {
    on_join
    GAME_FOLDER=$folder_b start_game
    join_pid=$game_pid
    open_join_dialog Jörg
    keys Tab ctrl+a
    type_text "$1"
    keys Return
}
