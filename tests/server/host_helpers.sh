# shellcheck shell=bash
# host_helpers.sh: what the scripts that run brontal-host and brontal-bot share (sourced):
# a work folder and the processes started, both gone at the end; waits up to a deadline; free
# ports of this machine (tests/free_port.sh). Set `deadline` (seconds) and `work_name` before sourcing; a script may
# define show_logs, which fail calls before it ends.
: "${deadline:=40}"
work=$(mktemp -d "${TMPDIR:-/tmp}/${work_name:-brontal-host}.XXXXXX")
pids=()
stop_started() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap stop_started EXIT

fail() {
    echo "FAIL: $*" >&2
    declare -F show_logs >/dev/null && show_logs >&2
    exit 1
}

# Waits up to the deadline until CMD succeeds; fails naming WHAT.
await() {
    local what=$1 end=$((SECONDS + deadline))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "waited ${deadline}s for $what"
        sleep 0.1
    done
}

# shellcheck source=../free_port.sh
. "$(dirname "${BASH_SOURCE[0]}")/../free_port.sh"

# The shots the bots have written to the files named.
shots_in() { cat "$@" 2>/dev/null | grep -c '^Schuss '; }
