#!/usr/bin/env bash
# The Windows program's command line under Wine: --help, /? and --version are
# answered on the stream the program was given, or in a box when it has none
# (as when Explorer starts it), and never with the window; -C FOLDER, as
# Explorer's folder action passes it, reads that folder's templates.
# Usage: command_line_test.sh PROGRAM PROBE LAUNCHER WINEPREFIX X11-SESSION VERSION
# (LAUNCHER: explorer_launch.exe)
# shellcheck disable=SC2317  # checks run later, by wait_until
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: command_line_test.sh PROGRAM PROBE LAUNCHER WINEPREFIX X11-SESSION VERSION" >&2; exit 2; }
PROGRAM="$1"
PROBE="$2"
LAUNCHER="$3"
export WINEPREFIX="$4"
# shellcheck source=../../qt/e2e/x11_session.sh
source "$5"
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"
need_tool xdotool xdotool
need_tool winepath wine

# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
start_openbox
start_wine
work="$X11_SESSION_DIR/work"
mkdir -p "$work"
version="$6"

# run ARG...: the program in $work with stdout and stderr to files, waited
# for; sets EXIT_STATUS. A program that opened its window would not end.
run() {
  (cd "$work" && exec wine "$PROGRAM" "$@") >"$work/out" 2>"$work/err" </dev/null &
  local pid=$!
  own_pid "$pid"
  wait_exit 60 "$pid" || fail "$* did not end: the window opened? $(probe windows 2>&1)"
}

# --- Answered on the streams it was given ----------------------------------

for help in --help -h /?; do
  run "$help"
  [ "$EXIT_STATUS" -eq 0 ] || fail "$help exits $EXIT_STATUS"
  [ "$(head -n 1 "$work/out")" = "Usage: tcollection.exe [-C FOLDER]" ] ||
    fail "$help printed: $(cat "$work/out")"
  grep -qF -- '-C FOLDER' "$work/out" || fail "$help does not name -C FOLDER"
  [ ! -s "$work/err" ] || fail "$help wrote to standard error: $(cat "$work/err")"
done

run --version
[ "$EXIT_STATUS" -eq 0 ] || fail "--version exits $EXIT_STATUS"
[ "$(head -n 1 "$work/out")" = "tcollection $version" ] || fail "--version printed: $(cat "$work/out")"

# Into a full disk: said, and failed.
(cd "$work" && exec wine "$PROGRAM" --version) >/dev/full 2>"$work/err" </dev/null &
pid=$!
own_pid "$pid"
wait_exit 60 "$pid" || fail "--version into a full disk did not end"
[ "$EXIT_STATUS" -eq 1 ] || fail "--version into a full disk exits $EXIT_STATUS, not 1"
grep -q '^tcollection: write error: .' "$work/err" || fail "--version into a full disk said: $(cat "$work/err")"

run --bogus
[ "$EXIT_STATUS" -eq 2 ] || fail "--bogus exits $EXIT_STATUS, not 2"
[ "$(cat "$work/err")" = "tcollection: unknown option '--bogus'
Usage: tcollection.exe [-C FOLDER]" ] || fail "--bogus said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "--bogus wrote to standard output"

# --- Without streams, as from Explorer: a box, then the end -----------------

# start_bare ARGUMENTS: the program with no standard streams and no console,
# ARGUMENTS as Explorer would write them; sets PROGRAM_PID (the launcher's,
# which ends with the program's status).
start_bare() {
  (cd "$work" && exec wine "$LAUNCHER" run "\"$(winepath -w "$PROGRAM")\" $1") >>"$WINE_LOG" 2>&1 &
  PROGRAM_PID=$!
  own_pid "$PROGRAM_PID"
}
box_field() { probe box | sed -n "s/^$1=//p"; }
# What became of a program started bare that shows nothing.
started_how() {
  if kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "still running; windows: $(probe windows 2>&1); $(tail -n 5 "$WINE_LOG")"
  else
    wait "$PROGRAM_PID" && echo "ended with 0" || echo "ended with $?; $(tail -n 5 "$WINE_LOG")"
  fi
}

start_bare /?
wait_until 60 box_up || fail "no box for /? without a console: $(started_how)"
[ "$(box_field title)" = TCollection ] || fail "the box is not captioned TCollection: $(probe box)"
[ "$(box_field text)" = "Usage: tcollection.exe [-C FOLDER]" ] || fail "the box reads: $(probe box)"
window_up && fail "the main window opened for /?"
wait_until 20 x_focus_is TCollection || fail "the X focus did not reach the box"
keys Return
wait_exit 30 "$PROGRAM_PID" || fail "the program did not end after the box"
[ "$EXIT_STATUS" -eq 0 ] || fail "/? exits $EXIT_STATUS"

missing="$(winepath -w "$work/no such folder")"
start_bare "-C \"$missing\""
wait_until 60 box_up || fail "no box for a folder that is not there: $(started_how)"
case "$(box_field text)" in
  "Cannot open folder $missing: "*.) ;;
  *) fail "the box for a missing folder reads: $(probe box)" ;;
esac
window_up && fail "the main window opened on a missing folder"
wait_until 20 x_focus_is TCollection || fail "the X focus did not reach the box"
keys Return
wait_exit 30 "$PROGRAM_PID" || fail "the program did not end after the box"
[ "$EXIT_STATUS" -eq 1 ] || fail "a missing folder exits $EXIT_STATUS, not 1"

# --- -C FOLDER: spaces, a % and the folder action's trailing \. -------------

folder="$work/My templates 100%"
mkdir -p "$folder"
printf 'cpp [item_class]\r\n' >"$folder/CPP.txt"
printf 'h [item_class]\r\n' >"$folder/H.txt"
# Started elsewhere, as Explorer starts it: $work holds no templates.
start_bare "-C \"$(winepath -w "$folder")\\.\""
expect_window
box_up && fail "a box is open: $(probe box)"
[ "$(probe text Memo1)" = "$(utf16_hex $'cpp TMyItem\r\n')" ] || fail "Memo1 is not the folder's CPP.txt"
[ "$(probe text Memo2)" = "$(utf16_hex $'h TMyItem\r\n')" ] || fail "Memo2 is not the folder's H.txt"
keys Escape
wait_exit 30 "$PROGRAM_PID" || fail "the program is still running after Escape"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "command line test passed"
