#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the Windows program on the sample
# templates under Wine, on a private Xvfb display with openbox.
# Usage: docs/make-windows-screenshot.sh [TCOLLECTION.EXE]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build-windows/bin/tcollection.exe}")"
source "$root/scripts/lib/common.sh"
ensure_packages xvfb openbox xdotool imagemagick wine wine64
source "$root/qt/e2e/x11_session.sh"
# Here a missing tool is a failure, not a skipped test.
skip() { die "$*"; }

[ -f "$program" ] || die "$program not found: build it first (cmake --build --preset windows)"
need_tool import imagemagick
export WINEPREFIX="$X11_SESSION_DIR/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'status=$?; wineserver -k 2>/dev/null; (exit $status); x11_session_cleanup' EXIT
# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
start_openbox
wineboot -i >/dev/null 2>&1 || die "wineboot could not make a prefix"

(cd "$root/templates" && exec wine "$program") >/dev/null 2>&1 &
own_pid $!
caption="Утилита для создание TCollection"
window=""
# shellcheck disable=SC2317  # run through wait_until
found() {
  window="$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
wait_until 60 found || fail "no window appeared"
# Let the first paint land; nothing tells from outside when it has.
sleep 1
# The frame is Wine's own drawing, outside the X window: the screen is cut
# where the window sits, 515 x 353 centred on Xvfb's 1024 x 768.
import -window root -crop 515x353+254+207 +repage -strip "PNG24:$root/docs/screenshot-windows.png" ||
  fail "import failed"
echo "wrote $root/docs/screenshot-windows.png"
