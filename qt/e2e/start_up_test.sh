#!/usr/bin/env bash
# shellcheck disable=SC2317,SC2119  # checks run through wait_until; start_xvfb takes no options here
# How the real program starts and ends, outside the window's own rules: its
# options with and without a display, no display at all, Qt's own options,
# how the window names its desktop entry, -C FOLDER, the desktop entry and
# the file managers' folder actions, and every way its windows can go away.
# Usage: start_up_test.sh GROUP TCOLLECTION VERSION DESKTOP_ENTRY X11_SESSION_SH
#   GROUP: options | lifetime
set -uo pipefail
group="$1"
PROGRAM="$(realpath "$2")"
version="$3"
desktop_entry="$4"
# shellcheck source=x11_session.sh
source "$5"
# shellcheck source=program_driver.sh
source "$(dirname "$5")/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Qt warns on standard error without one; every case here reads that stream.
mkdir -m 700 "$X11_SESSION_DIR/own-runtime"
export XDG_RUNTIME_DIR="$X11_SESSION_DIR/own-runtime"

usage='Usage: tcollection [-C FOLDER] [QT-OPTION...]'

# run_program OUT ERR ARG...: runs the program to its end (at most 30
# seconds) in an empty folder; sets STATUS.
run_program() {
  local out="$1" err="$2"
  shift 2
  mkdir -p "$X11_SESSION_DIR/empty"
  STATUS=0
  (cd "$X11_SESSION_DIR/empty" && exec timeout 30 "$PROGRAM" "$@") >"$out" 2>"$err" || STATUS=$?
  [ "$STATUS" -ne 124 ] || fail "tcollection $* did not end within 30 seconds"
}

# expect_run STATUS STDOUT STDERR ARG...: the program's exit status, and its
# standard output and error, each given as a whole text ("" for nothing) or
# as "first:LINE", the first line alone.
expect_run() {
  local want_status="$1" want_out="$2" want_err="$3" out="$X11_SESSION_DIR/out" err="$X11_SESSION_DIR/err"
  shift 3
  run_program "$out" "$err" "$@"
  local what="tcollection $* (DISPLAY=${DISPLAY:-unset})"
  [ "$STATUS" -eq "$want_status" ] || fail "$what: exit status $STATUS, not $want_status; it said: $(cat "$err")"
  expect_text "$out" "$want_out" "$what: standard output"
  expect_text "$err" "$want_err" "$what: standard error"
}
expect_text() {
  local file="$1" want="$2" got
  case "$want" in
    first:*) got="$(head -n 1 "$file")"; want="${want#first:}" ;;
    *) got="$(cat "$file")" ;;
  esac
  [ "$got" = "$want" ] || fail "$3 is \"$got\", not \"$want\""
}

# expect_property NAME LINE: xprop's line for the main window's property.
expect_property() {
  local got
  got="$(xprop -id "$WINDOW" "$1")"
  [ "$got" = "$2" ] || fail "the main window's $1 is '$got', not '$2'"
}

# A display nothing listens on.
dead_display() {
  local n
  for n in $(seq 4321 4400); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
  fail "no free display number for a dead display"
}

help_and_version() {
  expect_run 0 "first:$usage" "" --help
  expect_run 0 "first:$usage" "" -h
  expect_run 0 "first:tcollection $version" "" --version
  grep -q '^MIT License' "$X11_SESSION_DIR/out" || fail "--version does not name the licence: $(cat "$X11_SESSION_DIR/out")"
  # Into a full disk: the write error is said, and fails.
  local option
  for option in --help --version; do
    STATUS=0
    "$PROGRAM" "$option" >/dev/full 2>"$X11_SESSION_DIR/err" || STATUS=$?
    [ "$STATUS" -eq 1 ] || fail "tcollection $option >/dev/full: exit status $STATUS, not 1"
    expect_text "$X11_SESSION_DIR/err" "tcollection: write error: No space left on device" "tcollection $option >/dev/full: standard error"
  done
}

# Wrong arguments are refused before any display is looked for.
wrong_arguments() {
  expect_run 2 "" "tcollection: unknown option '--bogus'"$'\n'"$usage" --bogus
  expect_run 2 "" "tcollection: unknown option '-x'"$'\n'"$usage" -C . -x
  expect_run 2 "" "tcollection: unexpected argument 'CPP.txt' (the templates come from the current folder, or from -C FOLDER)"$'\n'"$usage" CPP.txt
  expect_run 2 "" "tcollection: option '-C' needs a folder"$'\n'"$usage" -C
  expect_run 2 "" "tcollection: option '-C' given twice ('a', then 'b')"$'\n'"$usage" -C a -C b
  expect_run 2 "" "tcollection: option '-display' needs a value"$'\n'"$usage" -display
}

group_options() {
  echo "== no display at all"
  (
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    help_and_version
    wrong_arguments
    expect_run 1 "" "tcollection: no display to show the window on: DISPLAY is not set"
  ) || exit 1

  echo "== a display nothing listens on"
  # shellcheck disable=SC2030  # this display is for these cases alone
  (
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    DISPLAY="$(dead_display)"
    export DISPLAY
    help_and_version
    wrong_arguments
    expect_run 1 "" "tcollection: cannot show the window: could not connect to display $DISPLAY"
    expect_run 1 "" "tcollection: cannot show the window: Could not find the Qt platform plugin \"nosuch\" in \"\"" -platform nosuch
  ) || exit 1

  start_xvfb
  start_openbox
  echo "== a display"
  help_and_version
  wrong_arguments
  [ -z "$(program_windows)" ] || fail "--help, --version or a wrong argument opened a window"
  # Qt leaves an X11 option it takes only on X11, refused once Qt has started.
  expect_run 2 "" "tcollection: unknown option '-geometry'"$'\n'"$usage" -platform offscreen -geometry 10x10

  echo "== the window names its desktop entry; no word from Qt without XDG_RUNTIME_DIR"
  need_tool xprop x11-utils
  local dir="$X11_SESSION_DIR/templates"
  mkdir "$dir"
  printf '// [item_class]\r\n' >"$dir/CPP.txt"
  printf 'class [item_class];\r\n' >"$dir/H.txt"
  launch "$dir" env -u XDG_RUNTIME_DIR
  expect_window 20
  local class
  class="$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")"
  [ -n "$class" ] || fail "the desktop entry has no StartupWMClass"
  expect_property WM_CLASS "WM_CLASS(STRING) = \"tcollection\", \"$class\""
  expect_property _NET_WM_ICON_NAME '_NET_WM_ICON_NAME(UTF8_STRING) = "TCollection"'
  # The icon itself, at each of its sizes, for a dock that draws the window's.
  local size icons
  icons="$(xprop -id "$WINDOW" -notype _NET_WM_ICON)"
  for size in 16 32 48; do
    grep -qF "Icon ($size x $size):" <<<"$icons" || fail "the main window's _NET_WM_ICON has no ${size}x$size image"
  done
  close_program 30
  [ ! -s "$PROGRAM_ERR" ] || fail "the program said something on a plain start: $(cat "$PROGRAM_ERR")"

  echo "== Qt's own options: -display names the display, DISPLAY unset"
  # shellcheck disable=SC2031  # Xvfb's, not the dead one
  local display="$DISPLAY"
  PROGRAM_ARGS=(-display "$display")
  launch "$dir" env -u DISPLAY
  expect_window 20
  close_program 30
}

group_lifetime() {
  start_xvfb
  start_openbox
  local dir="$X11_SESSION_DIR/templates" elsewhere="$X11_SESSION_DIR/elsewhere"
  mkdir "$dir" "$elsewhere"
  printf '// [item_class]\r\n' >"$dir/CPP.txt"
  printf 'class [item_class];\r\n' >"$dir/H.txt"
  printf '// TMyItem\r\n' >"$X11_SESSION_DIR/expected-cpp"

  echo "== closed by the window manager (Alt+F4)"
  launch "$dir"
  expect_window 20
  # A press that reaches the display before openbox has grabbed the key is
  # lost, so it is pressed again; the window never takes Alt+F4 itself.
  local presses=0
  until xdotool key alt+F4 && wait_exit 10 "$PROGRAM_PID"; do
    [ $((++presses)) -lt 3 ] || fail "the program is still running after the window manager closed its window"
  done
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4: $(cat "$PROGRAM_ERR")"

  echo "== its window destroyed by another program"
  launch "$dir"
  expect_window 20
  xdotool windowclose "$WINDOW"
  wait_exit 30 "$PROGRAM_PID" || fail "the program is still running after its window was destroyed"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after its window was destroyed: $(cat "$PROGRAM_ERR")"
  [ ! -s "$PROGRAM_ERR" ] || fail "the program complained after its window was destroyed: $(cat "$PROGRAM_ERR")"

  echo "== an error box destroyed by another program: on as after OK"
  local missing
  mkdir "$X11_SESSION_DIR/only-cpp"
  cp "$dir/CPP.txt" "$X11_SESSION_DIR/only-cpp/"
  for missing in "$X11_SESSION_DIR/empty:CPP.txt" "$X11_SESSION_DIR/only-cpp:H.txt"; do
    mkdir -p "${missing%%:*}"
    launch "${missing%%:*}"
    local box=""
    find_box() { box="$(box_window | head -n 1)"; [ -n "$box" ]; }
    wait_until 20 find_box || fail "no box for a missing ${missing#*:}: $(cat "$PROGRAM_ERR")"
    xdotool windowclose "$box"
    expect_window 20
    close_program 30
  done

  echo "== -C FOLDER reads the templates from there"
  PROGRAM_ARGS=(-C "$dir")
  launch "$elsewhere"
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/expected-cpp" ".cpp tab of the -C folder"
  close_program 30

  echo "== the desktop entry started with no folder, as a dock does: the home folder"
  need_tool gio libglib2.0-bin
  gone() { [ -z "$(pids_on_display tcollection)" ]; }
  local home="$X11_SESSION_DIR/home"
  mkdir "$home"
  cp "$dir/CPP.txt" "$dir/H.txt" "$home/"
  PROGRAM_ERR="$X11_SESSION_DIR/gio.err"
  # A desktop starts its launchers in the home folder.
  (cd "$home" && HOME="$home" PATH="$(dirname "$PROGRAM"):$PATH" exec gio launch "$desktop_entry") 2>"$PROGRAM_ERR" ||
    fail "gio could not launch the desktop entry: $(cat "$PROGRAM_ERR")"
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/expected-cpp" ".cpp tab of the home folder, through the desktop entry"
  xdotool key Escape
  wait_until 30 gone || fail "the program started through the desktop entry is still running after Escape"
  # A home without templates: the box naming the file, then the window.
  rm "$home/CPP.txt" "$home/H.txt"
  (cd "$home" && HOME="$home" PATH="$(dirname "$PROGRAM"):$PATH" exec gio launch "$desktop_entry") 2>"$PROGRAM_ERR" ||
    fail "gio could not launch the desktop entry: $(cat "$PROGRAM_ERR")"
  expect_box 20
  expect_window 20
  xdotool key Escape
  wait_until 30 gone || fail "the program started through the desktop entry is still running after Escape"

  echo "== the file managers' folder actions open the folder they are given"
  local action words
  for action in folder-action.desktop folder-service-menu.desktop; do
    action="$(dirname "$desktop_entry")/$action"
    # PCManFM-Qt and Dolphin put the one chosen folder where %f stands, as one
    # word.
    read -ra words <<<"$(sed -n 's/^Exec=//p' "$action" | sed 's/%f//')"
    [ "${words[0]}" = tcollection ] || fail "$(basename "$action") starts ${words[0]}, not tcollection"
    PROGRAM_ERR="$X11_SESSION_DIR/action.err"
    (cd "$elsewhere" && PATH="$(dirname "$PROGRAM"):$PATH" exec "${words[@]}" "$dir") 2>"$PROGRAM_ERR" &
    own_pid $!
    expect_window 20
    copy_tab cpp "$X11_SESSION_DIR/pasted"
    expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/expected-cpp" ".cpp tab of the folder opened by $(basename "$action")"
    xdotool key Escape
    wait_until 30 gone || fail "the program started by $(basename "$action") is still running after Escape"
  done

  echo "== -C FOLDER that cannot be entered: a box, then exit 1"
  PROGRAM_ARGS=(-C "$X11_SESSION_DIR/nowhere")
  launch "$elsewhere"
  expect_box 20
  wait_exit 30 "$PROGRAM_PID" || fail "the program is still running after the folder's box"
  [ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS for a folder that cannot be entered"
  expect_text "$PROGRAM_ERR" "tcollection: Cannot open folder $X11_SESSION_DIR/nowhere: No such file or directory" "standard error"
  PROGRAM_ARGS=()

  # Last: it takes the display away.
  echo "== the X connection lost"
  launch "$dir"
  expect_window 20
  kill "${X11_SESSION_PIDS[0]}"
  wait_exit 30 "$PROGRAM_PID" || fail "the program is still running after its X server went away"
  [ "$EXIT_STATUS" -ne 0 ] || fail "exit status 0 after the X server went away"
  [ "$EXIT_STATUS" -lt 128 ] || fail "the program died of signal $((EXIT_STATUS - 128)) when the X server went away: $(cat "$PROGRAM_ERR")"
  [ "$(grep -c . "$PROGRAM_ERR")" -eq 1 ] || fail "not one line when the X server went away: $(cat "$PROGRAM_ERR")"
}

case "$group" in
  options | lifetime) "group_$group" ;;
  *) fail "unknown group $group" ;;
esac
echo "PASS"
