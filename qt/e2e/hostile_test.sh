#!/usr/bin/env bash
# shellcheck disable=SC2317  # checks run through wait_until
# The real program in hostile folders, under a real X server and window
# manager: templates it cannot open, odd and huge contents, odd class names.
# It never hangs or crashes, reaches the error box where it must, shows and
# copies what the rules say, and exits 0.
# Usage: hostile_test.sh GROUP TCOLLECTION TCOLLECTION_GEN X11_SESSION_SH
#   GROUP: unopenable | contents | names | no_writes
set -uo pipefail
group="$1"
PROGRAM="$(realpath "$2")"
GEN="$(realpath "$3")"
# shellcheck source=x11_session.sh
source "$4"
# shellcheck source=program_driver.sh
source "$(dirname "$4")/program_driver.sh"

need_tool xdotool xdotool
need_tool xclip xclip
need_tool perl perl-base
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The text a tab shows for TEMPLATE and the name in NAME-FILE (UTF-8), by
# tcollection-gen, as another program pastes it: a template that is valid
# UTF-8 as it is; any other in Windows-1251, the name encoded into it first
# with "?" for what it lacks.
expected() {
  local template="$1" name="$X11_SESSION_DIR/expected-name"
  if iconv -f UTF-8 -t UTF-8 "$template" >/dev/null 2>&1; then
    cp "$2" "$name"
    render "$template" "$name" || fail "tcollection-gen failed on $template"
  else
    to_cp1251 <"$2" >"$name"
    render "$template" "$name" | from_cp1251 || fail "tcollection-gen failed on $template"
  fi
}
# render TEMPLATE NAME-FILE. A name too long for one command-line argument is
# filled in by Perl, which gives the same bytes for these templates: every
# line already ends in CR LF, and s///g, like the program, never scans the
# name it has inserted.
render() {
  if [ "$(wc -c <"$2")" -lt 65536 ]; then
    local name
    name="$(cat "$2"; printf x)"
    "$GEN" -- "$1" "${name%x}"
  else
    perl -e 'local $/; open(my $t, "<", $ARGV[0]) or die; my $text = <$t>;
             open(my $n, "<", $ARGV[1]) or die; my $name = <$n>;
             $text =~ s/\[item_class\]/$name/g; print $text' "$1" "$2"
  fi
}
to_cp1251() {
  perl -MEncode -e 'local $/; print encode("cp1251", decode("UTF-8", <STDIN>), sub { "?" })'
}
# 0x98, unassigned in Windows-1251, is shown as U+0098, as Qt's decoder
# does; Perl's would make it U+FFFD.
from_cp1251() {
  perl -MEncode -e 'local $/; my @parts = map { decode("cp1251", $_) } split(/\x98/, <STDIN>, -1);
                    print encode("UTF-8", join("\x{98}", @parts))'
}

# check_tab cpp|h FOLDER NAME-FILE [LIMIT]: the tab's copy is what the rules
# make of that folder's template and the name.
check_tab() {
  local tab="$1" template="$2/CPP.txt" out="$X11_SESSION_DIR/pasted" want="$X11_SESSION_DIR/want"
  [ "$tab" = h ] && template="$2/H.txt"
  expected "$template" "$3" >"$want"
  copy_tab "$tab" "$out" "${4:-20}"
  expect_same "$out" "$want" ".$tab tab"
}

folder() {
  local dir="$X11_SESSION_DIR/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$dir"
}

printf 'TMyItem' >"$X11_SESSION_DIR/default-name"
cpp_text=$'// [item_class]\r\n#include "[item_class].h"\r\n'
h_text=$'// Заголовок [item_class]\r\nclass [item_class];\r\n'

# --------------------------------------------------------------------------
# Templates that cannot be opened: the box ("Cannot open file NAME." in
# the window tests) comes before the window, Enter dismisses it, the window
# then shows what it could load, Escape exits 0. After "CPP.txt" fails,
# "H.txt" is not read, so there is one box only.
# make_template FOLDER NAME KIND
make_template() {
  local path="$1/$2"
  case "$3" in
    ok) if [ "$2" = CPP.txt ]; then printf '%s' "$cpp_text" >"$path"; else printf '%s' "$h_text" >"$path"; fi ;;
    missing) ;;
    directory) mkdir "$path" ;;
    # Nobody ever writes to it: opening it must not wait for a writer.
    fifo) mkfifo "$path" ;;
    devzero) ln -s /dev/zero "$path" ;;
    # A regular file whose read waits for the kernel's next message (as root;
    # otherwise it cannot be opened at all).
    kmsg) ln -s /proc/kmsg "$path" ;;
    dangling) ln -s "$1/nowhere" "$path" ;;
    unreadable) printf '%s' "$cpp_text" >"$path" && chmod 000 "$path" ;;
  esac
}

group_unopenable() {
  # Root reads every file, so the unreadable cases run as nobody, on a
  # display that lets them in. Nobody may not reach the build tree (a
  # checkout in /root), so it runs a copy of the program, and of the keeper
  # it starts from its own folder, from a folder of the session's.
  local as_other=() own_program="$PROGRAM" other_program="$PROGRAM"
  if [ "$(id -u)" -eq 0 ]; then
    need_tool setpriv util-linux
    as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups
              env HOME="$X11_SESSION_DIR/other-home" XDG_RUNTIME_DIR="$X11_SESSION_DIR/other-runtime")
    mkdir -m 700 "$X11_SESSION_DIR/other-home" "$X11_SESSION_DIR/other-runtime"
    chown 65534:65534 "$X11_SESSION_DIR/other-home" "$X11_SESSION_DIR/other-runtime"
    chmod 711 "$X11_SESSION_DIR"
    mkdir -m 755 "$X11_SESSION_DIR/other-bin"
    other_program="$X11_SESSION_DIR/other-bin/$(basename "$PROGRAM")"
    cp "$PROGRAM" "$other_program"
    local keeper
    keeper="$(dirname "$PROGRAM")/tcollection-keep-clipboard"
    [ -e "$keeper" ] && cp "$keeper" "$X11_SESSION_DIR/other-bin/"
    chmod -R a+rX "$X11_SESSION_DIR/other-bin"
    "${as_other[@]}" test -x "$other_program" ||
      fail "nobody cannot run $other_program: a folder above $X11_SESSION_DIR is closed to other users"
  fi
  start_xvfb -ac
  start_openbox

  local name cpp h wrapper dir
  while read -r name cpp h; do
    echo "== $name"
    dir="$(folder "$name")"
    chmod 755 "$dir"
    make_template "$dir" CPP.txt "$cpp"
    make_template "$dir" H.txt "$h"
    wrapper=()
    PROGRAM="$own_program"
    if [ "$cpp" = unreadable ] || [ "$h" = unreadable ]; then
      wrapper=("${as_other[@]}")
      PROGRAM="$other_program"
    fi
    # The folder removed under the program before it starts.
    # shellcheck disable=SC2016  # expanded by that shell
    [ "$name" = folder-deleted ] && wrapper=(sh -c 'rmdir "$PWD" && exec "$@"' sh)
    launch "$dir" "${wrapper[@]}"
    expect_box 60
    expect_window 60
    # Only a template that loaded gives a tab to copy.
    [ "$cpp" = ok ] && check_tab cpp "$dir" "$X11_SESSION_DIR/default-name"
    close_program
  done <<'EOF'
cpp-missing        missing    ok
h-missing          ok         missing
both-missing       missing    missing
cpp-directory      directory  ok
h-directory        ok         directory
cpp-fifo           fifo       ok
h-fifo             ok         fifo
cpp-devzero        devzero    ok
h-devzero          ok         devzero
cpp-kmsg           kmsg       ok
h-dangling         ok         dangling
cpp-unreadable     unreadable ok
h-unreadable       ok         unreadable
folder-deleted     missing    missing
EOF
}

# --------------------------------------------------------------------------
# Contents: whatever the bytes, the window shows them by the rules, and the
# copy is tcollection-gen's output in the encoding the window chose.
group_contents() {
  start_xvfb
  start_openbox
  local dir

  echo "== empty, and starting with NUL: empty tabs, no box"
  dir="$(folder empty)"
  : >"$dir/CPP.txt"
  printf '\0class [item_class];\r\n' >"$dir/H.txt"
  launch "$dir"
  expect_window 20
  xdotool type --delay 20 TFoo
  close_program

  echo "== 24 GiB sparse: no memory taken for it, an empty tab, no box"
  dir="$(folder sparse)"
  truncate -s 24G "$dir/CPP.txt"
  printf '%s' "$h_text" >"$dir/H.txt"
  launch "$dir"
  expect_window 20
  check_tab h "$dir" "$X11_SESSION_DIR/default-name"
  close_program

  echo "== binary junk, and a byte no encoding of ours decodes"
  dir="$(folder junk)"
  # 256 KiB of every byte but NUL, with placeholders in it, from a fixed
  # seed; not UTF-8, so shown as Windows-1251.
  perl -e 'srand(7); for (1..4096) { print map { chr(1 + int(rand(255))) } 1..64; print "[item_class]" if $_ % 7 == 0 }' >"$dir/CPP.txt"
  # 0x98 is unassigned in Windows-1251; a NUL ends the text.
  printf 'A\x98B [item_class] \xc3\x28\r\n\x98\0after the end [item_class]\r\n' >"$dir/H.txt"
  launch "$dir"
  expect_window 20
  check_tab cpp "$dir" "$X11_SESSION_DIR/default-name"
  check_tab h "$dir" "$X11_SESSION_DIR/default-name"
  # Said outright: the unassigned byte is neither dropped nor replaced by
  # U+FFFD but kept as U+0098, a C1 control, which pastes as C2 98.
  printf 'A\xc2\x98B TMyItem \xd0\x93(\r\n\xc2\x98\r\n' >"$X11_SESSION_DIR/want-98"
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/want-98" "0x98 in a Windows-1251 template"
  close_program

  echo "== zh_CN.GB18030: no placeholder begins on a trail byte, as in tcollection-gen"
  # A set no table lists: the window asks the C library, in a locale made
  # for the test, as the machine may have none.
  need_tool localedef locales
  mkdir "$X11_SESSION_DIR/locale"
  localedef -i zh_CN -f GB18030 "$X11_SESSION_DIR/locale/zh_CN.GB18030" >"$X11_SESSION_DIR/localedef.log" 2>&1 ||
    fail "localedef could not make zh_CN.GB18030: $(tail -n 3 "$X11_SESSION_DIR/localedef.log")"
  dir="$(folder gb18030)"
  # 0x81 0x5B is one character, then "item_class]"; 0x81 0x40 is another,
  # and a placeholder follows it.
  printf '\x81[item_class] \x81\x40[item_class]\r\n' >"$dir/CPP.txt"
  printf '// [item_class]\r\n' >"$dir/H.txt"
  launch "$dir" env LOCPATH="$X11_SESSION_DIR/locale" LC_ALL=zh_CN.GB18030
  expect_window 20
  copy_tab cpp "$X11_SESSION_DIR/pasted"
  printf '\xe4\xb9\x95item_class] \xe4\xb8\x82TMyItem\r\n' >"$X11_SESSION_DIR/want-gb18030"
  expect_same "$X11_SESSION_DIR/pasted" "$X11_SESSION_DIR/want-gb18030" "a GB18030 template"
  close_program

  echo "== 50 MB"
  dir="$(folder big)"
  perl -e 'my $l = "  [item_class]* Items[" . ("x" x 40) . "];  // [item_class]\r\n"; print $l x int(50e6 / length $l)' >"$dir/CPP.txt"
  printf '%s' "$h_text" >"$dir/H.txt"
  launch "$dir"
  expect_window 120
  check_tab cpp "$dir" "$X11_SESSION_DIR/default-name" 120
  # Keys typed while 50 MB are rebuilt are neither lost nor left unshown.
  click_name_box
  xdotool key --delay 20 ctrl+a
  xdotool type --delay 20 TBig
  printf 'TBig' >"$X11_SESSION_DIR/big-name"
  check_tab h "$dir" "$X11_SESSION_DIR/big-name" 120
  check_tab cpp "$dir" "$X11_SESSION_DIR/big-name" 120
  close_program 120
}

# --------------------------------------------------------------------------
# Class names pasted into the box: the box holds what it holds, and every
# byte copied from either tab follows from that, in each template's
# encoding. One session for all, which also shows the window keeps answering.
group_names() {
  start_xvfb
  start_openbox
  local dir name held
  dir="$(folder names)"
  printf '%s' "$cpp_text" >"$dir/CPP.txt"
  printf '%s' "$h_text" | to_cp1251 >"$dir/H.txt"
  launch "$dir"
  expect_window 20

  local names="$X11_SESSION_DIR/name-cases"
  mkdir "$names"
  printf 'TПозиция' >"$names/cyrillic"
  printf 'T项目' >"$names/cjk"
  printf '[item_class]' >"$names/placeholder"
  printf 'A\r\nB\rC\nD' >"$names/line-breaks"
  printf 'T\x01\x07\x1b\x7f\tX' >"$names/control"
  perl -e 'print "TItem" x (1048576 / 5)' >"$names/megabyte"

  for name in cyrillic cjk placeholder line-breaks control megabyte; do
    echo "== $name"
    held="$X11_SESSION_DIR/held-$name"
    enter_name "$names/$name" "$held"
    same_bytes "$held" "$names/$name" ||
      echo "   the box holds $(wc -c <"$held") bytes of the $(wc -c <"$names/$name") pasted: $(head -c 60 "$held" | od -An -c | head -n 2 | tr -s ' ')"
    check_tab cpp "$dir" "$held"
    check_tab h "$dir" "$held"
  done
  # No limit of the box's own: a pasted megabyte is held, and filled in, whole.
  same_bytes "$X11_SESSION_DIR/held-megabyte" "$names/megabyte" ||
    fail "the box holds $(wc -c <"$X11_SESSION_DIR/held-megabyte") bytes of a megabyte name"
  close_program
}

# --------------------------------------------------------------------------
# The program writes no file anywhere, and opens the templates for reading
# only: every open, create, rename and removal of a whole session (typing,
# both copies, closing, the clipboard keeper that outlives it), traced; and
# the folder is the same afterwards, permissions and times included.
group_no_writes() {
  need_tool strace strace
  start_xvfb
  start_openbox
  local dir trace="$X11_SESSION_DIR/trace" before="$X11_SESSION_DIR/before" after="$X11_SESSION_DIR/after"
  dir="$(folder no-writes)"
  printf '%s' "$cpp_text" >"$dir/CPP.txt"
  printf '%s' "$h_text" >"$dir/H.txt"
  chmod 644 "$dir/CPP.txt"
  chmod 444 "$dir/H.txt"
  touch -d '2001-02-03 04:05:06' "$dir/CPP.txt" "$dir/H.txt" "$dir"
  snapshot() { (cd "$dir" && find . -printf '%p %M %U:%G %s %T@ %C@\n' | sort && sha256sum CPP.txt H.txt); }
  snapshot >"$before"

  # LeakSanitizer cannot work under a tracer.
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" launch "$dir" strace -f -qq -o "$trace" \
    -e trace=open,openat,openat2,creat,truncate,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,mkdir,mkdirat,rmdir,mknod,mknodat,chmod,fchmodat,chown,fchownat,lchown,utime,utimes,utimensat
  expect_window 30
  xdotool type --delay 20 TFooItem
  printf 'TFooItem' >"$X11_SESSION_DIR/name"
  check_tab cpp "$dir" "$X11_SESSION_DIR/name"
  check_tab h "$dir" "$X11_SESSION_DIR/name"
  xdotool key Escape
  gone() { [ -z "$(pids_on_display tcollection)" ]; }
  wait_until 30 gone || fail "the program is still running after Escape"
  # The keeper, traced too, ends once another program takes the clipboard.
  printf x | timeout 10 xclip -selection clipboard -i
  wait_exit 30 "$PROGRAM_PID" || fail "a traced process is still running"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"

  # What may be written, or tried: devices, the session's runtime folder, and
  # the sanitizers' reports; a mkdir of a folder that exists creates nothing.
  local allowed="\"(/dev/|${XDG_RUNTIME_DIR}[/\"]|${X11_SANITIZER_DIR}[/\"])" writes
  writes="$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|^[0-9]+ +(creat|truncate|rename|link|symlink|unlink|mkdir|rmdir|mknod|chmod|fchmodat|chown|lchown|fchownat|utime)' "$trace" |
    grep -vE "$allowed" | grep -vE '^[0-9]+ +mkdir\(.* = -1 EEXIST ')"
  [ -z "$writes" ] || fail "files written: $writes"
  grep -E '"(CPP|H)\.txt"' "$trace" >"$X11_SESSION_DIR/template-opens"
  [ "$(grep -c . "$X11_SESSION_DIR/template-opens")" -eq 2 ] ||
    fail "the templates were not opened once each: $(cat "$X11_SESSION_DIR/template-opens")"
  ! grep -vE '^[0-9]+ +openat\(AT_FDCWD, "(CPP|H)\.txt", O_RDONLY(\|O_(NOCTTY|NONBLOCK|CLOEXEC))*\) = [0-9]+$' \
    "$X11_SESSION_DIR/template-opens" ||
    fail "a template was opened other than for reading only"
  snapshot >"$after"
  diff "$before" "$after" || fail "the template folder changed"
}

case "$group" in
  unopenable | contents | names | no_writes) "group_$group" ;;
  *) fail "unknown group $group" ;;
esac
echo "PASS"
