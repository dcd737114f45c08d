#!/usr/bin/env bash
# The installed tree's AppStream metainfo passes appstreamcli's validation, and the desktop file
# it launches is installed beside it. Usage: metainfo_test.sh BUILD_FOLDER
set -u
build=$1
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli is not installed"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { echo "FAIL: the install failed: $(tail -n 5 "$prefix.log")"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
metainfo=$prefix/share/metainfo/org.example.brontal.metainfo.xml
[ -f "$metainfo" ] || { echo "FAIL: no $metainfo installed"; exit 1; }
launched=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$prefix/share/applications/$launched" ] ||
    { echo "FAIL: the launchable $launched is not installed"; exit 1; }
appstreamcli validate --no-net "$metainfo" || { echo "FAIL: appstreamcli validate"; exit 1; }
echo "PASS: the installed metainfo validates and launches $launched"
