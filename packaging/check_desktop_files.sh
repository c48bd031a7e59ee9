#!/bin/sh
# The desktop entry and the AppStream metainfo as the desktop's own tools
# check them; any message fails.
# Usage: check_desktop_files.sh DESKTOP-ENTRY METAINFO
set -u
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 not found: install the Debian package $2" >&2; exit 1; }
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
status=0
messages="$(desktop-file-validate "$1" 2>&1)" || status=1
[ -z "$messages" ] || { echo "$messages" >&2; status=1; }
# Offline: the check must not depend on the network.
appstreamcli validate --no-net "$2" >&2 || status=1
exit "$status"
