#!/usr/bin/env bash
# CPU time the window takes while idle, with a name of each given length in
# the box (pasted, so the box has the focus and its caret would blink).
# Usage: bench/idle_cpu.sh TCOLLECTION BYTES...
# Prints, per length, the CPU milliseconds used in 5 s of idling.
# shellcheck disable=SC2119  # start_xvfb takes no options here
set -uo pipefail
PROGRAM="$(realpath "$1")"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../qt/e2e/x11_session.sh
source "$root/qt/e2e/x11_session.sh"
# shellcheck source=../qt/e2e/program_driver.sh
source "$root/qt/e2e/program_driver.sh"
need_tool xdotool xdotool
need_tool xclip xclip
start_xvfb
start_openbox

# The process's user and system time, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for bytes in "$@"; do
  head -c "$bytes" /dev/zero | tr '\0' N >"$X11_SESSION_DIR/name"
  launch "$root/templates"
  expect_window 30
  enter_name "$X11_SESSION_DIR/name" "$X11_SESSION_DIR/back"
  # Whatever the paste left to draw is drawn first.
  sleep 2
  before="$(cpu_ticks "$PROGRAM_PID")"
  sleep 5
  after="$(cpu_ticks "$PROGRAM_PID")"
  echo "name of $bytes bytes: $(((after - before) * 1000 / $(getconf CLK_TCK))) ms CPU in 5 s idle"
  close_program 60
done
