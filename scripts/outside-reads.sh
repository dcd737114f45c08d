#!/usr/bin/env bash
# Fails when the game reaches the outside world around the services seam: the clock, the
# system's random numbers, threads or the environment. Only the platforms, the entry points (and
# the start they share) and the files' folder (the player's data folder comes from the
# environment) may.
set -euo pipefail
cd "$(dirname "$0")/../src"
found=$(grep -rnE '#include <(chrono|ctime|random|thread|sys/time\.h)>|std::getenv|[^_a-z]time\(|[^_a-z]rand\(|clock_gettime|gettimeofday' \
    --include='*.cpp' --include='*.h' . |
    grep -vE '^\./(platform/|main\.cpp|replay_main\.cpp|host_main\.cpp|program_start\.h|state/text_file\.cpp)' || true)
if [ -n "$found" ]; then
    echo "The game reads the outside world around the services seam:" >&2
    echo "$found" >&2
    exit 1
fi
echo "No game rule reads the clock, the environment or the system's random numbers."
