#!/usr/bin/env bash
# brontal-host needs no display: the libraries it loads (ldd) hold none of Qt Gui, Qt Widgets,
# Qt Multimedia, the X or Wayland libraries or OpenGL, and do hold Qt Core and Qt Network.
# Usage: host_libraries_test.sh BRONTAL_HOST
set -u
host=$1
command -v ldd >/dev/null || { echo "SKIP: no ldd on this machine"; exit 77; }
[ -x "$host" ] || { echo "FAIL: no program $host"; exit 1; }
libraries=$(ldd "$host") || { echo "FAIL: ldd $host: $libraries"; exit 1; }
status=0
# One a line: a pattern of a library's name, and whether the program must load it.
while read -r pattern wanted; do
    if grep -Eq "^[[:space:]]*$pattern" <<<"$libraries"; then
        found=yes
    else
        found=no
    fi
    if [ "$found" != "$wanted" ]; then
        echo "FAIL: $pattern loaded: $found, expected $wanted"
        status=1
    else
        echo "ok: $pattern loaded: $found"
    fi
done <<'TABLE'
libQt6Core\.so yes
libQt6Network\.so yes
libQt6Gui\.so no
libQt6Widgets\.so no
libQt6Multimedia no
libQt6DBus no
libX11\.so no
libxcb no
libwayland no
libGL no
libEGL no
libfontconfig no
TABLE
[ "$status" = 0 ] || { echo "ldd $host:"; echo "$libraries"; }
exit "$status"
