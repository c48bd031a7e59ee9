#!/usr/bin/env bash
# The window as a user of the download starts it: from the unpacked folder,
# under Wine on a private X display. It must show with no error box (the
# sample templates are beside it) and end with 0 on Escape.
# Usage: zip_window_check.sh FOLDER X11-SESSION [PROGRAM ARG...]
#   (WINEPREFIX set by the caller). PROGRAM, started in FOLDER, is
#   tcollection.exe unless given: the installer's check starts the window
#   through the folder action instead, and gives the folder there.
# shellcheck disable=SC2317  # the check runs through wait_until
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: zip_window_check.sh FOLDER X11-SESSION [PROGRAM ARG...]" >&2; exit 2; }
dir="$1"
# shellcheck source=../../qt/e2e/x11_session.sh
source "$2"
shift 2
[ $# -gt 0 ] || set -- tcollection.exe
need_tool wine wine
need_tool xdotool xdotool
trap 'status=$?; set +e; wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; (exit $status); x11_session_cleanup' EXIT

# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
start_openbox
log="$X11_SESSION_DIR/wine.log"
(cd "$dir" && exec wine "$@") >>"$log" 2>&1 &
pid=$!
own_pid "$pid"

caption="Утилита для создание TCollection"
focused_is() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
wait_until 90 focused_is "$caption" || fail "the window did not show and take the focus: $(tail -n 5 "$log")"
# An error box is captioned "TCollection" alone, as is the application's
# own window, which Wine maps one pixel large.
for window in $(xdotool search --onlyvisible --name '^TCollection$' 2>/dev/null); do
  size="$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
  [ "$size" = 1x1 ] || fail "an error box is open: the samples beside the program were not found"
done
xdotool key Escape
wait_exit 30 "$pid" || fail "the window is still open after Escape"
[ "$EXIT_STATUS" -eq 0 ] || fail "the window ended with $EXIT_STATUS"
