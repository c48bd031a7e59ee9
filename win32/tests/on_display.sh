#!/usr/bin/env bash
# Runs a Windows test program on a private Xvfb display: Wine makes no
# window without an X server, and the window's own tests build real ones.
# Usage: on_display.sh X11-SESSION COMMAND...
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: on_display.sh X11-SESSION COMMAND..." >&2; exit 2; }
# shellcheck source=../../qt/e2e/x11_session.sh
source "$1"
shift
# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
"$@"
