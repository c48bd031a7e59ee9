#!/usr/bin/env bash
# shellcheck disable=SC2119  # start_xvfb takes no options here
# The whole program under a real X server and window manager, driven by real
# key and mouse events: type a name, copy a tab, close, and paste the copy
# from another program after the window has gone.
# Usage: copy_after_close_test.sh TCOLLECTION X11_SESSION_SH
set -uo pipefail
program="$(realpath "$1")"
# shellcheck source=x11_session.sh
source "$2"

need_tool xdotool xdotool
need_tool xclip xclip
start_xvfb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_openbox

# Templates with UTF-8 Cyrillic, CR LF, a lone LF and no break after the
# last line; the expected texts are written out by hand, not rendered.
templates="$X11_SESSION_DIR/templates"
mkdir "$templates"
printf '// Модуль [item_class]\r\n#include "[item_class].h"\n\r\n[item_class]* __fastcall [item_class]Collection::Add(void)' \
  >"$templates/CPP.txt"
printf '// Заголовок [item_class]\r\nclass [item_class] : public TCollectionItem {};\r\n' >"$templates/H.txt"
printf '// Модуль TFooItem\r\n#include "TFooItem.h"\r\n\r\nTFooItem* __fastcall TFooItemCollection::Add(void)\r\n' \
  >"$X11_SESSION_DIR/expected-cpp"
printf '// Заголовок TFooItem\r\nclass TFooItem : public TCollectionItem {};\r\n' >"$X11_SESSION_DIR/expected-h"

# 2 MB that start with a byte-order mark, every line ended by CR LF: the
# mark and every byte after it must outlive the window.
large="$X11_SESSION_DIR/large"
mkdir "$large"
line='// Строка [item_class]: текст, который должен дойти целиком'
{ printf '\xef\xbb\xbf'; yes "$line" | head -n 25000 | sed 's/$/\r/'; } >"$large/CPP.txt"
printf 'class [item_class];\r\n' >"$large/H.txt"
{ printf '\xef\xbb\xbf'; yes "${line/\[item_class\]/TFooItem}" | head -n 25000 | sed 's/$/\r/'; } \
  >"$X11_SESSION_DIR/expected-large"
[ "$(stat -c %s "$X11_SESSION_DIR/expected-large")" -ge $((2 * 1024 * 1024)) ] || fail "the large text is under 2 MB"

keepers() { pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers)" ]; }

focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# run_case NAME EXPECTED-FILE|- STEPS...: starts the program in the template
# folder ($folder, else $templates), types the class name, runs STEPS
# ("key:KEYS" or "copy", a click on the copy button), then presses Escape and
# checks the exit and the paste.
run_case() {
  local name="$1" expected="$2"
  shift 2
  echo "== $name"
  (cd "${folder:-$templates}" && exec "$program") 2>"$X11_SESSION_DIR/$name.err" &
  local pid=$!
  own_pid "$pid"

  local window=""
  find_window() { window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)"; [ -n "$window" ]; }
  wait_until 20 find_window || fail "$name: no window appeared"
  wait_until 10 focused_on "$window" || fail "$name: the window did not get the focus"

  # The name box has the focus with its text selected, so typing replaces it.
  xdotool type --delay 20 TFooItem
  local step keys
  for step in "$@"; do
    case "$step" in
      key:*)
        read -ra keys <<<"${step#key:}"
        xdotool key --delay 50 "${keys[@]}"
        ;;
      # Button1 sits at 336, 24 with 75 x 23 pixels in the window.
      copy) xdotool mousemove --window "$window" 373 35 click 1 ;;
    esac
  done
  xdotool key Escape

  wait_exit 20 "$pid" || fail "$name: the program is still running after Escape"
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: exit status $EXIT_STATUS: $(cat "$X11_SESSION_DIR/$name.err")"

  if [ "$expected" = - ]; then
    no_keeper || fail "$name: a keeper was started without a copy"
    return
  fi
  # Nobody else holds the clipboard here, so only the keeper can serve it.
  [ "$(keepers | wc -l)" -eq 1 ] || fail "$name: expected one keeper, found: $(keepers)"
  local pasted="$X11_SESSION_DIR/$name.pasted"
  timeout 20 xclip -o -selection clipboard -t UTF8_STRING >"$pasted" || fail "$name: nothing to paste after exit"
  cmp "$pasted" "$expected" ||
    fail "$name: pasted after exit ($(stat -c %s "$pasted") bytes): $(od -c "$pasted" | head -n 20)"
  printf x | timeout 10 xclip -selection clipboard -i
  wait_until 10 no_keeper || fail "$name: the keeper stayed after another program copied"
}

# Tab through the tabs and the memo to the copy button, and press it.
run_case cpp-tab "$X11_SESSION_DIR/expected-cpp" "key:Tab Tab Tab Return"
# Tab to the tabs, Ctrl+Tab to the .h page, click the copy button.
run_case h-tab "$X11_SESSION_DIR/expected-h" "key:Tab ctrl+Tab" copy
run_case no-copy -
folder="$large" run_case bom-2mb "$X11_SESSION_DIR/expected-large" "key:Tab Tab Tab Return"

echo "PASS"
