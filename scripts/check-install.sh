#!/usr/bin/env bash
# Installs a built game into a temporary prefix and checks the installed tree: the program in
# games, every generated picture, sound and terrain file in share/games/brontal and none of the
# files the game writes, a valid menu entry whose command and icon are installed, the manual
# page, and the systemd unit of brontal-host with the program it starts.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
data=$prefix/share/games/brontal
[ -x "$prefix/games/brontal" ] || fail "no program games/brontal"
module=$(find "$prefix" -path '*/lib*/brontal/brontal_sound.so' -print -quit)
[ -n "$module" ] || fail "no sound module brontal_sound.so in a lib folder"
for f in "$build"/game/felder.dat "$build"/game/*.bmp "$build"/game/*.wav; do
    cmp -s "$f" "$data/$(basename "$f")" || fail "$(basename "$f") is not installed in share/games/brontal"
done
for f in sp_stand.dat high.dat panzer.log; do
    [ ! -e "$data/$f" ] || fail "share/games/brontal holds $f, a file the game writes"
done
desktop=$prefix/share/applications/brontal.desktop
[ -f "$desktop" ] || fail "no menu entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the menu entry is not valid"
fi
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/games/$command" ] || fail "the menu entry starts \"$command\", which is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon \"$icon\""
ls "$prefix"/share/man/man6/brontal.6* >/dev/null 2>&1 || fail "no manual page"
unit=$prefix/lib/systemd/system/brontal-host@.service
[ -f "$unit" ] || fail "no systemd unit brontal-host@.service in lib/systemd/system"
started=$(sed -n 's|^ExecStart=/usr/\([^ ]*\).*|\1|p' "$unit")
[ -n "$started" ] && [ -x "$prefix/$started" ] || fail "the unit starts \"/usr/$started\", which is not installed"
echo "PASS: the installed tree holds the program, $(ls "$data" | wc -l) data files, the menu entry, the icon, the manual page and the unit of brontal-host"
