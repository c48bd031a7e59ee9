# shellcheck shell=bash
# shellcheck disable=SC2317  # the checks below run through wait_until
# Sourced after x11_session.sh: drives the real program by keys and clicks on
# the display, and reads back what it put on the clipboard.
#
# Expects PROGRAM (the tcollection executable) to be set. Works for a program
# started through a wrapper (strace, setpriv), as it finds the windows by
# their WM_CLASS instance, not by process id: each test has a display of its
# own.

# launch DIR [WRAPPER...]: starts the program in DIR, with the arguments in
# PROGRAM_ARGS; sets PROGRAM_PID (the wrapper's, when there is one) and
# PROGRAM_ERR, the file of its stderr.
PROGRAM_ARGS=()
launch() {
  local dir="$1"
  shift
  PROGRAM_ERR="$X11_SESSION_DIR/program.$((++X11_LAUNCHES)).err"
  (cd "$dir" && exec "$@" "$PROGRAM" "${PROGRAM_ARGS[@]}") 2>"$PROGRAM_ERR" &
  PROGRAM_PID=$!
  own_pid "$PROGRAM_PID"
  CURRENT_TAB=cpp
}
X11_LAUNCHES=0

program_windows() { xdotool search --onlyvisible --classname '^tcollection$' 2>/dev/null; }

# An error box is captioned "TCollection" alone; the main window's caption
# is longer.
box_window() {
  local w
  for w in $(program_windows); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = TCollection ] && echo "$w"
  done
  return 0
}
main_window() {
  local w name
  for w in $(program_windows); do
    name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue
    [ "$name" != TCollection ] && echo "$w"
  done
  return 0
}

focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# expect_box LIMIT: an error box appears before the main window does, has
# the focus, and Enter dismisses it.
expect_box() {
  local box=""
  find_box() { box="$(box_window | head -n 1)"; [ -n "$box" ]; }
  wait_until "$1" find_box || fail "no error box appeared: $(cat "$PROGRAM_ERR")"
  [ -z "$(main_window)" ] || fail "the main window appeared before the error box was dismissed"
  wait_until 10 focused_on "$box" || fail "the error box did not get the focus"
  xdotool key Return
  no_box() { [ -z "$(box_window)" ]; }
  wait_until 10 no_box || fail "Enter did not dismiss the error box"
}

# expect_window LIMIT: the main window appears and has the focus, with no box
# in front of it; sets WINDOW.
expect_window() {
  WINDOW=""
  find_main() { WINDOW="$(main_window | head -n 1)"; [ -n "$WINDOW" ]; }
  wait_until "$1" find_main || fail "no main window appeared: $(cat "$PROGRAM_ERR")"
  wait_until 10 focused_on "$WINDOW" || fail "the main window did not get the focus"
  [ -z "$(box_window)" ] || fail "an unexpected error box is open"
}

# close_program: Escape outside the text closes the window; the program ends
# with 0 within the time.
close_program() {
  xdotool key Escape
  wait_exit "${1:-30}" "$PROGRAM_PID" || fail "the program is still running after Escape"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
}

# Whether the clipboard is served by a Qt program (ours), not by xclip: Qt
# offers more targets than xclip's two.
clipboard_is_ours() {
  timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx SAVE_TARGETS
}

# Hands the clipboard to xclip, holding the bytes of FILE (or nothing).
set_clipboard() {
  timeout 10 xclip -selection clipboard -i "${1:-/dev/null}" || fail "xclip could not take the clipboard"
  wait_until 10 eval '! clipboard_is_ours' || fail "the clipboard stayed ours after xclip took it"
}

# Clicks into the class-name box (Edit1 sits at 16, 24 with 185 x 24 pixels),
# which selects nothing, so the keys that follow decide.
click_name_box() { xdotool mousemove --window "$WINDOW" 60 36 click 1; }

# copy_tab cpp|h OUT [LIMIT]: copies that tab with the keyboard, from the
# class-name box over the tabs, and writes what another program pastes to OUT.
copy_tab() {
  local tab="$1" out="$2" limit="${3:-20}" keys=(Tab)
  set_clipboard
  [ "$tab" = "$CURRENT_TAB" ] || keys+=(ctrl+Tab)
  CURRENT_TAB="$tab"
  click_name_box
  xdotool key --delay 30 "${keys[@]}" Tab Tab Return
  wait_until "$limit" clipboard_is_ours || fail "copying the .$tab tab put nothing of ours on the clipboard"
  timeout "$limit" xclip -o -selection clipboard -t UTF8_STRING >"$out" || fail "could not paste the .$tab tab"
}

# enter_name FILE OUT: pastes the bytes of FILE into the class-name box over
# its whole text, then copies the box's text back and writes it to OUT: the
# name exactly as the box holds it.
enter_name() {
  local file="$1" out="$2"
  set_clipboard "$file"
  click_name_box
  # The paste is done before the program reads the keys after it, so the
  # clipboard is ours again only once the box's text was copied.
  xdotool key --delay 30 ctrl+a ctrl+v ctrl+a ctrl+c
  # A pasted megabyte is laid out by the box and filled into both texts
  # before the copy: slow in a sanitized build on a busy machine.
  wait_until 120 clipboard_is_ours || fail "the name box did not copy its text (the window does not answer?)"
  timeout 30 xclip -o -selection clipboard -t UTF8_STRING >"$out" || fail "could not paste the name back"
}

# Both helpers name the expected bytes in hex, so that a difference shows.
same_bytes() { [ "$(file_hex "$1")" = "$(file_hex "$2")" ]; }
expect_same() {
  same_bytes "$1" "$2" && return 0
  fail "$3: got $(head -c 300 "$1" | od -An -c | head -n 6), expected $(head -c 300 "$2" | od -An -c | head -n 6) ($(wc -c <"$1") vs $(wc -c <"$2") bytes)"
}
