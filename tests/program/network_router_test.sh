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
#          line pasted into the address field (a line with another host's fingerprint first,
#          which is refused); Anna's shot shows on Jörg's screen; both saved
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
. "$here/small_internet.sh"
small_internet_tools "$mode"
. "$here/network_test_start.sh"

small_internet "$mode"
# The capture of everything that passes the router; without one, where the games talk: at home.
# (ip netns exec itself becomes the program: its pid is the one to end.)
captured=$router
[ "$mode" = none ] && captured=$home
ip netns exec "$captured" tcpdump -i any -U -w "$work/router.pcap" tcp >/dev/null 2>"$work/tcpdump.log" &
dump_pid=$!
await "$deadline" "tcpdump to listen in the router" grep -q "listening on" "$work/tcpdump.log"

game_in_namespace "$folder_a" "$home"
if [ "$mode" = none ]; then game_in_namespace "$folder_b" "$home"; else game_in_namespace "$folder_b" "$internet"; fi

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
# First a line whose fingerprint is another host's: refused before the code or a name goes out.
forged=${invitation%/*}/$(printf 'A%.0s' $(seq 43))
join_with_invitation "$forged"
logged "der Gastgeber zeigt nicht das erwartete Zertifikat" ||
    fail "the joining game did not refuse a host with another certificate; $seen"
box=$(box_window) || fail "a forged invitation brings no box"
geometry_of "$box"
press_return_in "$box"
gone "$box" || fail "the refusal of the forged invitation stays"
taken "Return in the refusal"
echo "an invitation with another host's fingerprint was refused"
# Then the host's own line, into the address field again.
geometry_of "$join_dialog"
click_at 230 89
keys ctrl+a
type_text "$invitation"
keys Return
logged "Der Gastgeber hat sich mit dem Fingerabdruck ${invitation##*/} ausgewiesen" ||
    fail "the joining game was not pinned to the invitation's fingerprint; $seen"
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

# --- brontal-host says the same on its output; killed, it leaves the mapping one lease ---
server_port=$(free_port)
(cd "$folder_a" && exec env -u DISPLAY -u BRONTAL_ROUTER BRONTAL_PORT_LEASE=$lease \
    ip netns exec "$home" ./brontal-host "$server_port" 2 >"$work/server.out" 2>>"$work/game.log") &
server_pid=$!
if [ "$mode" = none ]; then
    answer="Der Router öffnet keinen Port (weder UPnP noch NAT-PMP). Für Spieler außerhalb des eigenen Netzes bitte Port $server_port (TCP) im Router weiterleiten."
else
    answer="Von außen erreichbar: $outside:$server_port ($method)"
fi
printed() {
    grep -q -x -F "$1" "$work/server.out" && return 0
    seen="its output: $(tr '\n' '|' <"$work/server.out")"
    return 1
}
await "$deadline" "brontal-host to print \"$answer\"" printed "$answer"
printed_line() {
    grep -q "^Einladung: brontal://${where//./\\.}:$server_port/$BRONTAL_JOIN_CODE/[A-Za-z0-9_-]\{43\}$" \
        "$work/server.out" && return 0
    seen="its output: $(tr '\n' '|' <"$work/server.out")"
    return 1
}
await "$deadline" "brontal-host to print the invitation" printed_line
echo "brontal-host prints: $answer"
if [ "$mode" != none ]; then
    await "$deadline" "the router's rule for brontal-host's port $server_port" mapped "$server_port"
    kill -KILL "$server_pid"
    wait "$server_pid" 2>/dev/null
    server_pid=
    # Nobody removes it: the router drops it when its lease of $lease s ends.
    await "$deadline" "the mapping of the killed brontal-host to end with its lease" \
        not_mapped "$server_port"
    echo "a killed brontal-host leaves its mapping for one lease of $lease s"
else
    kill "$server_pid"
    server_pid=
fi
echo "PASS: a network game across a home router ($mode)"
