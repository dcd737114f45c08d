#!/usr/bin/env bash
# Press to picture across a home router, against the same game on one network: the small
# internet of the router test (tests/program/small_internet.sh, network namespaces, root
# only). Anna's game at home maps its port through UPnP at the router; Jörg's game joins
#   router: from the internet, through the router's outside address and its port mapping;
#   home:   from the home network, beside the host (no router between them).
# Both run in one invocation, one after the other, and print their median and largest.
#   bench/network_router_latency.sh [GAME_FOLDER]   (build/test/game unless given)
set -u
here=$(cd "$(dirname "$0")" && pwd)
game_folder=$(cd "${1:-$here/../build/test/game}" && pwd) || exit 1
for way in router home; do
    echo "--- $way"
    (
        cd "$game_folder" || exit 1
        . "$here/../tests/program/small_internet.sh"
        small_internet_tools upnp
        set -- /bin/false "${TMPDIR:-/tmp}/router_latency"
        . "$here/../tests/program/network_test_start.sh"
        small_internet upnp
        game_in_namespace "$folder_a" "$home"
        if [ "$way" = router ]; then joins=$internet; else joins=$home; fi
        game_in_namespace "$folder_b" "$joins"
        open_network_game
        logged "^Netzwerk: Einladung: " || fail "the host showed no invitation"
        invitation=$(grep -o "^Netzwerk: Einladung: .*" "$work/game.log" | head -n 1)
        invitation=${invitation#Netzwerk: Einladung: }
        # At home the host's own address: the same game, no router between the two.
        [ "$way" = home ] && invitation=${invitation/$outside/192.168.77.2}
        echo "joined with $invitation"
        join_with_invitation "$invitation"
        logged "Jörg ist beigetreten" || fail "Jörg did not join"
        begin_network_game
        . "$here/press_to_picture.sh"
        press_to_picture
    )
done
