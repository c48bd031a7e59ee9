#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private Xvfb display, in a
# Wine prefix of its own: Wine makes no window without an X server, and a
# prefix's desktop keeps the display it first started on.
# Usage: on_display.sh X11-SESSION WINEPREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: on_display.sh X11-SESSION WINEPREFIX PROGRAM [ARGUMENTS...]" >&2; exit 2; }
# shellcheck source=../../qt/e2e/x11_session.sh
source "$1"
export WINEPREFIX="$2"
shift 2
need_tool wine wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

on_display_cleanup() {
  local status=$?
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  restore_status() { return "$1"; }
  restore_status "$status"
  x11_session_cleanup
}
trap on_display_cleanup EXIT

# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
mkdir -p "$WINEPREFIX"
wineboot -i >"$X11_SESSION_DIR/wine.log" 2>&1 ||
  fail "wineboot could not make $WINEPREFIX: $(tail -n 3 "$X11_SESSION_DIR/wine.log")"
wine "$@"
