#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it from its game folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build-release.sh
cd build/release/game
exec ./brontal
