#!/usr/bin/env bash
# shellcheck disable=SC2119  # start_xvfb takes no options here
# The clipboard under stress, on the real program: two copies in a row, then
# closing; without a clipboard manager, with one that keeps the copy, with
# one that only acknowledges, and with another program taking the clipboard
# while ours still runs. The last copy is what is pasted, whole.
# Usage: clipboard_stress_test.sh TCOLLECTION TEST_MANAGER X11_SESSION_SH
set -uo pipefail
PROGRAM="$(realpath "$1")"
test_manager="$(realpath "$2")"
# shellcheck source=x11_session.sh
source "$3"
# shellcheck source=program_driver.sh
source "$(dirname "$3")/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
need_tool perl perl-base
start_xvfb
start_openbox
export LANG=C.UTF-8 LC_ALL=C.UTF-8

dir="$X11_SESSION_DIR/templates"
mkdir "$dir"
printf '// [item_class].cpp\r\n[item_class]::[item_class]() {}\r\n' >"$dir/CPP.txt"
# Some megabytes with Cyrillic in UTF-8, so that every hand-over and paste
# goes in many pieces and a lost or doubled piece shows.
perl -e 'for (1 .. 60000) { print "// Строка $_ класса [item_class]\r\n" }' >"$dir/H.txt"
printf '// TFoo.cpp\r\nTFoo::TFoo() {}\r\n' >"$X11_SESSION_DIR/want-cpp"
perl -e 'for (1 .. 60000) { print "// Строка $_ класса TFoo\r\n" }' >"$X11_SESSION_DIR/want-h"

keepers() { pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers)" ]; }

# Copies the .cpp tab, then the .h tab, each checked as pasted while the
# program runs.
copy_both() {
  launch "$dir"
  expect_window 20
  xdotool type --delay 20 TFoo
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/want-cpp" "$1: .cpp while running"
  copy_tab h "$X11_SESSION_DIR/pasted" 60
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/want-h" "$1: .h while running"
}

pasted_after_exit() {
  timeout 60 xclip -o -selection clipboard -t UTF8_STRING >"$X11_SESSION_DIR/pasted" ||
    fail "$1: nothing to paste after the program closed"
  expect_same "$X11_SESSION_DIR/pasted" "$2" "$1: pasted after the program closed"
}

# start_manager MODE: runs the test clipboard manager until stop_manager.
start_manager() {
  rm -f "$X11_SESSION_DIR/manager.in"
  mkfifo "$X11_SESSION_DIR/manager.in"
  "$test_manager" "$1" <"$X11_SESSION_DIR/manager.in" >"$X11_SESSION_DIR/manager.out" &
  MANAGER_PID=$!
  own_pid "$MANAGER_PID"
  exec 4>"$X11_SESSION_DIR/manager.in"
  wait_until 10 grep -qx ok "$X11_SESSION_DIR/manager.out" || fail "the $1 clipboard manager did not start"
}
stop_manager() {
  exec 4>&-
  wait_exit 10 "$MANAGER_PID" || fail "the clipboard manager does not end"
}

echo "== no clipboard manager: our keeper holds the last copy"
copy_both no-manager
close_program 30
[ "$(keepers | wc -l)" -eq 1 ] || fail "no-manager: expected one keeper, found: $(keepers)"
pasted_after_exit no-manager "$X11_SESSION_DIR/want-h"
printf 'x' | timeout 10 xclip -selection clipboard -i
wait_until 10 no_keeper || fail "no-manager: the keeper stayed after another program copied"

echo "== a clipboard manager that keeps it: the manager holds the last copy"
start_manager save
copy_both saving-manager
close_program 30
no_keeper || fail "saving-manager: a keeper was started beside the manager"
grep -qx "saved $(wc -c <"$X11_SESSION_DIR/want-h")" "$X11_SESSION_DIR/manager.out" ||
  fail "saving-manager: the manager was not handed the whole copy: $(cat "$X11_SESSION_DIR/manager.out")"
# Asked a second time as Qt shuts down, it would fetch from itself.
[ "$(grep -cx asked "$X11_SESSION_DIR/manager.out")" -eq 1 ] ||
  fail "saving-manager: the manager was not asked once: $(cat "$X11_SESSION_DIR/manager.out")"
pasted_after_exit saving-manager "$X11_SESSION_DIR/want-h"
stop_manager

echo "== a clipboard manager that only acknowledges: our keeper holds the last copy"
start_manager acknowledge
copy_both acknowledging-manager
close_program 30
[ "$(keepers | wc -l)" -eq 1 ] || fail "acknowledging-manager: expected one keeper, found: $(keepers)"
pasted_after_exit acknowledging-manager "$X11_SESSION_DIR/want-h"
printf 'x' | timeout 10 xclip -selection clipboard -i 4>&-
wait_until 10 no_keeper || fail "acknowledging-manager: the keeper stayed after another program copied"
stop_manager

echo "== another program copies while ours runs: its text stays"
launch "$dir"
expect_window 20
copy_tab cpp "$X11_SESSION_DIR/pasted"
printf 'other\n' >"$X11_SESSION_DIR/other"
set_clipboard "$X11_SESSION_DIR/other"
close_program 30
no_keeper || fail "other-program: a keeper took over a copy that was no longer ours"
pasted_after_exit other-program "$X11_SESSION_DIR/other"

echo "PASS"
