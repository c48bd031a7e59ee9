#!/usr/bin/env bash
# shellcheck disable=SC2317,SC2119  # checks run through wait_until; start_xvfb takes no options here
# The copy outlives the real program whatever ends it, on the display its
# window used. GROUP is one of
#   display  started with DISPLAY naming one display and -display another:
#            the copy is kept on the window's, nothing happens on the other
#   signals  SIGTERM, SIGINT and SIGHUP end it as closing does; a second one
#            ends it at once; one during the start-up box, before the window
# Usage: exit_handover_test.sh GROUP TCOLLECTION TEST_MANAGER X11_SESSION_SH
set -uo pipefail
group="$1"
PROGRAM="$(realpath "$2")"
test_manager="$(realpath "$3")"
# shellcheck source=x11_session.sh
source "$4"
# shellcheck source=program_driver.sh
source "$(dirname "$4")/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Two displays: the one the window is on, driven by the tests (DISPLAY here),
# and another that only the program's environment names.
start_xvfb
other_display="$DISPLAY"
start_xvfb
window_display="$DISPLAY"
start_openbox

dir="$X11_SESSION_DIR/templates"
mkdir "$dir"
printf '// [item_class].cpp\r\n[item_class]::[item_class]() {}\r\n' >"$dir/CPP.txt"
printf 'class [item_class];\r\n' >"$dir/H.txt"
want="$X11_SESSION_DIR/want"
printf '// TMyItem.cpp\r\nTMyItem::TMyItem() {}\r\n' >"$want"

keepers_on() { DISPLAY="$1" pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers_on "$window_display")" ]; }

# pasted_after_exit NAME: the copy is pasted whole from the window's display,
# served by one keeper there; then another program copies, and it goes.
pasted_after_exit() {
  [ "$(keepers_on "$window_display" | wc -l)" -eq 1 ] ||
    fail "$1: expected one keeper, found: $(keepers_on "$window_display")"
  timeout 20 xclip -o -selection clipboard -t UTF8_STRING >"$X11_SESSION_DIR/pasted" ||
    fail "$1: nothing to paste after the program ended"
  expect_same "$X11_SESSION_DIR/pasted" "$want" "$1: pasted after the program ended"
  printf x | timeout 10 xclip -selection clipboard -i 4>&-
  wait_until 10 no_keeper || fail "$1: the keeper stayed after another program copied"
}

# start_manager DISPLAY MODE: the test clipboard manager on DISPLAY.
start_manager() {
  local fifo="$X11_SESSION_DIR/manager.$1.in" out="$X11_SESSION_DIR/manager.$1.out"
  mkfifo "$fifo"
  DISPLAY="$1" "$test_manager" "$2" <"$fifo" >"$out" &
  own_pid $!
  # Held open for as long as the test runs: the manager ends when it closes.
  # shellcheck disable=SC2034
  exec {MANAGER_FD}>"$fifo"
  wait_until 10 grep -qx ok "$out" || fail "the clipboard manager on $1 did not start"
}

group_display() {
  PROGRAM_ARGS=(-display "$window_display")

  echo "== no clipboard manager: the keeper holds the copy on the window's display"
  launch "$dir" env DISPLAY="$other_display"
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  close_program 30
  pasted_after_exit keeper
  [ -z "$(keepers_on "$other_display")" ] || fail "keeper: a keeper was started on the other display"
  DISPLAY="$other_display" timeout 10 xclip -o -selection clipboard >/dev/null 2>&1 &&
    fail "keeper: the other display's clipboard holds something"

  echo "== clipboard managers on both displays: the window's saves the copy"
  start_manager "$window_display" save
  start_manager "$other_display" save
  launch "$dir" env DISPLAY="$other_display"
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  close_program 30
  no_keeper || fail "manager: a keeper was started beside a manager that kept the copy"
  grep -qx "saved $(wc -c <"$want")" "$X11_SESSION_DIR/manager.$window_display.out" ||
    fail "manager: the window's manager did not save the copy: $(cat "$X11_SESSION_DIR/manager.$window_display.out")"
  grep -qx asked "$X11_SESSION_DIR/manager.$other_display.out" &&
    fail "manager: the other display's manager was asked"
  timeout 20 xclip -o -selection clipboard -t UTF8_STRING >"$X11_SESSION_DIR/pasted" ||
    fail "manager: nothing to paste after the program ended"
  expect_same "$X11_SESSION_DIR/pasted" "$want" "manager: pasted after the program ended"
}

# A shell ignores SIGINT in the jobs it starts in the background, and the
# program leaves a signal ignored so; the tests start it with the three
# signals as a terminal gives them.
# shellcheck disable=SC2016  # perl's variables
with_signals=(perl -e '$SIG{$_} = "DEFAULT" for qw(INT TERM HUP); exec @ARGV or die "exec: $!"' --)

group_signals() {
  need_tool perl perl-base
  local signal
  for signal in TERM INT HUP; do
    echo "== SIG$signal after a copy: the program ends as closing does, and the copy stays"
    launch "$dir" "${with_signals[@]}"
    expect_window 20
    copy_tab cpp "$X11_SESSION_DIR/pasted"
    kill -s "$signal" "$PROGRAM_PID"
    wait_exit 30 "$PROGRAM_PID" || fail "SIG$signal: the program is still running"
    [ "$EXIT_STATUS" -eq 0 ] || fail "SIG$signal: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
    [ -s "$PROGRAM_ERR" ] && fail "SIG$signal: the program said: $(cat "$PROGRAM_ERR")"
    pasted_after_exit "SIG$signal"
  done

  echo "== a second signal during a hand-over that hangs ends the program at once"
  # A keeper that never gets ready holds the hand-over for its start-up limit.
  local stuck="$X11_SESSION_DIR/stuck"
  mkdir "$stuck"
  cp "$PROGRAM" "$stuck/"
  printf '#!/bin/sh\ntouch "%s/started"\nexec cat >/dev/null\n' "$stuck" >"$stuck/tcollection-keep-clipboard"
  chmod +x "$stuck/tcollection-keep-clipboard"
  local program="$PROGRAM"
  PROGRAM="$stuck/$(basename "$program")"
  launch "$dir" "${with_signals[@]}"
  PROGRAM="$program"
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  kill -s TERM "$PROGRAM_PID"
  wait_until 20 test -e "$stuck/started" || fail "second signal: the hand-over did not start"
  kill -s INT "$PROGRAM_PID"
  wait_exit 30 "$PROGRAM_PID" || fail "second signal: the program is still running"
  # Ended by the signal itself, not after the keeper's start-up limit with 0.
  [ "$EXIT_STATUS" -eq $((128 + 2)) ] || fail "second signal: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"

  echo "== SIGTERM while the start-up box is open: no window follows"
  local missing="$X11_SESSION_DIR/missing"
  mkdir "$missing"
  launch "$missing" "${with_signals[@]}"
  local box=""
  find_box() { box="$(box_window | head -n 1)"; [ -n "$box" ]; }
  wait_until 20 find_box || fail "start-up box: no box appeared: $(cat "$PROGRAM_ERR")"
  kill -s TERM "$PROGRAM_PID"
  wait_exit 30 "$PROGRAM_PID" || fail "start-up box: the program is still running"
  # Shown after the box, the window would keep the program running.
  [ "$EXIT_STATUS" -eq 0 ] || fail "start-up box: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
}

case "$group" in
  display | signals) "group_$group" ;;
  *) fail "unknown group $group" ;;
esac

echo "PASS"
