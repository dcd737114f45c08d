#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it from its game folder.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
cd build/release/game
exec ./brontal
