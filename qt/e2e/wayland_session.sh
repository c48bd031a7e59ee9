# shellcheck shell=bash
# shellcheck disable=SC2317  # checks run through wait_until
# Sourced after x11_session.sh by the tests that need a Wayland desktop: a
# private headless sway with XWayland, a user to run it as, and a keyboard.
#
# sway refuses to run as root, so as root everything on the desktop runs as
# nobody, with a home and a runtime folder of its own, and from copies of
# our programs (a checkout in /root is closed to other users).

WL_USER_DIR="$X11_SESSION_DIR/wayland-user"
WL_RUNTIME_DIR="$WL_USER_DIR/runtime"
WL_AS_USER=()

# user_command COMMAND...: sets WL_COMMAND to COMMAND run on the desktop, as
# its user, with an environment of the desktop's alone (not the caller's
# display); NAME=VALUE words before COMMAND add to it.
user_command() {
  WL_COMMAND=("${WL_AS_USER[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL_USER_DIR/home"
              XDG_RUNTIME_DIR="$WL_RUNTIME_DIR" LANG=C.UTF-8 LC_ALL=C.UTF-8)
  local name
  for name in WAYLAND_DISPLAY DISPLAY SWAYSOCK ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!name:-}" ] && WL_COMMAND+=("$name=${!name}")
  done
  WL_COMMAND+=("$@")
}

# as_user COMMAND...: runs it so.
as_user() {
  user_command "$@"
  "${WL_COMMAND[@]}"
}

# user_copy FILE...: copies of FILEs the desktop's user may run, in one
# folder; prints that folder.
user_copy() {
  local bin="$WL_USER_DIR/bin"
  mkdir -p "$bin"
  chmod 711 "$WL_USER_DIR"
  chmod 755 "$bin"
  cp "$@" "$bin/"
  chmod -R a+rX "$bin"
  echo "$bin"
}

# start_sway: starts sway on the headless backend with XWayland started at
# once, and exports WAYLAND_DISPLAY, DISPLAY (its XWayland) and SWAYSOCK.
start_sway() {
  need_tool sway sway
  need_tool Xwayland xwayland
  mkdir -p "$WL_USER_DIR"
  chmod 711 "$WL_USER_DIR"
  mkdir -m 700 "$WL_USER_DIR/home" "$WL_RUNTIME_DIR"
  if [ "$(id -u)" -eq 0 ]; then
    need_tool setpriv util-linux
    chown 65534:65534 "$WL_USER_DIR/home" "$WL_RUNTIME_DIR"
    chmod 711 "$X11_SESSION_DIR"
    WL_AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  local config="$WL_USER_DIR/sway.config" display_file="$WL_USER_DIR/home/display"
  printf '%s\n' 'xwayland force' "exec sh -c 'echo \"\$DISPLAY\" >$display_file'" >"$config"
  chmod 644 "$config"
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
  # Started directly, not through a function, so that $! is sway itself.
  user_command WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$config"
  "${WL_COMMAND[@]}" >"$X11_SESSION_DIR/sway.log" 2>&1 &
  own_pid $!
  wayland_socket() {
    local socket
    for socket in "$WL_RUNTIME_DIR"/wayland-*; do
      [ -S "$socket" ] && WAYLAND_DISPLAY="$(basename "$socket")" && return 0
    done
    return 1
  }
  wait_until 30 wayland_socket || fail "sway did not start: $(tail -n 5 "$X11_SESSION_DIR/sway.log")"
  wait_until 30 grep -qs : "$display_file" ||
    fail "sway's XWayland did not start: $(tail -n 5 "$X11_SESSION_DIR/sway.log")"
  DISPLAY="$(cat "$display_file")"
  SWAYSOCK="$(echo "$WL_RUNTIME_DIR"/sway-ipc.*.sock)"
  export WAYLAND_DISPLAY DISPLAY SWAYSOCK
  # shellcheck disable=SC2034  # read by the tests
  WL_SOCKET_PATH="$WL_RUNTIME_DIR/$WAYLAND_DISPLAY"
}

# A keyboard for the whole session: with no input device the seat has none,
# and a client binds a keyboard only when the seat has one. wtype's own
# keyboard lasts only while it types, so this one stays, idle, throughout.
start_keyboard() {
  need_tool wtype wtype
  user_command wtype -s 2000000000
  "${WL_COMMAND[@]}" &
  own_pid $!
  has_keyboard() { as_user swaymsg -t get_inputs 2>/dev/null | grep -q '"type": "keyboard"'; }
  wait_until 20 has_keyboard || fail "sway shows no keyboard from wtype"
}

# focus CRITERIA: focuses the window sway's CRITERIA match; false when none does.
focus() {
  as_user swaymsg "$1 focus" >/dev/null 2>&1
}
