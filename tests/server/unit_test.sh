#!/usr/bin/env bash
# The systemd unit of brontal-host: systemd-analyze verify takes it for an instance (the port),
# with the program it starts being the built one; its settings keep the game to its own user
# and its state folder, restarting it when it fails; and systemd rates its sandbox "OK".
# Usage: unit_test.sh UNIT_FILE BRONTAL_HOST
set -u
unit=$1 host=$(realpath -- "$2" 2>/dev/null || echo "$2")
command -v systemd-analyze >/dev/null ||
    { echo "SKIP: systemd-analyze is missing (Debian's package systemd)"; exit 77; }
[ -f "$unit" ] || { echo "FAIL: no unit $unit"; exit 1; }
[ -x "$host" ] || { echo "FAIL: no program $host"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Each line: a setting the unit must have, exactly.
while read -r line; do
    if grep -Fxq -- "$line" "$unit"; then
        echo "ok: $line"
    else
        echo "FAIL: the unit lacks the line: $line"
        status=1
    fi
done <<'TABLE'
ExecStart=/usr/games/brontal-host %i
DynamicUser=yes
StateDirectory=brontal-host/%i
WorkingDirectory=%S/brontal-host/%i
Restart=on-failure
ProtectSystem=strict
ProtectHome=yes
PrivateTmp=yes
NoNewPrivileges=yes
CapabilityBoundingSet=
TABLE
# The game's files go to the state folder: the folder of written files lies there.
grep -Eq '^Environment=.*XDG_DATA_HOME=%S/brontal-host/%i( |$)' "$unit" ||
    { echo "FAIL: XDG_DATA_HOME does not point into the state folder"; status=1; }

# The verifier reads the instance of the port 4714 with the built program in its place.
instance=$work/brontal-host@4714.service
sed "s|^ExecStart=/usr/games/brontal-host |ExecStart=$host |" "$unit" >"$work/brontal-host@.service"
grep -q "^ExecStart=$host %i" "$work/brontal-host@.service" ||
    { echo "FAIL: ExecStart could not be pointed at $host"; exit 1; }
ln -s "brontal-host@.service" "$instance"
# The manual page of Documentation= may be missing on a build machine: --man=no.
if out=$(cd "$work" && SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$instance" 2>&1); then
    [ -n "$out" ] && echo "$out"
    if grep -qi "brontal-host@" <<<"$out"; then
        echo "FAIL: systemd-analyze has something to say about the unit"
        status=1
    else
        echo "ok: systemd-analyze verify accepts brontal-host@4714.service"
    fi
else
    echo "$out"
    echo "FAIL: systemd-analyze verify refused brontal-host@4714.service"
    status=1
fi
# The sandbox as systemd rates it: an exposure level of 2.0 at most ("OK"; 10 is none).
if rating=$(cd "$work" && systemd-analyze security --offline=yes --threshold=20 "$instance" 2>&1); then
    echo "ok: $(grep -o 'Overall exposure level.*' <<<"$rating")"
else
    echo "$rating" | grep -E '✗|Overall'
    echo "FAIL: systemd-analyze security rates the unit's sandbox above 2.0"
    status=1
fi
exit "$status"
