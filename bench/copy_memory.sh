#!/usr/bin/env bash
# shellcheck disable=SC2119  # start_xvfb takes no options here
# What copying costs in memory: the real program's peak resident size when it
# is started and closed, and when it copies the .cpp tab before closing, for a
# template of one 1 GB line and one of 50 MB of empty lines; and what the
# keeper then holds. Runs on a display of its own (Xvfb) and needs some
# 12 GB free. One row per template, sizes in MB; "extra/x" is the copy's cost
# beyond the closed run's peak, in times the copied text's bytes.
# Usage: bench/copy_memory.sh BIN_DIR   (a folder with tcollection and its keeper)
set -uo pipefail
PROGRAM="$(realpath "$1/tcollection")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../qt/e2e/x11_session.sh
source "$here/../qt/e2e/x11_session.sh"
# shellcheck source=../qt/e2e/program_driver.sh
source "$here/../qt/e2e/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
[ -x /usr/bin/time ] || fail "/usr/bin/time not found: install the Debian package time"
start_xvfb
start_openbox
export LANG=C.UTF-8 LC_ALL=C.UTF-8

one_line="$X11_SESSION_DIR/one-line"
empty_lines="$X11_SESSION_DIR/empty-lines"
mkdir "$one_line" "$empty_lines"
{ printf '[item_class] '; head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' x; } >"$one_line/CPP.txt"
head -c $((50 * 1024 * 1024)) /dev/zero | tr '\0' '\n' >"$empty_lines/CPP.txt"
printf 'class [item_class];\r\n' | tee "$one_line/H.txt" >"$empty_lines/H.txt"

# peak DIR copy|close: the program's peak resident size in kB.
peak() {
  local dir="$1" what="$2"
  local rss="$X11_SESSION_DIR/rss"
  launch "$dir" /usr/bin/time -o "$rss" -f %M
  expect_window 300
  if [ "$what" = copy ]; then
    set_clipboard
    click_name_box
    xdotool key --delay 30 Tab Tab Tab Return
    wait_until 300 clipboard_is_ours || fail "the copy put nothing of ours on the clipboard"
  fi
  close_program 600
  cat "$rss"
}

no_keeper() { [ -z "$(pids_on_display tcollection-kee)" ]; }

keeper_rss() {
  local pid
  pid="$(pids_on_display tcollection-kee | head -n 1)"
  [ -n "$pid" ] || {
    echo -
    return
  }
  sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"
}

printf '%-12s %10s %12s %12s %8s %12s\n' template "text MB" "closed MB" "copied MB" "extra/x" "keeper MB"
for dir in "$one_line" "$empty_lines"; do
  # The copy is the rendered text, every line ended by CR LF.
  text="$("$(dirname "$PROGRAM")/tcollection-gen" "$dir/CPP.txt" TMyItem | wc -c)"
  closed="$(peak "$dir" close)"
  copied="$(peak "$dir" copy)"
  kept="$(keeper_rss)"
  set_clipboard
  wait_until 30 no_keeper || fail "the keeper stayed after another program copied"
  awk -v name="$(basename "$dir")" -v text="$text" -v closed="$closed" -v copied="$copied" -v kept="$kept" \
    'BEGIN { mb = 1024 * 1024; printf "%-12s %10.0f %12.0f %12.0f %8.2f %12s\n", name, text / mb,
      closed / 1024, copied / 1024, (copied - closed) * 1024 / text,
      kept == "-" ? "-" : sprintf("%.0f", kept / 1024) }'
done
