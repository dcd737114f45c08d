#!/usr/bin/env bash
# Runs a command on a private Xvfb display, started as the program tests start theirs (the
# server picks a free display number itself). Skips (77) without Xvfb.
set -u
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
. "$(dirname "$0")/../program/game_driver.sh"
start_xvfb >/dev/null
"$@"
