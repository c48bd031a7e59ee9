# shellcheck shell=bash
# Sourced by the tests that need a real X server: a private Xvfb display,
# helpers to wait on it, and cleanup of what the test started.
#
# A test that lacks a tool fails, naming the Debian package to install: a
# test left out unseen is worse than a red one.
#
# Built with sanitizers, every process a test starts, detached ones included
# (their standard error goes nowhere), reports into one folder; any report
# there fails the test, whatever it printed itself.

X11_SESSION_DIR="$(mktemp -d "${TMPDIR:-/tmp}/tcollection-x11.XXXXXX")"
X11_SESSION_PIDS=()
X11_SANITIZER_DIR="$X11_SESSION_DIR/sanitizer"
# Writable by every user, for tests that run the program as another one.
mkdir -m 1777 "$X11_SANITIZER_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$X11_SANITIZER_DIR/report"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$X11_SANITIZER_DIR/report"
# Leaks inside system libraries are listed once, for every way of running us.
# A copy sits in the session folder, because a program run as another user
# cannot read it in a checkout under /root. Reports hold findings only, so
# that any report file is one.
X11_SUPPRESSIONS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lsan.supp"
case ":${LSAN_OPTIONS:-}" in
  *:suppressions=*)
    X11_SUPPRESSIONS="${LSAN_OPTIONS##*suppressions=}"
    X11_SUPPRESSIONS="${X11_SUPPRESSIONS%%:*}"
    ;;
esac
install -m 644 "$X11_SUPPRESSIONS" "$X11_SESSION_DIR/lsan.supp"
# The last suppressions= wins.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$X11_SESSION_DIR/lsan.supp"
export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"

# Fails (after printing them) when a process of ours left sanitizer reports.
check_sanitizer_reports() {
  local reports=("$X11_SANITIZER_DIR"/report.*)
  [ -e "${reports[0]}" ] || return 0
  echo "FAIL: sanitizer reports:" >&2
  cat "${reports[@]}" >&2
  return 1
}

x11_session_cleanup() {
  local status=$? pid
  # Processes our program left on the display (the clipboard keeper) go
  # first, while the server is still there for them to leave cleanly.
  if [ -n "${DISPLAY:-}" ]; then
    for pid in $(pids_on_display tcollection-kee); do
      kill "$pid" 2>/dev/null || true
    done
  fi
  for pid in "${X11_SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${X11_SESSION_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  check_sanitizer_reports || status=1
  rm -rf "$X11_SESSION_DIR"
  exit "$status"
}
trap x11_session_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# need_tool COMMAND PACKAGE
need_tool() {
  command -v "$1" >/dev/null || fail "$1 not found: install the Debian package $2"
}

# Remembers a background process of ours for cleanup.
own_pid() {
  X11_SESSION_PIDS+=("$1")
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; false when
# the time is up.
wait_until() {
  local limit=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.05
  done
}

# wait_exit SECONDS PID: waits for a child to end and sets EXIT_STATUS; false
# when it is still running when the time is up.
# shellcheck disable=SC2034  # EXIT_STATUS is read by the tests
wait_exit() {
  wait_until "$1" eval "! kill -0 $2 2>/dev/null" || return 1
  EXIT_STATUS=0
  wait "$2" || EXIT_STATUS=$?
}

# start_xvfb [XVFB-OPTION...]: starts Xvfb on a display number it picks
# itself, and exports DISPLAY. -ac lets other users connect. No key
# repeats (-r): on a busy machine xdotool may be held up between a key's press
# and its release for longer than the repeat delay, and type a letter twice.
start_xvfb() {
  need_tool Xvfb xvfb
  local displayfd="$X11_SESSION_DIR/displayfd"
  : >"$displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r "$@" \
    3>"$displayfd" 2>"$X11_SESSION_DIR/xvfb.log" &
  own_pid $!
  wait_until 10 grep -q . "$displayfd" || fail "Xvfb did not start: $(tail -n 3 "$X11_SESSION_DIR/xvfb.log")"
  DISPLAY=":$(head -n 1 "$displayfd")"
  export DISPLAY
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # Shared by a second display, where a test starts one.
  [ -d "$X11_SESSION_DIR/runtime" ] || mkdir -m 700 "$X11_SESSION_DIR/runtime"
  export XDG_RUNTIME_DIR="$X11_SESSION_DIR/runtime"
}

# A window manager, so that windows get the focus as on a desktop.
start_openbox() {
  need_tool openbox openbox
  openbox --sm-disable >/dev/null 2>&1 &
  own_pid $!
  wait_until 10 xdotool get_num_desktops >/dev/null 2>&1 || fail "openbox did not start"
}

# The processes of NAME (as /proc/PID/comm spells it, at most 15 characters)
# that are on our display.
pids_on_display() {
  local comm="$1" dir pid
  for dir in /proc/[0-9]*; do
    pid="${dir#/proc/}"
    [ "$(cat "$dir/comm" 2>/dev/null)" = "$comm" ] || continue
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
  return 0
}

# The clipboard's text as another program pastes it, as bytes in hex.
clipboard_hex() {
  timeout 10 xclip -o -selection clipboard -t "${1:-UTF8_STRING}" | od -An -v -tx1 | tr -d ' \n'
}

file_hex() {
  od -An -v -tx1 "$1" | tr -d ' \n'
}
