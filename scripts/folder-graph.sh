#!/usr/bin/env bash
# Prints the graph of includes between the folders of src/ and fails when the folders do not
# form one order: a cycle between folders, an include from state into another game folder, or a
# platform that reaches past the services interface and the tables.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The folder of a path below src/: platform/qt and platform/headless count as folders of their own.
folder_of() {
    case "$1" in
    platform/*/*) echo "${1%%/*}/$(echo "$1" | cut -d/ -f2)" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "." ;;
    esac
}

edges=$(
    find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort | while read -r file; do
        from=$(folder_of "$file")
        { grep -o '^#include "[^"]*"' "$file" || true; } | sed 's/^#include "\(.*\)"$/\1/' | while read -r inc; do
            [ -f "$inc" ] || continue # a path beside the file, inside its own folder
            to=$(folder_of "$inc")
            [ "$from" != "$to" ] && echo "$from $to"
        done
    done | sort | uniq -c | awk '{ print $2, $3, $1 }'
)

echo "Includes between folders (from -> to: include lines):"
echo "$edges" | awk 'NF { printf "  %-20s -> %-20s %s\n", $1, $2, $3 }'

status=0
if ! echo "$edges" | awk 'NF { print $1, $2 }' | tsort >/dev/null 2>/tmp/folder-graph.$$; then
    echo "The folders form a cycle:" >&2
    sed 's/^tsort: /  /' /tmp/folder-graph.$$ >&2
    status=1
fi
rm -f /tmp/folder-graph.$$
while read -r from to _; do
    [ -n "$from" ] || continue
    case "$from:$to" in
    state:*)
        echo "state includes $to: the tables include no other folder of the game" >&2
        status=1
        ;;
    platform/*:ui | platform/*:state) ;;
    platform/*:*)
        echo "$from includes $to: a platform includes only ui and state" >&2
        status=1
        ;;
    esac
done <<<"$edges"

if [ "$status" = 0 ]; then
    echo "Order, top to bottom:"
    echo "$edges" | awk 'NF { print $1, $2 }' | tsort | sed 's/^/  /'
fi
exit "$status"
