# Sourced by the tests that need a real X server: a private Xvfb display,
# helpers to wait on it, and cleanup of what the test started.
#
# A test that lacks a tool exits with 77, which CTest reports as skipped.

X11_SESSION_DIR="$(mktemp -d "${TMPDIR:-/tmp}/tcollection-x11.XXXXXX")"
X11_SESSION_PIDS=()

x11_session_cleanup() {
  local pid
  for pid in "${X11_SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${X11_SESSION_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$X11_SESSION_DIR"
}
trap x11_session_cleanup EXIT

skip() {
  echo "SKIP: $*"
  exit 77
}

# need_tool COMMAND PACKAGE
need_tool() {
  command -v "$1" >/dev/null || skip "$1 not found (Debian package $2)"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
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
wait_exit() {
  wait_until "$1" eval "! kill -0 $2 2>/dev/null" || return 1
  EXIT_STATUS=0
  wait "$2" || EXIT_STATUS=$?
}

# Starts Xvfb on a display number it picks itself, and exports DISPLAY.
start_xvfb() {
  need_tool Xvfb xvfb
  local displayfd="$X11_SESSION_DIR/displayfd"
  : >"$displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$displayfd" 2>"$X11_SESSION_DIR/xvfb.log" &
  own_pid $!
  wait_until 10 grep -q . "$displayfd" || fail "Xvfb did not start: $(tail -n 3 "$X11_SESSION_DIR/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$displayfd")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  mkdir -m 700 "$X11_SESSION_DIR/runtime"
  export XDG_RUNTIME_DIR="$X11_SESSION_DIR/runtime"
}

# The processes of NAME (as /proc/PID/comm spells it, at most 15 characters)
# that are on our display.
pids_on_display() {
  local comm="$1" dir pid
  for dir in /proc/[0-9]*; do
    pid="${dir#/proc/}"
    [ "$(cat "$dir/comm" 2>/dev/null)" = "$comm" ] || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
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
