# shellcheck shell=bash
# shellcheck disable=SC2317  # the checks below run through wait_until
# Sourced after qt/e2e/x11_session.sh by the tests that drive the Windows
# program: Wine in a prefix of the build's own, on the test's own display,
# and a probe that reads what another Windows program would see.
#
# Expects PROGRAM (tcollection.exe), PROBE (the probe .exe) and WINEPREFIX.

need_tool wine wine
export WINEDEBUG=-all
# No Mono or Gecko: nothing here uses them, and asking would open a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE_LOG="$X11_SESSION_DIR/wine.log"

wine_session_cleanup() {
  local status=$?
  set +e
  # Everything Wine started for this prefix goes with its server.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  restore_status() { return "$1"; }
  restore_status "$status"
  x11_session_cleanup
}
trap wine_session_cleanup EXIT

# start_wine: makes the prefix once, then keeps one Wine process alive for
# the whole test: Wine holds a copy after the program's exit only while some
# process of the prefix runs, and its desktop need not start again each time.
start_wine() {
  mkdir -p "$WINEPREFIX"
  wineboot -i >>"$WINE_LOG" 2>&1 || fail "wineboot could not make $WINEPREFIX: $(tail -n 3 "$WINE_LOG")"
  wine "$PROBE" hold >>"$WINE_LOG" 2>&1 &
  own_pid $!
}

probe() { wine "$PROBE" "$@" 2>>"$WINE_LOG"; }

# field NAME: the value of NAME= in the probe's description of the window.
form_field() { probe form | sed -n "s/^$1=//p"; }

# launch DIR [ENV...]: starts the program in DIR; sets PROGRAM_PID.
launch() {
  local dir="$1"
  shift
  (cd "$dir" && exec env "$@" wine "$PROGRAM") >>"$WINE_LOG" 2>&1 &
  PROGRAM_PID=$!
  own_pid "$PROGRAM_PID"
}

# Output is read whole before it is searched: grep -q would leave early, and
# the probe's broken pipe fail the pipeline.
probe_says() {
  local out
  out="$(probe "$1" 2>/dev/null)" || return 1
  grep -qx "$2" <<<"$out"
}
window_up() { probe_says form 'visible=1'; }
window_has_focus() { probe_says form 'active=form'; }
window_gone() { ! probe form >/dev/null 2>&1; }
box_up() { probe box >/dev/null 2>&1; }

# expect_window: the main window is up and active.
expect_window() {
  wait_until 60 window_up || fail "no main window appeared: $(tail -n 5 "$WINE_LOG")"
  wait_until 20 window_has_focus || fail "the main window did not become active"
  # xdotool sends to the window with the X focus, which follows a moment later.
  wait_until 20 x_focus_is "$FORM_CAPTION" || fail "the X focus did not reach the window"
}
x_focus_is() {
  local name
  name="$(xdotool getwindowfocus getwindowname 2>/dev/null)" || return 1
  [ "$name" = "$1" ]
}
FORM_CAPTION="Утилита для создание TCollection"

# expect_field NAME VALUE: waits until the probe shows NAME=VALUE.
expect_field() {
  field_is() { [ "$(form_field "$1")" = "$2" ]; }
  wait_until 20 field_is "$1" "$2" || fail "$1 is \"$(form_field "$1")\", expected \"$2\""
}

# keys KEY...: presses the keys one after the other into the focused window.
keys() { xdotool key --delay 40 "$@"; }

# type_name TEXT: types TEXT over the edit box's whole text. xdotool types a
# character missing from the keyboard map by remapping a spare key, and Wine
# may take the first key after a remapping for the old one, the more so on a
# busy machine: so it types again, over the whole text and each time more
# slowly, until the box holds TEXT.
type_name() {
  local attempt delay
  for attempt in 1 2 3 4 5; do
    [ "$attempt" -gt 1 ] && echo "typing \"$1\" again (attempt $attempt)" >&2
    delay=$((60 * attempt * attempt))
    keys Home shift+End
    # xdotool reads TEXT in the locale's encoding; a machine may have none.
    LC_ALL=C.UTF-8 xdotool type --delay "$delay" "$1"
    field_is() { [ "$(form_field "$1")" = "$2" ]; }
    wait_until 5 field_is edit "$1" && return 0
  done
  fail "the edit box holds \"$(form_field edit)\", not \"$1\""
}

# expect_exit: the program ends with 0 within the time.
expect_exit() {
  wait_exit 30 "$PROGRAM_PID" || fail "the program is still running"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
}

# The UTF-16LE hex of UTF-8 text, and the hex of bytes as they are.
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n'; }
bytes_hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# shown NAME: a control's text as the probe reads it, quoted as bash would.
shown() {
  local text
  # The dot keeps the text's own last line break from $(…).
  text="$(printf '%b' "$(probe text "$1" | sed 's/../\\x&/g')" | iconv -f UTF-16LE -t UTF-8; echo .)"
  printf '%q' "${text%.}"
}

# expect_memos CPP H WHAT: both memos show these texts. The two are filled in
# one regeneration, but each probe is a Wine process of its own, so both are
# asked again until they agree or the time is up.
expect_memos() {
  memos_are() {
    [ "$(probe text Memo1)" = "$(utf16_hex "$1")" ] && [ "$(probe text Memo2)" = "$(utf16_hex "$2")" ]
  }
  wait_until 20 memos_are "$1" "$2" ||
    fail "the memos do not show $3: Edit1 $(shown Edit1), Memo1 $(shown Memo1), Memo2 $(shown Memo2); $(tail -n 3 "$WINE_LOG")"
}

# expect_clipboard TEXT-HEX UNICODE-HEX WHAT: what a Windows program pastes.
expect_clipboard() {
  local got want
  want="$(printf 'CF_TEXT %s\nCF_UNICODETEXT %s' "$1" "$2")"
  clipboard_is() { got="$(probe clipboard)"; [ "$got" = "$want" ]; }
  wait_until 20 clipboard_is || fail "$3: the clipboard holds
$got
expected
$want"
}
