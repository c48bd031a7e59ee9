#!/usr/bin/env bash
# A copy stays pasteable after the program that made it has exited, on a
# private Xvfb display without a clipboard manager.
# Usage: clipboard_handover_test.sh KEEPER PROBE FAKE_MANAGER X11_SESSION_SH
set -uo pipefail
keeper="$1"
probe="$2"
fake_manager="$3"
source "$4"

need_tool xclip xclip
start_xvfb
dir="$X11_SESSION_DIR"

# CR LF line ends and UTF-8 Cyrillic must arrive byte for byte.
printf 'class TMyItem\r\n{\r\n    // строка\r\n};\r\n' >"$dir/text"

keepers() { pids_on_display tcollection-kee; }
no_keeper() { [ -z "$(keepers)" ]; }
take_clipboard() { printf '%s' "$1" | timeout 10 xclip -selection clipboard -i; }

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

echo "== the keeper leaves a newer copy alone"
"$keeper" --from 0x1 <"$dir/text" >"$dir/keeper.out" 2>"$dir/keeper.err" &
pid=$!
own_pid "$pid"
wait_exit 10 "$pid" || fail "keeper hangs when another program owns the clipboard"
[ "$EXIT_STATUS" -ne 0 ] || fail "keeper reported success over a newer copy"
[ "$(clipboard_hex)" = "$(printf replaced | od -An -v -tx1 | tr -d ' \n')" ] || fail "keeper overwrote a newer copy"

echo "== a copy survives the exit of the program that made it"
for size in small large; do
  text="$dir/text"
  if [ "$size" = large ]; then
    # Several times a socket buffer and above X's single-request size, so
    # both the hand-over and the paste go in pieces.
    text="$dir/large"
    cp "$dir/text" "$text"
    for _ in $(seq 15); do cat "$text" "$text" >"$text.2" && mv "$text.2" "$text"; done
  fi
  out="$(timeout 20 "$probe" "$text")"
  status=$?
  [ "$status" -eq 0 ] || fail "$size: the program exited with $status"
  [ "$out" = ToKeeper ] || fail "$size: hand-over gave $out"
  [ "$(clipboard_hex)" = "$(file_hex "$text")" ] || fail "$size: pasted text differs after exit"
  [ "$(keepers | wc -l)" -eq 1 ] || fail "$size: expected one keeper, found: $(keepers)"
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
mkdir "$dir/alone"
cp "$probe" "$dir/alone/"
out="$(timeout 20 "$dir/alone/$(basename "$probe")" "$dir/text" 2>"$dir/probe.err")"
status=$?
[ "$status" -eq 0 ] || fail "without a keeper the program exited with $status"
[ "$out" = KeeperFailed ] || fail "without a keeper, hand-over gave $out"
grep -q 'tcollection-keep-clipboard not found' "$dir/probe.err" || fail "no warning without a keeper"

echo "== with a clipboard manager, the keeper stays out of it"
mkfifo "$dir/manager.in"
"$fake_manager" <"$dir/manager.in" >"$dir/manager.out" &
own_pid $!
exec 4>"$dir/manager.in"
wait_until 10 grep -qx ok "$dir/manager.out" || fail "fake clipboard manager did not start"
out="$(timeout 20 "$probe" "$dir/text")" || fail "probe with a manager failed"
[ "$out" = ManagerPresent ] || fail "with a manager, hand-over gave $out"
no_keeper || fail "a keeper was started although a manager was present"
exec 4>&-

echo "PASS"
