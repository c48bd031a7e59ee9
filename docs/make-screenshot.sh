#!/usr/bin/env bash
# Takes docs/screenshot.png: the window on the sample templates, under a
# private Xvfb display with openbox. Usage: docs/make-screenshot.sh [TCOLLECTION]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/bin/tcollection}")"
source "$root/scripts/lib/common.sh"
ensure_packages xvfb openbox xdotool imagemagick
source "$root/qt/e2e/x11_session.sh"
# Here a missing tool is a failure, not a skipped test.
skip() { die "$*"; }

[ -x "$program" ] || die "$program not found: build it first (cmake --build --preset default)"
need_tool xdotool xdotool
need_tool import imagemagick
# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_openbox

(cd "$root/templates" && exec "$program") &
pid=$!
own_pid "$pid"
window=""
find_window() { window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)"; [ -n "$window" ]; }
wait_until 20 find_window || fail "no window appeared"
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
wait_until 10 focused || fail "the window did not get the focus"
# Let the first paint land; nothing tells from outside when it has.
sleep 1
import -window "$window" -frame -strip "PNG24:$root/docs/screenshot.png" || fail "import failed"
echo "wrote $root/docs/screenshot.png"
