#!/usr/bin/env bash
# Prints the graph of includes between the folders of src/ and fails when an include does not
# point down the layers' order below: a folder that includes one above it (both are named, with
# the file and the include), a folder missing from the order, a cycle between folders, or a
# platform that reaches past the services interface and the tables.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The layers, top to bottom: the three programs at the top of src/ ("."), then the game's
# folders. A folder includes only folders below it.
order=(. app network computers turns journal dialogs terrain artillery outcome display ui landscape state)
# The platforms implement ui/services.h beside the game: they include ui and state, and the
# platform parts listed after them here (the server's platform joins the headless drawing with
# the sockets of platform/qtnet, which the windowed platform uses too).
platforms=(platform/server platform/qt platform/headless platform/qtnet)

# Whether platform $1 may include platform $2: $2 comes after $1 in the list above.
platform_below() {
    local k seen=0
    for k in "${platforms[@]}"; do
        [ "$k" = "$2" ] && [ "$seen" = 1 ] && return 0
        [ "$k" = "$1" ] && seen=1
    done
    return 1
}

# The folder of a path below src/: platform/qt and platform/headless count as folders of their own.
folder_of() {
    case "$1" in
    platform/*/*) echo "${1%%/*}/$(echo "$1" | cut -d/ -f2)" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "." ;;
    esac
}

# The place of a folder in the order (0 at the top); empty for a folder not in it.
rank_of() {
    local k
    for k in "${!order[@]}"; do
        [ "${order[$k]}" = "$1" ] && echo "$k" && return
    done
    return 0
}

# Every include between folders, one line each: from-folder to-folder file include.
includes=$(
    find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort | while read -r file; do
        from=$(folder_of "$file")
        { grep -o '^#include "[^"]*"' "$file" || true; } | sed 's/^#include "\(.*\)"$/\1/' | while read -r inc; do
            [ -f "$inc" ] || continue # a path beside the file, inside its own folder
            to=$(folder_of "$inc")
            [ "$from" != "$to" ] && echo "$from $to $file $inc"
        done
    done
)
edges=$(echo "$includes" | awk 'NF { print $1, $2 }' | sort | uniq -c | awk '{ print $2, $3, $1 }')

echo "Includes between folders (from -> to: include lines):"
echo "$edges" | awk 'NF { printf "  %-20s -> %-20s %s\n", $1, $2, $3 }'

status=0
if ! echo "$edges" | awk 'NF { print $1, $2 }' | tsort >/dev/null 2>/tmp/folder-graph.$$; then
    echo "The folders form a cycle:" >&2
    sed 's/^tsort: /  /' /tmp/folder-graph.$$ >&2
    status=1
fi
rm -f /tmp/folder-graph.$$

# Every folder with a file in it has its place.
for folder in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | while read -r f; do folder_of "$f"; done | sort -u); do
    case " ${platforms[*]} " in *" $folder "*) continue ;; esac
    if [ -z "$(rank_of "$folder")" ]; then
        echo "$folder is not in the order of the layers: give it its place in scripts/folder-graph.sh" >&2
        status=1
    fi
done

while read -r from to file inc; do
    [ -n "$from" ] || continue
    case " ${platforms[*]} " in
    *" $from "*)
        case "$to" in
        ui | state) ;;
        *)
            platform_below "$from" "$to" && continue
            echo "$from includes $to ($file: $inc): a platform includes only ui, state and the platform parts below it" >&2
            status=1
            ;;
        esac
        continue
        ;;
    esac
    from_rank=$(rank_of "$from")
    to_rank=$(rank_of "$to")
    [ -n "$from_rank" ] || continue # reported above
    if [ -z "$to_rank" ]; then
        case " ${platforms[*]} " in
        *" $to "*) [ "$from" = . ] && continue ;; # only the programs join the game with a platform
        esac
        echo "$from includes $to ($file: $inc): only the programs include a platform" >&2
        status=1
    elif [ "$to_rank" -le "$from_rank" ]; then
        echo "$from includes $to ($file: $inc): $to lies above $from in the order of the layers" >&2
        status=1
    fi
done <<<"$includes"

if [ "$status" = 0 ]; then
    echo "Order, top to bottom:"
    printf '  %s\n' "${order[@]}"
    echo "  beside them, below the programs: ${platforms[*]} (include ui, state and the platform parts after them)"
fi
exit "$status"
