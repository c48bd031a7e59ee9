#!/usr/bin/env bash
# shellcheck disable=SC2119  # start_xvfb takes no options here
# A copy stays pasteable after the program that made it has exited, on a
# private Xvfb display without a clipboard manager. GROUP is one of
#   keeper    the keeper alone: what it takes, when it leaves
#   handover  a program's copy handed over at exit, or rightly not
#   manager   clipboard managers that save the copy, or only seem to
#   slow      keepers slow to start, slow to read, or given part of the text;
#             pastes asked for while the hand-over goes on
# Usage: clipboard_handover_test.sh GROUP KEEPER PROBE TEST_MANAGER X11_SESSION_SH
set -uo pipefail
group="$1"
keeper="$2"
probe="$3"
test_manager="$4"
# shellcheck source=../../e2e/x11_session.sh
source "$5"

need_tool xclip xclip
start_xvfb
dir="$X11_SESSION_DIR"
# A probe with no keeper beside it.
mkdir "$dir/alone"
cp "$probe" "$dir/alone/"

# A leading byte-order mark, CR LF line ends and UTF-8 Cyrillic must arrive
# byte for byte.
printf '\xef\xbb\xbfclass TMyItem\r\n{\r\n    // строка\r\n};\r\n' >"$dir/text"
# Several times a socket buffer and above X's single-request size, so both
# the hand-over and the paste go in pieces.
cp "$dir/text" "$dir/large"
for _ in $(seq 15); do cat "$dir/large" "$dir/large" >"$dir/large.2" && mv "$dir/large.2" "$dir/large"; done

keepers() { pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers)" ]; }
# xclip stays to serve what it took: without the manager's input (fd 4), or
# the manager would never see it close.
take_clipboard() { printf '%s' "$1" | timeout 10 xclip -selection clipboard -i 4>&-; }
text_hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
clipboard_holds() { [ "$(clipboard_hex 2>/dev/null)" = "$(text_hex "$1")" ]; }
clipboard_holds_file() { [ "$(clipboard_hex 2>/dev/null)" = "$(file_hex "$1")" ]; }

# slow_keeper NAME BODY: a copy of the probe with a stand-in for the keeper
# beside it, a script running BODY with $real the real keeper.
slow_keeper() {
  mkdir "$dir/$1"
  cp "$probe" "$dir/$1/"
  printf '#!/usr/bin/env bash\nreal=%q\n%s\n' "$keeper" "$2" >"$dir/$1/tcollection-keep-clipboard"
  chmod +x "$dir/$1/tcollection-keep-clipboard"
}

group_keeper() {
  echo "== the keeper holds stdin's text until another program copies"
  "$keeper" <"$dir/text" >"$dir/keeper.out" 2>"$dir/keeper.err" &
  pid=$!
  own_pid "$pid"
  wait_until 10 grep -qx ok "$dir/keeper.out" || fail "keeper did not report ok: $(cat "$dir/keeper.err")"
  for target in UTF8_STRING text/plain; do
    [ "$(clipboard_hex "$target")" = "$(file_hex "$dir/text")" ] || fail "$target differs from the text handed over"
  done
  take_clipboard replaced
  wait_exit 10 "$pid" || fail "keeper still running after another program took the clipboard"
  [ "$EXIT_STATUS" -eq 0 ] || fail "keeper exited with $EXIT_STATUS"
  [ "$(clipboard_hex)" = "$(printf replaced | od -An -v -tx1 | tr -d ' \n')" ] || fail "the newer copy was disturbed"

  echo "== the keeper takes only a text of the length announced"
  for input in short long; do
    if [ "$input" = short ]; then length=$(($(stat -c %s "$dir/text") + 1)); else length=3; fi
    "$keeper" --length "$length" <"$dir/text" >"$dir/keeper.out" 2>"$dir/keeper.err"
    status=$?
    [ "$status" -eq 1 ] || fail "$input text: keeper exited with $status"
    grep -qx 'error: the text .*' "$dir/keeper.out" || fail "$input text: keeper said: $(cat "$dir/keeper.out")"
    grep -qx ok "$dir/keeper.out" && fail "$input text: keeper took it"
    clipboard_holds replaced || fail "$input text: the clipboard changed"
  done

  echo "== a length is decimal, and a closed input no text"
  printf '0123456789' >"$dir/ten"
  "$keeper" --length 010 <"$dir/ten" >"$dir/keeper.out" 2>"$dir/keeper.err" &
  pid=$!
  own_pid "$pid"
  wait_until 10 clipboard_holds_file "$dir/ten" || fail "--length 010 did not take ten bytes: $(cat "$dir/keeper.out")"
  take_clipboard replaced
  wait_exit 10 "$pid" || fail "keeper still running after another program took the clipboard"
  # refused WHAT ARGUMENT...: the keeper, on the caller's standard input,
  # exits 1 and leaves the clipboard alone.
  refused() {
    local what="$1"
    shift
    "$keeper" "$@" >"$dir/keeper.out" 2>"$dir/keeper.err"
    status=$?
    [ "$status" -eq 1 ] || fail "keeper $what exited with $status"
    grep -qx ok "$dir/keeper.out" && fail "keeper $what took a text"
    clipboard_holds replaced || fail "keeper $what changed the clipboard"
  }
  refused "--length 0x10" --length 0x10 <"$dir/ten"
  refused "--length 1e1" --length 1e1 <"$dir/ten"
  refused "with standard input closed" <&-
  grep -qx 'tcollection-keep-clipboard: cannot read standard input: Bad file descriptor' "$dir/keeper.err" ||
    fail "a closed input was not reported: $(cat "$dir/keeper.err")"

  echo "== the keeper outlives a reader of its answers that has gone"
  # Framed, it waits for the text after "ready": the reader goes in between,
  # so that "ok" meets a pipe nobody reads.
  mkfifo "$dir/keeper.in" "$dir/keeper.answers"
  "$keeper" --length "$(stat -c %s "$dir/text")" <"$dir/keeper.in" >"$dir/keeper.answers" 2>"$dir/keeper.err" &
  pid=$!
  own_pid "$pid"
  exec 6>"$dir/keeper.in" 7<"$dir/keeper.answers"
  read -r -t 20 line <&7 || fail "keeper said nothing: $(cat "$dir/keeper.err")"
  [ "$line" = ready ] || fail "keeper said $line instead of ready"
  exec 7<&-
  cat "$dir/text" >&6
  exec 6>&-
  wait_until 10 clipboard_holds_file "$dir/text" || fail "the keeper did not take the text: $(cat "$dir/keeper.err")"
  kill -0 "$pid" 2>/dev/null || fail "the keeper died after its answer found no reader"
  take_clipboard replaced
  wait_exit 10 "$pid" || fail "keeper still running after another program took the clipboard"

  echo "== the keeper leaves a newer copy alone"
  "$keeper" --from 0x1 <"$dir/text" >"$dir/keeper.out" 2>"$dir/keeper.err" &
  pid=$!
  own_pid "$pid"
  wait_exit 10 "$pid" || fail "keeper hangs when another program owns the clipboard"
  [ "$EXIT_STATUS" -ne 0 ] || fail "keeper reported success over a newer copy"
  [ "$(clipboard_hex)" = "$(printf replaced | od -An -v -tx1 | tr -d ' \n')" ] || fail "keeper overwrote a newer copy"
}

group_handover() {
  echo "== a copy survives the exit of the program that made it"
  # NAME | text | how it was copied (empty: as the copy button does)
  local entry name text how
  for entry in "small|$dir/text|" "large|$dir/large|" "plain|$dir/large|--plain"; do
    IFS='|' read -r name text how <<<"$entry"
    out="$(timeout 20 "$probe" "$text" ${how:+"$how"})"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: the program exited with $status"
    [ "$out" = ToKeeper ] || fail "$name: hand-over gave $out"
    [ "$(clipboard_hex)" = "$(file_hex "$text")" ] || fail "$name: pasted text differs after exit"
    [ "$(keepers | wc -l)" -eq 1 ] || fail "$name: expected one keeper, found: $(keepers)"
  done
  take_clipboard replaced
  wait_until 10 no_keeper || fail "keeper still running after another program took the clipboard"

  echo "== nothing to hand over when we own nothing"
  out="$(timeout 20 "$probe")" || fail "probe without a copy failed"
  [ "$out" = NotOwned ] || fail "without a copy, hand-over gave $out"
  no_keeper || fail "a keeper was started without a copy"

  echo "== a newer copy made elsewhere before we leave is left alone"
  mkfifo "$dir/probe.in"
  "$probe" "$dir/text" --pause <"$dir/probe.in" >"$dir/probe.out" &
  pid=$!
  own_pid "$pid"
  exec 5>"$dir/probe.in"
  wait_until 10 grep -qx copied "$dir/probe.out" || fail "probe did not copy"
  take_clipboard newer
  # xclip's own process may take the clipboard only after the one we started
  # has exited; we leave once it is there, as a user pastes once it is.
  wait_until 10 clipboard_holds newer || fail "xclip did not take the clipboard"
  echo >&5
  exec 5>&-
  wait_exit 20 "$pid" || fail "probe hangs after a newer copy"
  [ "$(tail -n 1 "$dir/probe.out")" = NotOwned ] || fail "after a newer copy, hand-over gave $(tail -n 1 "$dir/probe.out")"
  no_keeper || fail "a keeper was started for a replaced copy"
  [ "$(clipboard_hex)" = "$(printf newer | od -An -v -tx1 | tr -d ' \n')" ] || fail "the newer copy was disturbed"

  echo "== other platforms are left to themselves"
  out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$probe" "$dir/text")" || fail "probe on offscreen failed"
  [ "$out" = NotX11 ] || fail "on offscreen, hand-over gave $out"
  no_keeper || fail "a keeper was started off X11"

  echo "== a missing keeper costs the copy, not the exit"
  out="$(timeout 20 "$dir/alone/$(basename "$probe")" "$dir/text" 2>"$dir/probe.err")"
  status=$?
  [ "$status" -eq 0 ] || fail "without a keeper the program exited with $status"
  [ "$out" = KeeperFailed ] || fail "without a keeper, hand-over gave $out"
  grep -q 'tcollection-keep-clipboard not found' "$dir/probe.err" || fail "no warning without a keeper"

}

# start_manager MODE...: runs the test clipboard manager until stop_manager.
start_manager() {
  rm -f "$dir/manager.in"
  mkfifo "$dir/manager.in"
  "$test_manager" "$@" <"$dir/manager.in" >"$dir/manager.out" &
  MANAGER_PID=$!
  own_pid "$MANAGER_PID"
  exec 4>"$dir/manager.in"
  wait_until 10 grep -qx ok "$dir/manager.out" || fail "the clipboard manager ($*) did not start"
}
stop_manager() {
  exec 4>&-
  wait_exit 10 "$MANAGER_PID" || fail "the clipboard manager does not end"
}

group_manager() {
  local large_size
  large_size="$(stat -c %s "$dir/large")"
  # MODE | what the hand-over gives | who holds the copy then
  local cases=(
    "save|ToManager|manager"
    "cap $((large_size + 1))|ToManager|manager"
    "cap $((large_size - 1))|ToKeeper|keeper"
    "truncate 1000|ToKeeper|keeper"
    "acknowledge|ToKeeper|keeper"
    "refuse|ToKeeper|keeper"
    "silent|ToKeeper|keeper"
  )
  local entry mode want holder out
  for entry in "${cases[@]}"; do
    IFS='|' read -r mode want holder <<<"$entry"
    echo "== a manager that does '$mode': the copy is kept by the $holder, whole"
    # shellcheck disable=SC2086  # a mode and its size are two words
    start_manager $mode
    out="$(timeout 60 "$probe" "$dir/large" 2>"$dir/probe.err")" || fail "$mode: the probe failed"
    [ "$out" = "$want" ] || fail "$mode: hand-over gave $out: $(cat "$dir/probe.err")"
    grep -q 'will not stay on the clipboard' "$dir/probe.err" && fail "$mode: a warning: $(cat "$dir/probe.err")"
    # Asked again at Qt's own exit, a manager that fetches would fetch from
    # itself, and a silent one would hold the exit up.
    [ "$(grep -cx asked "$dir/manager.out")" -eq 1 ] || fail "$mode: the manager was not asked once: $(cat "$dir/manager.out")"
    if [ "$holder" = manager ]; then
      no_keeper || fail "$mode: a keeper was started beside a manager that kept the copy"
    else
      [ "$(keepers | wc -l)" -eq 1 ] || fail "$mode: expected one keeper, found: $(keepers)"
    fi
    clipboard_holds_file "$dir/large" || fail "$mode: pasted text differs after exit"
    take_clipboard replaced
    wait_until 10 no_keeper || fail "$mode: a keeper is left running"
    stop_manager
  done

  echo "== a manager that refuses, and no keeper: one line says both"
  start_manager refuse
  out="$(timeout 20 "$dir/alone/$(basename "$probe")" "$dir/text" 2>"$dir/probe.err")"
  [ "$out" = KeeperFailed ] || fail "refused and alone: hand-over gave $out"
  [ "$(wc -l <"$dir/probe.err")" -eq 1 ] || fail "refused and alone: expected one line, got: $(cat "$dir/probe.err")"
  grep -qxF "The copied text will not stay on the clipboard after exit: the clipboard manager refused it, and tcollection-keep-clipboard not found" \
    "$dir/probe.err" || fail "refused and alone: the program said: $(cat "$dir/probe.err")"
  stop_manager
}

group_slow() {
  # The stand-ins' scripts are expanded when they run, not here.
  # shellcheck disable=SC2016
  {
    # A keeper slow to start and slower to read: the whole takes longer than a
    # limit on the transfer would have allowed.
    slow_keeper slow 'sleep 1; exec "$real" "$@" < <(perl -e '"'"'while (sysread(STDIN, $b, 65536)) { syswrite(STDOUT, $b); select(undef, undef, undef, 0.3) }'"'"')'
    # A keeper that never gets ready: it only waits for the end of its input.
    slow_keeper stuck 'exec cat >/dev/null'
    # A keeper given only the start of the text.
    slow_keeper cut 'exec "$real" "$@" < <(head -c 1000)'
  }
  large_size="$(stat -c %s "$dir/large")"
  for name in slow stuck cut; do
    echo "== a $name keeper: the copy arrives whole, or the program says in one line it could not keep it"
    out="$(timeout 90 "$dir/$name/$(basename "$probe")" "$dir/large" 2>"$dir/$name.err")"
    status=$?
    [ "$status" -eq 0 ] || fail "$name keeper: the program exited with $status"
    warnings="$(grep -c 'will not stay on the clipboard' "$dir/$name.err")"
    case "$name" in
      slow)
        [ "$out" = ToKeeper ] || fail "slow keeper: hand-over gave $out: $(cat "$dir/$name.err")"
        [ "$warnings" -eq 0 ] || fail "slow keeper: a warning although it kept the copy: $(cat "$dir/$name.err")"
        clipboard_holds_file "$dir/large" || fail "slow keeper: pasted text differs after exit"
        take_clipboard replaced
        wait_until 10 no_keeper || fail "slow keeper: still running after another program took the clipboard"
        continue
        ;;
      stuck) reason="it did not start within 10 s" ;;
      cut) reason="the text ended after 1000 of $large_size bytes" ;;
    esac
    [ "$out" = KeeperFailed ] || fail "$name keeper: hand-over gave $out"
    [ "$warnings" -eq 1 ] || fail "$name keeper: expected one warning, got: $(cat "$dir/$name.err")"
    grep -qxF "The copied text will not stay on the clipboard after exit: tcollection-keep-clipboard did not take it: $reason" \
      "$dir/$name.err" || fail "$name keeper: the program said: $(cat "$dir/$name.err")"
    wait_until 10 no_keeper || fail "$name keeper: a keeper is left running"
  done

  # The stand-in says when it starts and when it hands on to the real keeper:
  # a paste answered in between was answered by the program itself. It hands
  # on once the test has checked the paste (late.go), however long a loaded
  # machine takes for it, and at the latest after 8 s, which leaves the real
  # keeper the rest of the program's 10 s for its start-up.
  # shellcheck disable=SC2016
  slow_keeper late 'touch "'"$dir"'/late.started"; i=0; while [ ! -e "'"$dir"'/late.go" ] && [ "$i" -lt 80 ]; do sleep 0.1; i=$((i + 1)); done; touch "'"$dir"'/late.real"; exec "$real" "$@"'
  # WAIT | PROBE | what the test waits for before it pastes
  local entry name run marker pid
  for entry in "keeper|$dir/late/$(basename "$probe")|$dir/late.started" \
    "manager|$probe|$dir/manager.out"; do
    IFS='|' read -r name run marker <<<"$entry"
    echo "== a paste while the $name is awaited is answered by the program, whole"
    rm -f "$dir/late.started" "$dir/late.real" "$dir/late.go"
    [ "$name" = manager ] && start_manager silent
    "$run" "$dir/large" >"$dir/probe.out" 2>"$dir/probe.err" &
    pid=$!
    own_pid "$pid"
    if [ "$name" = manager ]; then
      wait_until 20 grep -qx asked "$marker" || fail "$name: the manager was never asked"
    else
      wait_until 20 test -e "$marker" || fail "$name: the keeper was never started"
    fi
    timeout 20 xclip -o -selection clipboard -t UTF8_STRING >"$dir/pasted" || fail "$name: the paste got nothing"
    [ "$(file_hex "$dir/pasted")" = "$(file_hex "$dir/large")" ] || fail "$name: the paste differs"
    no_keeper || fail "$name: the keeper, not the program, answered the paste"
    [ ! -e "$dir/late.real" ] || fail "$name: the keeper, not the program, answered the paste"
    touch "$dir/late.go"
    wait_exit 60 "$pid" || fail "$name: the probe hangs"
    [ "$(cat "$dir/probe.out")" = ToKeeper ] || fail "$name: hand-over gave $(cat "$dir/probe.out"): $(cat "$dir/probe.err")"
    take_clipboard replaced
    wait_until 10 no_keeper || fail "$name: a keeper is left running"
    [ "$name" = manager ] && stop_manager
  done
}

case "$group" in
  keeper | handover | manager | slow) "group_$group" ;;
  *) fail "unknown group $group" ;;
esac

echo "PASS"
