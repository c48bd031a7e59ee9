#!/usr/bin/env bash
# shellcheck disable=SC2119  # start_xvfb and clipboard_hex take no options here
# Every program started with a standard stream closed, as desktop launchers
# may start it: the window, the clipboard keeper and tcollection-gen answer,
# end, and write nothing into whatever took the stream's number (the X
# connection, a template). Where the stream is the program's job (the
# keeper's input, tcollection-gen's output) it refuses instead.
# Usage: closed_streams_test.sh TCOLLECTION KEEPER TCOLLECTION_GEN X11_SESSION_SH
set -uo pipefail
PROGRAM="$(realpath "$1")"
keeper="$2"
gen="$3"
# shellcheck source=x11_session.sh
source "$4"
# shellcheck source=program_driver.sh
source "$(dirname "$0")/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
need_tool localedef locales
start_xvfb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_openbox

dir="$X11_SESSION_DIR"
templates="$dir/templates"
mkdir "$templates"
printf 'class [item_class];\r\n' >"$templates/CPP.txt"
printf '// [item_class]\r\n' >"$templates/H.txt"
cp -p "$templates/CPP.txt" "$dir/CPP.orig"
printf 'class TMyItem;\r\n' >"$dir/expected"
printf 'class TFooItem;\r\n' >"$dir/expected-gen"

# A locale for which Qt has no compose table, so that it warns at the first
# key: in a private folder, as the machine may have no such locale.
mkdir "$dir/locale"
localedef -i ru_RU -f CP1251 "$dir/locale/ru_RU.CP1251" 2>"$dir/localedef.err" ||
  fail "localedef could not make ru_RU.CP1251: $(tail -n 3 "$dir/localedef.err")"

keepers() { pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers)" ]; }
clipboard_holds_file() {
  [ "$(clipboard_hex 2>/dev/null)" = "$(file_hex "$1")" ]
}

# window_case NAME PROGRAM [WRAPPER...]: starts PROGRAM through WRAPPER,
# copies the .cpp tab and closes; the window must answer throughout, and the
# copy must still paste afterwards when a keeper is beside PROGRAM.
window_case() {
  local name="$1"
  PROGRAM="$2"
  shift 2
  echo "== window: $name"
  launch "$templates" "$@"
  expect_window 30
  # Keys reach it and it serves the clipboard: the event loop runs.
  copy_tab cpp "$dir/copied" 30
  expect_same "$dir/copied" "$dir/expected" "$name: copied"
  close_program 30
  if [ -x "$(dirname "$PROGRAM")/tcollection-keep-clipboard" ]; then
    wait_until 10 clipboard_holds_file "$dir/expected" || fail "$name: the copy did not outlive the window"
  else
    no_keeper || fail "$name: a keeper is running without one beside the program"
  fi
  set_clipboard
  wait_until 10 no_keeper || fail "$name: the keeper stayed after another program copied"
}

# Runs its arguments with descriptor N closed: closed N COMMAND... (the
# command line is for the inner shell to expand).
# shellcheck disable=SC2016
closed=(bash -c 'fd="$1"; shift; eval "exec \"\$@\" $fd>&-"' closed)

built="$PROGRAM"
for fd in 0 1 2; do
  window_case "descriptor $fd closed" "$built" "${closed[@]}" "$fd"
done
# Qt warns on start without a runtime folder, and at the first key in a
# locale without a compose table: into the X connection, were it on 2.
window_case "no XDG_RUNTIME_DIR, standard error closed" "$built" \
  env -u XDG_RUNTIME_DIR "${closed[@]}" 2
window_case "ru_RU.CP1251, standard error closed" "$built" \
  env LOCPATH="$dir/locale" LC_ALL=ru_RU.CP1251 "${closed[@]}" 2
# Without a keeper, closing warns that the copy will not stay.
mkdir "$dir/alone"
cp "$built" "$dir/alone/"
window_case "no keeper, standard error closed" "$dir/alone/$(basename "$built")" "${closed[@]}" 2

echo "== keeper"
printf 'kept\r\n' >"$dir/text"
# With its input closed there is no text: it says so and takes nothing.
"${closed[@]}" 0 "$keeper" >"$dir/keeper.out" 2>"$dir/keeper.err"
[ $? -eq 1 ] || fail "keeper with descriptor 0 closed did not refuse"
clipboard_is_ours && fail "keeper with descriptor 0 closed took the clipboard"
for fd in 1 2; do
  # Without a runtime folder Qt warns at start.
  (exec env -u XDG_RUNTIME_DIR "${closed[@]}" "$fd" "$keeper" <"$dir/text" >"$dir/keeper.out" 2>"$dir/keeper.err") &
  pid=$!
  own_pid "$pid"
  wait_until 20 clipboard_holds_file "$dir/text" ||
    fail "keeper with descriptor $fd closed did not take the text: $(cat "$dir/keeper.err")"
  set_clipboard
  wait_exit 10 "$pid" || fail "keeper with descriptor $fd closed still runs after another copy"
  [ "$EXIT_STATUS" -eq 0 ] || fail "keeper with descriptor $fd closed exited with $EXIT_STATUS"
done

echo "== tcollection-gen"
for fd in 0 1 2; do
  timeout 20 "${closed[@]}" "$fd" "$gen" "$templates/CPP.txt" TFooItem >"$dir/gen.out" 2>"$dir/gen.err"
  status=$?
  [ "$status" -ne 124 ] || fail "tcollection-gen with descriptor $fd closed hangs"
  [ "$status" -lt 128 ] || fail "tcollection-gen with descriptor $fd closed died of signal $((status - 128))"
  cmp -s "$templates/CPP.txt" "$dir/CPP.orig" || fail "tcollection-gen with descriptor $fd closed wrote into its template"
  if [ "$fd" -ne 1 ]; then
    [ "$status" -eq 0 ] || fail "tcollection-gen with descriptor $fd closed exited with $status: $(cat "$dir/gen.err")"
    expect_same "$dir/gen.out" "$dir/expected-gen" "tcollection-gen with descriptor $fd closed"
  else
    # Its output is its job: lost, it is an error.
    [ "$status" -eq 1 ] || fail "tcollection-gen with its output closed exited with $status"
  fi
done

echo "PASS"
