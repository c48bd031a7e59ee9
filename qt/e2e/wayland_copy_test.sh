#!/usr/bin/env bash
# The copy outlives the window on a Wayland desktop (headless sway with
# XWayland), natively and through XWayland: type a name, copy 5 MB that
# start with a byte-order mark, with CR LF and Cyrillic, close, and paste
# from a Wayland reader (wl-paste) and an X11 one (xclip), byte for byte.
# Usage: wayland_copy_test.sh TCOLLECTION KEEPER X11_SESSION_SH WAYLAND_SESSION_SH
# shellcheck disable=SC2317  # checks run through wait_until
set -uo pipefail
# shellcheck source=x11_session.sh
source "$3"
# shellcheck source=wayland_session.sh
source "$4"

need_tool wl-paste wl-clipboard
need_tool wl-copy wl-clipboard
need_tool xclip xclip
need_tool xev x11-utils
need_tool qtpaths6 qt6-base-dev-tools
[ -e "$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)/platforms/libqwayland-generic.so" ] ||
  fail "Qt's Wayland platform not found: install the Debian package qt6-wayland"

bin="$(user_copy "$1" "$2")"
program="$bin/$(basename "$1")"
start_sway
start_keyboard

# Our wl-copy names the window's compositor by its socket's full path.
wl_keepers() {
  local dir
  for dir in /proc/[0-9]*; do
    [ "$(cat "$dir/comm" 2>/dev/null)" = wl-copy ] || continue
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qx "WAYLAND_DISPLAY=$WL_SOCKET_PATH" &&
      echo "${dir#/proc/}"
  done
  return 0
}
x11_keepers() { pids_on_display tcollection-kee; }
no_keepers() { [ -z "$(wl_keepers)$(x11_keepers)" ]; }
wayland_session_cleanup() {
  local status=$? pid
  for pid in $(wl_keepers); do kill "$pid" 2>/dev/null || true; done
  (exit "$status")
  x11_session_cleanup
}
trap wayland_session_cleanup EXIT

templates="$WL_USER_DIR/templates"
mkdir -m 755 "$templates"
line='// Строка [item_class]: текст, который должен дойти целиком'
{ printf '\xef\xbb\xbf'; yes "$line" | head -n 62500 | sed 's/$/\r/'; } >"$templates/CPP.txt"
printf 'class [item_class];\r\n' >"$templates/H.txt"
chmod 644 "$templates"/*
expected="$X11_SESSION_DIR/expected"
{ printf '\xef\xbb\xbf'; yes "${line/\[item_class\]/TFooItem}" | head -n 62500 | sed 's/$/\r/'; } >"$expected"
[ "$(stat -c %s "$expected")" -ge 5000000 ] || fail "the text is under 5 MB"

# pasted_is TYPE: whether wl-paste reads the expected text as TYPE (what it
# read is kept in $X11_SESSION_DIR/wl-paste).
pasted_is() {
  as_user wl-paste -n -t "$1" >"$X11_SESSION_DIR/wl-paste" 2>&1
  cmp -s "$X11_SESSION_DIR/wl-paste" "$expected"
}
pasted_size() { stat -c %s "$X11_SESSION_DIR/wl-paste"; }

# Whether the window's copy is the expected text, read as UTF-8 text by the
# name a reader asks for first, where it is offered.
window_copy_is() {
  if as_user wl-paste --list-types 2>/dev/null | grep -qx 'text/plain;charset=utf-8'; then
    pasted_is 'text/plain;charset=utf-8'
  else
    pasted_is text/plain
  fi
}

# run_case NAME QT_QPA_PLATFORM SHELL KEEPERS: the window on the platform
# (empty: our own choice), shown by sway as SHELL (xdg_shell or xwayland),
# copies the .cpp tab and closes; then the copy must be held by KEEPERS
# (wl_keepers or x11_keepers) and read back exactly by both kinds of reader.
run_case() {
  local name="$1" platform="$2" shell="$3" keepers="$4"
  echo "== $name"
  (cd "$templates" && user_command ${platform:+QT_QPA_PLATFORM="$platform"} "$program" &&
    exec "${WL_COMMAND[@]}") 2>"$X11_SESSION_DIR/$name.err" &
  local pid=$!
  own_pid "$pid"
  wait_until 30 focus "[pid=$pid shell=$shell]" ||
    fail "$name: no $shell window appeared: $(cat "$X11_SESSION_DIR/$name.err")"

  # The name box has the focus with its text selected, so typing replaces it;
  # Tab walks the tabs and the text to the copy button.
  as_user wtype TFooItem -k Tab -k Tab -k Tab -k Return
  wait_until 30 window_copy_is || fail "$name: the window's copy is not the expected text"
  as_user wl-paste --list-types | sort >"$X11_SESSION_DIR/$name.types-before"

  as_user wtype -k Escape
  wait_exit 60 "$pid" || fail "$name: the program is still running after Escape"
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: exit status $EXIT_STATUS: $(cat "$X11_SESSION_DIR/$name.err")"
  # Nothing to say: the platform was there and the copy was kept.
  [ ! -s "$X11_SESSION_DIR/$name.err" ] || fail "$name: said: $(cat "$X11_SESSION_DIR/$name.err")"
  [ "$($keepers | wc -l)" -eq 1 ] || fail "$name: expected one of $keepers, found: $($keepers)"

  # Every name of text that is offered now, the window's among them.
  as_user wl-paste --list-types | sort >"$X11_SESSION_DIR/$name.types-after"
  local type
  while read -r type; do
    case "$type" in text/plain* | UTF8_STRING) ;; *) continue ;; esac
    pasted_is "$type" ||
      fail "$name: $type pasted after exit is $(pasted_size) other bytes: $(head -c 300 "$X11_SESSION_DIR/wl-paste")"
  done <"$X11_SESSION_DIR/$name.types-after"
  comm -23 "$X11_SESSION_DIR/$name.types-before" "$X11_SESSION_DIR/$name.types-after" |
    grep . && fail "$name: types the window offered are no longer offered"

  # sway lets X11 clients read the clipboard only while one of theirs has the
  # focus, as when a user pastes into one.
  user_command xev
  "${WL_COMMAND[@]}" >/dev/null &
  local reader=$!
  own_pid "$reader"
  wait_until 30 focus '[shell=xwayland]' || fail "$name: no X11 window to paste into"
  local pasted="$X11_SESSION_DIR/$name.xclip"
  as_user timeout 30 xclip -o -selection clipboard -t UTF8_STRING >"$pasted" ||
    fail "$name: xclip pasted nothing"
  cmp "$pasted" "$expected" || fail "$name: xclip pasted $(stat -c %s "$pasted") other bytes"
  kill "$reader"

  # Another copy ends the keeper.
  user_command wl-copy --foreground another
  "${WL_COMMAND[@]}" &
  local another=$!
  own_pid "$another"
  wait_until 30 no_keepers || fail "$name: the keeper stayed after another program copied"
  kill "$another"
}

# Natively with no wl-copy to be found: nothing keeps the copy, and one line
# says so.
no_keeper_case() {
  echo "== no-wl-copy"
  (cd "$templates" && user_command QT_QPA_PLATFORM=wayland PATH=/nonexistent "$program" &&
    exec "${WL_COMMAND[@]}") 2>"$X11_SESSION_DIR/no-wl-copy.err" &
  local pid=$!
  own_pid "$pid"
  wait_until 30 focus "[pid=$pid shell=xdg_shell]" || fail "no-wl-copy: no window appeared"
  as_user wtype TFooItem -k Tab -k Tab -k Tab -k Return
  wait_until 30 window_copy_is || fail "no-wl-copy: the window's copy is not the expected text"
  as_user wtype -k Escape
  wait_exit 60 "$pid" || fail "no-wl-copy: the program is still running after Escape"
  [ "$EXIT_STATUS" -eq 0 ] || fail "no-wl-copy: exit status $EXIT_STATUS"
  local said
  said="$(cat "$X11_SESSION_DIR/no-wl-copy.err")"
  if [ "$(wc -l <"$X11_SESSION_DIR/no-wl-copy.err")" -ne 1 ] ||
    [[ "$said" != *"will not stay on the clipboard after exit: wl-copy not found"* ]]; then
    fail "no-wl-copy: expected one line on standard error, got: $said"
  fi
  no_keepers || fail "no-wl-copy: a keeper was started: $(wl_keepers) $(x11_keepers)"
}

# -display names an X display: the window runs there, not on Wayland, where
# the option would be refused as unknown.
display_option_case() {
  echo "== display-option"
  (cd "$templates" && user_command "$program" -display "$DISPLAY" &&
    exec "${WL_COMMAND[@]}") 2>"$X11_SESSION_DIR/display-option.err" &
  local pid=$!
  own_pid "$pid"
  wait_until 30 focus "[pid=$pid shell=xwayland]" ||
    fail "display-option: no X11 window appeared: $(cat "$X11_SESSION_DIR/display-option.err")"
  as_user wtype -k Escape
  wait_exit 60 "$pid" || fail "display-option: the program is still running after Escape"
  [ "$EXIT_STATUS" -eq 0 ] || fail "display-option: exit status $EXIT_STATUS"
}

run_case native wayland xdg_shell wl_keepers
# sway has data-control and wl-copy is there: natively, with no word on start.
run_case chosen "" xdg_shell wl_keepers
no_keeper_case
display_option_case
run_case xwayland xcb xwayland x11_keepers

echo "PASS"
