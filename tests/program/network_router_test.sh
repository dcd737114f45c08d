#!/usr/bin/env bash
# A network game across a home router, inside a small internet that the test makes of network
# namespaces on this machine:
#   "home"     192.168.77.2  the host's game (Anna), behind the router;
#   "router"   192.168.77.1 on its home side, 100.128.77.1 on the internet side: it forwards
#              and masquerades with nftables and (unless the mode is "none") runs miniupnpd;
#   "internet" 100.128.77.9  the joining game (Jörg); it reaches the router's outside address
#              alone, never the home network behind it.
# Modes (the first argument after the screenshot folder):
#   upnp   miniupnpd answers UPnP IGD: the host's game maps its port, shows the router's
#          outside address and the invitation line; Jörg joins from the internet with that
#          line pasted into the address field; Anna's shot shows on Jörg's screen; both saved
#          games are identical; the mapping is renewed while the game runs and gone from the
#          router once the host's game has ended;
#   natpmp miniupnpd answers NAT-PMP alone: the same through the second way;
#   none   no miniupnpd: the host's game says in German that the router opens no port and
#          which port to forward, the internet cannot reach it, and a second game at home joins
#          with the invitation line, which names the host's address in the home network.
# tcpdump in the router's namespace (at home where both games are there) captures the game's
# traffic: it must hold neither the join code nor a player's name in the clear.
# Needs root (network namespaces); skipped (77) with the reason where they cannot be made.
# Usage: network_router_test.sh SEND_CLOSE_REQUEST SCREENSHOT_FOLDER MODE
mode=${3:-upnp}
case $mode in upnp | natpmp | none) ;; *) echo "FAIL: unknown mode $mode"; exit 1 ;; esac
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit 77; }
# The test's tools, through the project's package script (nothing is installed when present).
tools=(nftables tcpdump iproute2)
[ "$mode" = none ] || tools+=(miniupnpd miniupnpd-nftables)
if ! "$here/../../scripts/install-packages.sh" "${tools[@]}" >/dev/null 2>&1; then
    echo "SKIP: the router test's packages cannot be installed: ${tools[*]}"
    exit 77
fi
for tool in ip nft tcpdump; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ "$mode" = none ] || command -v miniupnpd >/dev/null || { echo "SKIP: miniupnpd is missing"; exit 77; }

. "$here/network_test_start.sh"

# --- The small internet; its namespaces and links are this run's alone ---
tag=$(printf 'r%x%04x' $$ $RANDOM | cut -c1-10)
home=${tag}home router=${tag}rtr internet=${tag}net
made=() upnpd_pid= dump_pid=
router_cleanup() {
    [ -n "$dump_pid" ] && kill "$dump_pid" 2>/dev/null
    [ -n "$upnpd_pid" ] && kill "$upnpd_pid" 2>/dev/null
    local ns
    for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null; done
    network_cleanup
}
trap router_cleanup EXIT
for ns in "$home" "$router" "$internet"; do
    ip netns add "$ns" 2>"$work/netns.err" || {
        echo "SKIP: no network namespace can be made here: $(cat "$work/netns.err")"
        exit 77
    }
    made+=("$ns")
    ip -n "$ns" link set lo up
done
in_ns() { local ns=$1; shift; ip netns exec "$ns" "$@"; }
link() {  # link NS_A NAME_A NS_B NAME_B: a cable between two namespaces
    ip link add "${tag}$2" type veth peer name "${tag}$4" || fail "no veth pair ${tag}$2"
    ip link set "${tag}$2" netns "$1" && ip link set "${tag}$4" netns "$3" || fail "moving $2/$4"
    ip -n "$1" link set "${tag}$2" name "$2" && ip -n "$3" link set "${tag}$4" name "$4" ||
        fail "renaming $2/$4"
}
link "$home" home0 "$router" lan0
link "$router" wan0 "$internet" net0
address() { ip -n "$1" addr add "$3" dev "$2" && ip -n "$1" link set "$2" up || fail "address $3"; }
# miniupnpd refuses to map behind an outside address of a reserved range (the documentation
# networks among them): the router's outside address is one of the ordinary internet, which
# nothing outside this test's namespaces can reach.
outside=100.128.77.1
address "$home" home0 192.168.77.2/24
address "$router" lan0 192.168.77.1/24
address "$router" wan0 $outside/24
address "$internet" net0 100.128.77.9/24
ip -n "$home" route add default via 192.168.77.1 || fail "the home network's default route"
in_ns "$router" sysctl -qw net.ipv4.ip_forward=1 || fail "forwarding in the router"
# Home to internet is masqueraded; internet to home only where a mapping says so (the chains
# that miniupnpd fills).
in_ns "$router" nft -f - <<'EOF' 2>"$work/nft.err" || { echo "SKIP: nftables cannot be used here: $(cat "$work/nft.err")"; exit 77; }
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
if [ "$mode" != none ]; then
    upnp=yes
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
    # A pid file of its own: a second run beside this one starts its own miniupnpd.
    ip netns exec "$router" miniupnpd -d -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" \
        >"$work/miniupnpd.log" 2>&1 &
    upnpd_pid=$!
    upnpd_listens() {
        grep -q "NAT-PMP/PCP traffic on port" "$work/miniupnpd.log" && return 0
        seen="miniupnpd's output: $(tail -n 3 "$work/miniupnpd.log")"
        return 1
    }
    await "$deadline" "miniupnpd to listen in the router" upnpd_listens
fi
# The capture of everything that passes the router; without one, where the games talk: at home.
# (ip netns exec itself becomes the program: its pid is the one to end.)
captured=$router
[ "$mode" = none ] && captured=$home
ip netns exec "$captured" tcpdump -i any -U -w "$work/router.pcap" tcp >/dev/null 2>"$work/tcpdump.log" &
dump_pid=$!
await "$deadline" "tcpdump to listen in the router" grep -q "listening on" "$work/tcpdump.log"

# Each game folder starts its game in its namespace; the games of this test may ask the router.
lease=8
in_namespace() {  # in_namespace FOLDER NS
    mv "$1/brontal" "$1/brontal.bin"
    printf '#!/bin/sh\nexec env -u BRONTAL_ROUTER BRONTAL_PORT_LEASE=%s ip netns exec %s ./brontal.bin "$@"\n' \
        "$lease" "$2" >"$1/brontal"
    chmod +x "$1/brontal"
}
in_namespace "$folder_a" "$home"
if [ "$mode" = none ]; then in_namespace "$folder_b" "$home"; else in_namespace "$folder_b" "$internet"; fi
# The mapping of the game's port in the router's nftables rules.
mapped() { in_ns "$router" nft list chain inet filter prerouting_upnp 2>/dev/null | grep -q "dport $port "; }
not_mapped() {
    ! mapped && return 0
    seen="the router's rules: $(in_ns "$router" nft list chain inet filter prerouting_upnp | grep dport)"
    return 1
}

# --- Anna hosts at home; the host's dialog says what the router did ---
open_network_game
case $mode in
    upnp) method=UPnP ;;
    natpmp) method=NAT-PMP ;;
esac
if [ "$mode" = none ]; then
    told="Netzwerk: Der Router öffnet keinen Port (weder UPnP noch NAT-PMP)\. Für Spieler außerhalb des eigenen Netzes bitte Port $port (TCP) im Router weiterleiten\.$"
    where=192.168.77.2
else
    told="Netzwerk: Von außen erreichbar: ${outside//./\\.}:$port ($method)$"
    where=$outside
fi
logged "$told" || fail "the host did not say what the router did (\"$told\"); $seen"
line_re="^Netzwerk: Einladung: brontal://${where//./\\.}:$port/$BRONTAL_JOIN_CODE\(/[A-Za-z0-9_-]\{43\}\)\?$"
logged "$line_re" || fail "the host showed no invitation for $where:$port; $seen"
invitation=$(grep -o "^Netzwerk: Einladung: .*" "$work/game.log" | head -n 1 | sed 's/^Netzwerk: Einladung: //')
echo "the host says: $(grep -o "^$told" "$work/game.log" | sed 's/^Netzwerk: //' | head -n 1)"
echo "the invitation: $invitation"
# The dialog with the router's answer and the line, as the player sees them.
on_host
geometry_of "$host_dialog"
steady snap_area 0 0 "$WIDTH" "$HEIGHT" >/dev/null || fail "the host's dialog keeps changing"
convert "$work/now.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/host_dialog_$mode.png"
if [ "$mode" = none ]; then
    # Nothing reaches the home network from the internet.
    in_ns "$internet" timeout 5 bash -c "exec 3<>/dev/tcp/$outside/$port" 2>/dev/null &&
        fail "the internet reached the host's port without a mapping"
    echo "the internet cannot reach the host's port"
else
    await "$deadline" "the router's rule for port $port" mapped
    echo "the router maps port $port to the home computer"
fi

# --- Jörg joins with the invitation pasted into the address field ---
on_join
GAME_FOLDER=$folder_b start_game
join_pid=$game_pid
network_mode
xdotool windowfocus --sync "$box" 2>/dev/null
keys Tab space
join_dialog=$(find_window 'Spiel beitreten' not 0x0) || fail "no dialog \"Spiel beitreten\""
type_in "$join_dialog" Jörg
# The address field: the invitation in place of the address; port and code stay as they are.
keys Tab ctrl+a
type_text "$invitation"
keys Return
logged "Netzwerk: Einladung gelesen: ${where//./\\.}:$port$" ||
    fail "the joining game did not read the invitation; $seen"
logged "Jörg ist beigetreten" || fail "Jörg did not join with the invitation; $seen"
begin_network_game
echo "Jörg joined with the invitation line"

# --- Anna's shot shows on Jörg's screen; both save the same game ---
on_host
main_window_is "$host_main"
fire_shell
save_everywhere
anna_x=$(saved_line "$folder_a" 4422) anna_y=$(saved_line "$folder_a" 4423)
sees_crater "$anna_x" "$anna_y" Anna
on_join
main_window_is "$join_main"
wait_pixel $px $py "$crater" "Anna's crater on Jörg's screen (client $px,$py)"
convert "$work/now.png" -crop "${MAIN_W}x$MAIN_H+$MAIN_X+$MAIN_Y" +repage "$shots/joined_view_$mode.png"
echo "Anna's crater shows on Jörg's screen"
cmp -s "$folder_a/sp_stand.dat" "$folder_b/sp_stand.dat" ||
    fail "the saved games of the two computers differ"
echo "both computers saved the same game"
if [ "$mode" != none ]; then
    # The lease of $lease s is renewed while the game runs.
    logged "Netzwerk: Router: Freigabe von Port $port erneuert$" ||
        fail "the host did not renew its mapping within the deadline; $seen"
    mapped || fail "the mapping went while the game runs"
    echo "the mapping is renewed while the game runs"
fi

# --- The end: both windows close; the router's door closes with the host's game ---
close_game "$join_main"
join_pid=
on_host
close_game "$host_main"
host_pid=
if [ "$mode" != none ]; then
    logged "Netzwerk: Router: Freigabe von Port $port entfernt$" ||
        fail "the host did not remove its mapping at the end; $seen"
    # Within the lease too: the removal, not the end of the lease, took it away.
    poll 3 not_mapped || fail "the mapping of port $port stays in the router after the game; $seen"
    grep -q ":$port:" "$work/upnp.leases" 2>/dev/null && fail "the router's lease file keeps port $port"
    echo "the mapping is gone from the router after the game"
fi

# --- The capture: neither the join code nor a name in the clear ---
kill -TERM "$dump_pid"
wait "$dump_pid" 2>/dev/null
dump_pid=
games_packets=$(tcpdump -r "$work/router.pcap" -n "tcp port $port" 2>/dev/null | wc -l)
[ "$games_packets" -gt 20 ] || fail "tcpdump caught only $games_packets packets of the game"
in_clear=()
for word in "$BRONTAL_JOIN_CODE" Anna Jörg; do
    LC_ALL=C grep -a -q -F "$word" "$work/router.pcap" && in_clear+=("$word")
done
# The join code as the game's messages carry it: four bytes, the highest first.
code_bytes=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((BRONTAL_JOIN_CODE >> 24 & 255)) \
    $((BRONTAL_JOIN_CODE >> 16 & 255)) $((BRONTAL_JOIN_CODE >> 8 & 255)) $((BRONTAL_JOIN_CODE & 255)))
LC_ALL=C grep -a -q -P "$code_bytes" "$work/router.pcap" && in_clear+=("the code's four bytes")
[ ${#in_clear[@]} -eq 0 ] ||
    fail "the capture of $games_packets packets holds in the clear: ${in_clear[*]}"
echo "the capture of $games_packets packets holds neither the join code nor a name in the clear"
echo "PASS: a network game across a home router ($mode)"
