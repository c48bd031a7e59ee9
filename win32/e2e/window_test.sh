#!/usr/bin/env bash
# End-to-end test of the Windows program: the real tcollection.exe under Wine
# on a private X display with a window manager, driven by keys as a user
# would, and checked from the Windows side by a probe program (the window's
# place and focus, the memos' text, the exact clipboard bytes).
# Usage: window_test.sh PROGRAM PROBE WINEPREFIX X11-SESSION
# shellcheck disable=SC2016,SC2317  # checks run later, by wait_until and eval
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: window_test.sh PROGRAM PROBE WINEPREFIX X11-SESSION" >&2; exit 2; }
PROGRAM="$1"
PROBE="$2"
export WINEPREFIX="$3"
# shellcheck source=../../qt/e2e/x11_session.sh
source "$4"
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"
need_tool xdotool xdotool
need_tool iconv libc-bin

# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
start_openbox
start_wine
work="$X11_SESSION_DIR/work"

# fixture NAME: an empty folder to start the program in.
fixture() {
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1"
  echo "$work/$1"
}

# --- A missing template: the box comes before the window --------------------

dir="$(fixture no-cpp)"
printf 'h [item_class]\n' >"$dir/H.txt"
launch "$dir"
wait_until 60 box_up || fail "no error box for the missing CPP.txt: $(tail -n 5 "$WINE_LOG")"
[ "$(probe box | sed -n 's/^title=//p')" = TCollection ] || fail "the box is not captioned TCollection: $(probe box)"
[ "$(probe box | sed -n 's/^text=//p')" = "Cannot open file CPP.txt." ] || fail "the box reads: $(probe box)"
window_up && fail "the main window showed before the box was dismissed"
wait_until 20 probe_says box active=box || fail "the box is not active"
wait_until 20 x_focus_is TCollection || fail "the X focus did not reach the box"
keys Return
expect_window
[ "$(form_field Memo1)" = 0 ] || fail "Memo1 is not empty without CPP.txt"
[ "$(form_field Memo2)" = 0 ] || fail "Memo2 is not empty although H.txt was never read"
keys Escape
expect_exit

dir="$(fixture no-h)"
printf 'cpp [item_class]\n' >"$dir/CPP.txt"
launch "$dir"
wait_until 60 box_up || fail "no error box for the missing H.txt"
[ "$(probe box | sed -n 's/^text=//p')" = "Cannot open file H.txt." ] || fail "the box reads: $(probe box)"
wait_until 20 x_focus_is TCollection || fail "the X focus did not reach the box"
keys Return
expect_window
[ "$(probe text Memo1)" = "$(utf16_hex $'cpp TMyItem\r\n')" ] || fail "Memo1 lacks the .cpp text without H.txt"
[ "$(form_field Memo2)" = 0 ] || fail "Memo2 is not empty without H.txt"
keys Escape
expect_exit

# --- The window, its keys and the clipboard ---------------------------------

dir="$(fixture session)"
# Mixed line breaks, a last line without one, two placeholders in a line.
printf '// [item_class].cpp\r\nclass [item_class];\nend' >"$dir/CPP.txt"
printf '[item_class][item_class]\n' >"$dir/H.txt"
cpp=$'// TFoo.cpp\r\nclass TFoo;\r\nend\r\n'
h=$'TFooTFoo\r\n'
launch "$dir"
expect_window

# 515 x 353 outside, centred on the 1024 x 768 screen.
[ "$(form_field rect)" = "254,207,515,353" ] || fail "the window is at $(form_field rect), not 254,207,515,353"
expect_field focus Edit1
expect_field selection 0,7
expect_field page 0
[ "$(probe text Memo1)" = "$(utf16_hex $'// TMyItem.cpp\r\nclass TMyItem;\r\nend\r\n')" ] ||
  fail "Memo1 does not hold the .cpp text for TMyItem at first"

# Typing replaces the selected default name.
xdotool type --delay 40 TFoo
expect_field edit TFoo
expect_memos "$cpp" "$h" "the texts for TFoo"

# A screen reader is told each memo's tab, that it is a read-only text, and
# the text itself.
expect_accessible() {
  local seen
  seen="$(probe accessible "$1")"
  [ "$(sed -n 's/^name=//p' <<<"$seen")" = "$2" ] || fail "a screen reader calls $1: $seen"
  [ "$(sed -n 's/^role=//p' <<<"$seen")" = text ] || fail "$1 is no text to a screen reader: $seen"
  [ "$(sed -n 's/^readonly=//p' <<<"$seen")" = 1 ] || fail "$1 is not read-only to a screen reader"
  [ "$(sed -n 's/^value=//p' <<<"$seen")" = "$(utf16_hex "$3")" ] ||
    fail "a screen reader reads another text in $1: $seen"
}
expect_accessible Memo1 "Файл .cpp" "$cpp"
expect_accessible Memo2 "Файл .h" "$h"

# In the edit box Enter presses nothing and Shift+Escape does not close.
keys Return shift+Escape
expect_field focus Edit1
expect_field edit TFoo

# Tab order: the tabs, then the memo in front, where Escape and Enter are
# the memo's own, then the copy button, where Enter copies.
keys Tab
expect_field focus PageControl1
keys Tab
expect_field focus Memo1
keys Escape Return
expect_field focus Memo1
# The memo's own keys: a line selected from the keyboard, copied by Ctrl+C.
keys ctrl+End shift+Up ctrl+c
expect_clipboard "$(bytes_hex $'end\r\n')" "$(utf16_hex $'end\r\n')" "the line selected in Memo1"
keys Tab
expect_field focus Button1
keys Return
expect_clipboard "$(bytes_hex "$cpp")" "$(utf16_hex "$cpp")" "the copied .cpp tab"
expect_field focus Button1
expect_field Memo1.selection "0,${#cpp}"

# Ctrl+Tab and Ctrl+Shift+Tab on the tabs and in a memo switch pages; the
# memo of the page now in front takes the focus from the hidden one.
keys shift+Tab shift+Tab
expect_field focus PageControl1
keys ctrl+Tab
expect_field page 1
expect_field focus PageControl1
keys Tab
expect_field focus Memo2
keys ctrl+Tab
expect_field page 0
expect_field focus Memo1
keys ctrl+shift+Tab
expect_field page 1
expect_field focus Memo2
keys Tab Return
expect_clipboard "$(bytes_hex "$h")" "$(utf16_hex "$h")" "the copied .h tab"

# Arrows on a button step through the edit box, the tabs and the buttons,
# wrapping; entering the edit box selects its text.
keys Right
expect_field focus Button2
keys Down
expect_field focus Edit1
expect_field selection 0,4
keys shift+Tab
expect_field focus Button2
keys Left
expect_field focus Button1
keys Up
expect_field focus PageControl1
expect_field page 1

# Escape on a button is the close button; the copy stays after the exit.
keys Tab Tab
expect_field focus Button1
keys Escape
expect_exit
expect_clipboard "$(bytes_hex "$h")" "$(utf16_hex "$h")" "the .h tab copied before the exit"

# --- Started maximised: only the tabs grow, the buttons keep to the right ----

launch "$dir"
expect_window
normal="$(probe form)"
keys Escape
expect_exit
# start.exe hands the program the show command in its STARTUPINFO.
# It starts the program in the folder /d names, not in its own.
wine start /wait /max /d "$(winepath -w "$dir")" /unix "$PROGRAM" >>"$WINE_LOG" 2>&1 &
PROGRAM_PID=$!
own_pid "$PROGRAM_PID"
expect_window
expect_field maximized 1
[ "$(probe text Memo1)" = "$(utf16_hex $'// TMyItem.cpp\r\nclass TMyItem;\r\nend\r\n')" ] || fail "Memo1 is not filled when started maximised"
maximized="$(probe form)"
field() { sed -n "s/^$1=//p" <<<"$2"; }
# right_margin RECT CLIENT: the distance from a control's right edge to the
# client area's.
right_margin() {
  local l w cw
  IFS=, read -r l _ w _ <<<"$1"
  cw="${2%%,*}"
  echo $((cw - l - w))
}
for control in Button1 Button2 PageControl1; do
  [ "$(right_margin "$(field $control.rect "$maximized")" "$(field client "$maximized")")" = \
    "$(right_margin "$(field $control.rect "$normal")" "$(field client "$normal")")" ] ||
    fail "$control does not keep its distance to the right edge when maximised"
done
[ "$(field Edit1.rect "$maximized")" = "$(field Edit1.rect "$normal")" ] || fail "the edit box moved or grew when maximised"
[ "$(field Button1.rect "$maximized" | cut -d, -f2,4)" = "$(field Button1.rect "$normal" | cut -d, -f2,4)" ] ||
  fail "the copy button left the top when maximised"
keys Escape
expect_exit

# --- Started minimised: the window shows, and is filled, once restored -------

wine start /wait /min /d "$(winepath -w "$dir")" /unix "$PROGRAM" >>"$WINE_LOG" 2>&1 &
PROGRAM_PID=$!
own_pid "$PROGRAM_PID"
form_built() { probe form >/dev/null 2>&1; }
wait_until 60 form_built || fail "the program did not start minimised: $(tail -n 5 "$WINE_LOG")"
[ "$(form_field visible)" = 0 ] || fail "started minimised, the window is visible"
[ "$(form_field Memo1)" = 0 ] || fail "started minimised, the window was filled before it was shown"
probe restore || fail "no application window to restore"
expect_window
[ "$(probe text Memo1)" = "$(utf16_hex $'// TMyItem.cpp\r\nclass TMyItem;\r\nend\r\n')" ] ||
  fail "Memo1 is not filled once restored"
expect_field focus Edit1
expect_field selection 0,7
keys Escape
expect_exit

# --- Cyrillic: into a Windows-1251 template and into a UTF-8 one -------------

# The ANSI code page is 1251 in a Russian locale; a template that is not
# UTF-8 is read in it, a UTF-8 one as UTF-8.
dir="$(fixture cyrillic)"
printf '// Класс [item_class]\r\n' | iconv -f UTF-8 -t CP1251 >"$dir/CPP.txt"
printf '// Класс [item_class]\r\n' >"$dir/H.txt"
launch "$dir" LC_ALL=ru_RU.UTF-8
expect_window
# "ä" is not in Windows-1251: in the 1251 template the name holds "?".
type_name 'Элементä'
cpp_text=$'// Класс Элемент?\r\n'
h_text=$'// Класс Элементä\r\n'
expect_memos "$cpp_text" "$h_text" "the Cyrillic name in the 1251 and the UTF-8 template"
keys Tab Tab Tab
expect_field focus Button1
keys Return
expect_clipboard "$(printf '%s' "$cpp_text" | iconv -f UTF-8 -t CP1251 | od -An -v -tx1 | tr -d ' \n')" \
  "$(utf16_hex "$cpp_text")" "the copied 1251 .cpp tab"
keys shift+Tab shift+Tab ctrl+Tab Tab Tab
expect_field focus Button1
expect_field page 1
keys Return
# Windows programs that read CF_TEXT get the ANSI code page, "?" for "ä".
expect_clipboard "$(printf '// Класс Элемент?\r\n' | iconv -f UTF-8 -t CP1251 | od -An -v -tx1 | tr -d ' \n')" \
  "$(utf16_hex "$h_text")" "the copied UTF-8 .h tab"
keys Escape
expect_exit

# --- Screen resolution: at 120 dpi the controls grow in the designed window;
# above it the window grows with them. Either way none overlaps another. ----

# rect_of NAME FORM: a control's left, top, width and height.
rect_of() { sed -n "s/^$1.rect=//p" <<<"$2" | tr , ' '; }
# apart A B FORM: whether two controls share no pixel.
apart() {
  local al at aw ah bl bt bw bh
  read -r al at aw ah < <(rect_of "$1" "$3")
  read -r bl bt bw bh < <(rect_of "$2" "$3")
  [ $((al + aw)) -le "$bl" ] || [ $((bl + bw)) -le "$al" ] ||
    [ $((at + ah)) -le "$bt" ] || [ $((bt + bh)) -le "$at" ]
}
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >>"$WINE_LOG" 2>&1 ||
    fail "could not set $1 dpi"
}
dir="$(fixture dpi)"
cp "$work/session/CPP.txt" "$work/session/H.txt" "$dir/"
for dpi in 120 144; do
  set_dpi "$dpi"
  launch "$dir"
  expect_window
  form="$(probe form)"
  read -r left top width height < <(sed -n 's/^rect=//p' <<<"$form" | tr , ' ')
  if [ "$dpi" = 120 ]; then
    [ "$width,$height" = 515,353 ] || fail "at 120 dpi the window is $width x $height, not 515 x 353"
  else
    { [ "$width" -gt 515 ] && [ "$height" -gt 353 ]; } || fail "at $dpi dpi the window did not grow: $width x $height"
  fi
  [ "$left,$top" = "$(((1024 - width) / 2)),$(((768 - height) / 2))" ] ||
    fail "at $dpi dpi the window is at $left,$top, not centred"
  read -r _ _ edit_width edit_height < <(rect_of Edit1 "$form")
  { [ "$edit_width" -gt 185 ] && [ "$edit_height" -gt 24 ]; } || fail "at $dpi dpi the edit box did not grow"
  for pair in "Label1 Label2" "Label1 Edit1" "Edit1 Button1" "Button1 Button2" "Edit1 PageControl1" \
    "Button1 PageControl1" "Button2 PageControl1"; do
    # shellcheck disable=SC2086  # two names
    apart $pair "$form" || fail "at $dpi dpi $pair overlap: $(grep rect <<<"$form" | tr '\n' ' ')"
  done
  keys Escape
  expect_exit
done
set_dpi 96

echo "PASS"
