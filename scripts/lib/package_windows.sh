#!/usr/bin/env bash
# Builds the Windows downloads into build-windows-package/:
#   tcollection-<version>-windows-x86_64.zip  both programs, the sample
#       templates beside them (so that the window started from that folder
#       finds them), README.txt, the licence and THIRD-PARTY.txt, the notices
#       of the libraries linked into the programs; nothing to install
#   tcollection-<version>-windows-x86_64.msi  the same, installed for the
#       user alone without administrator rights, with "Open in TCollection"
#       on folders and folders' backgrounds in Explorer (packaging/windows/)
# The texts are in CR LF, and README.txt, which names the buttons in
# Cyrillic, in UTF-8 with a byte-order mark: so Notepad shows them right.
# Usage: scripts/package windows [--check]
#   --check  also unpack the zip into a throwaway folder, check its files,
#            what the programs link against, link in and carry, and run both
#            from there under Wine: tcollection-gen on the samples, and the
#            window on a private X display until it shows and closes with
#            Escape; then install the .msi with Wine's msiexec into a prefix
#            of its own, show its menu entries with reg query, start the
#            window through each as Explorer would, and uninstall it, the
#            entries and files going with it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/package windows [--check]" >&2; exit 2 ;;
esac

# wixl (Debian's build of msitools' wixl) writes the .msi.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix icoutils zip wixl)
$check && packages+=(wine wine64 xvfb xdotool openbox)
ensure_packages "${packages[@]}"

cd "$ROOT"
build="$ROOT/build-windows-package"
# -static as the toolchain says (the flags given here replace its own), -s to
# leave the symbols out, and no link time in the header, so that the same
# sources link the same programs; each program's link map beside the build,
# for the check of the notices.
cmake --preset windows -B "$build" -DBUILD_TESTING=OFF \
  "-DCMAKE_EXE_LINKER_FLAGS=-static -s -Wl,--no-insert-timestamp" \
  "-DCMAKE_PROJECT_INCLUDE=$ROOT/packaging/windows/link_maps.cmake" >/dev/null ||
  die "cmake could not configure $build"
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tcollection tcollection-gen ||
  die "the build failed"

version="$(sed -n 's/.*Version = "\(.*\)";/\1/p' "$build/generator/include/tcollection/version.h")"
[ -n "$version" ] || die "no version in $build/generator/include/tcollection/version.h"
name="tcollection-$version-windows-x86_64"
stage="$build/stage"
rm -rf "$stage" "$build/$name.zip" "$build/$name.msi"
mkdir -p "$stage/$name"
cp "$build/bin/tcollection.exe" "$build/bin/tcollection-gen.exe" \
  "$ROOT/templates/CPP.txt" "$ROOT/templates/H.txt" "$stage/$name/"
# crlf: text as Notepad wants it, from the LF files kept here.
crlf() { sed 's/$/\r/' "$1"; }
{
  printf '\xEF\xBB\xBF'
  crlf "$ROOT/packaging/windows/README.txt" | sed "s/@VERSION@/$version/g"
} >"$stage/$name/README.txt"
crlf "$ROOT/LICENSE" >"$stage/$name/LICENSE.txt"
crlf "$ROOT/packaging/windows/THIRD-PARTY.txt" >"$stage/$name/THIRD-PARTY.txt"
# The same sources make the same zip: fixed times, a fixed order, and none of
# the extra fields that carry a file's change time (which touch cannot set)
# or its owner.
epoch="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}"
find "$stage" -exec touch -d "@$epoch" {} +
make_zip() {
  rm -f "$1"
  (cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$1")
}
make_zip "$build/$name.zip" || die "could not write $build/$name.zip"
echo "$build/$name.zip"
# wixl takes the files' sources relative to where it runs, never absolute.
(cd "$stage/$name" && wixl --arch x64 --define "Version=$version" --define Stage=. \
  --output "$build/$name.msi" "$ROOT/packaging/windows/tcollection.wxs") ||
  die "wixl could not write $build/$name.msi"
echo "$build/$name.msi"

$check || exit 0

unpacked="$(mktemp -d "${TMPDIR:-/tmp}/tcollection-zip.XXXXXX")"
trap 'rm -rf "$unpacked"' EXIT
# Staged anew a moment later, as by another build: the same zip.
sleep 1
find "$stage" -exec touch -d "@$epoch" {} +
make_zip "$unpacked/again.zip" || die "could not zip the stage again"
cmp -s "$build/$name.zip" "$unpacked/again.zip" || die "the same files staged again made another zip"
(cd "$unpacked" && cmake -E tar xf "$build/$name.zip") || die "the zip does not unpack"
dir="$unpacked/$name"
want="$(printf '%s\n' CPP.txt H.txt LICENSE.txt README.txt THIRD-PARTY.txt tcollection-gen.exe tcollection.exe)"
got="$(cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)"
[ "$got" = "$want" ] || die "the zip holds
$got
and not
$want"

# Notepad's form: every line ended by CR LF; a byte-order mark where the
# text is not ASCII.
for file in README.txt LICENSE.txt THIRD-PARTY.txt; do
  [ -s "$dir/$file" ] || die "$file is empty"
  LC_ALL=C grep -q $'[^\r]$' "$dir/$file" && die "$file has a line not ended by CR LF"
  LC_ALL=C grep -q $'^$' "$dir/$file" && die "$file has a line not ended by CR LF"
  [ "$(tail -c 2 "$dir/$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || die "$file does not end in CR LF"
  if LC_ALL=C grep -q $'[\x80-\xFF]' "$dir/$file"; then
    [ "$(head -c 3 "$dir/$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
      die "$file is not ASCII and has no UTF-8 byte-order mark"
    iconv -f UTF-8 -t UTF-8 "$dir/$file" >/dev/null 2>&1 || die "$file is not UTF-8"
  fi
done
# The buttons by the names the window shows.
for button in Копировать Закрыть; do
  grep -qF "$button" "$dir/README.txt" || die "README.txt does not name the button $button"
done
grep -qF '@VERSION@' "$dir/README.txt" && die "README.txt still says @VERSION@"

# Every library linked in has its notice: what each link took, from its map
# (archives a member was taken from, and the objects loaded whole).
notice_for() {
  case "$1" in
    "$build"/*) echo LICENSE ;;
    */libpthread.a) echo winpthreads ;;
    */libgcc.a | */libgcc_eh.a | */crtbegin.o | */crtend.o | */libstdc++.a)
      echo "GCC runtime library and libstdc++" ;;
    /usr/x86_64-w64-mingw32/lib/*) echo "mingw-w64 runtime" ;;
    *) return 1 ;;
  esac
}
linked_inputs() {
  {
    sed -n '/^Archive member included/,/^Discarded input sections/p' "$1" |
      sed -n 's/^\([^ (]*\.a\)(.*/\1/p'
    sed -n 's/^LOAD \(.*\.obj\?\)$/\1/p' "$1"
  } | sort -u
}
for program in tcollection tcollection-gen; do
  map="$build/$program.map"
  [ -s "$map" ] || die "no link map $map"
  while read -r input; do
    path="$(cd "$build" && realpath -m -- "$input")"
    section="$(notice_for "$path")" || die "$program.exe links $path, whose notice THIRD-PARTY.txt lacks"
    [ "$section" = LICENSE ] && continue
    grep -qxF "$section"$'\r' "$dir/THIRD-PARTY.txt" ||
      die "$program.exe links $path, and THIRD-PARTY.txt has no section \"$section\""
  done < <(linked_inputs "$map")
done

# Windows' own DLLs only: the C runtime every Windows has, for the window
# user32, gdi32 and comctl32, and for the memos' screen-reader view ole32,
# oleaut32 and oleacc.
allowed='^(KERNEL32|msvcrt|USER32|GDI32|COMCTL32|ole32|OLEAUT32|OLEACC)\.dll$'
for exe in tcollection.exe tcollection-gen.exe; do
  while read -r dll; do
    [[ "$dll" =~ $allowed ]] || die "$exe needs $dll, which Windows does not ship"
  done < <(x86_64-w64-mingw32-objdump -p "$dir/$exe" | sed -n 's/^\s*DLL Name: //p')
done
for exe in tcollection.exe tcollection-gen.exe; do
  header="$(TZ=UTC x86_64-w64-mingw32-objdump -p "$dir/$exe")"
  grep -qx $'Time/Date\t\tThu Jan  1 00:00:00 1970' <<<"$header" || die "$exe carries the time it was linked at"
done
# The window's icon (group 14), version (16) and manifest (24); the
# command-line tool's version.
has_resources() {
  local resources type
  resources="$(wrestool -l "$dir/$1")"
  for type in "${@:2}"; do
    grep -q -- "--type=$type " <<<"$resources" || die "$1 lacks its resource of type $type"
  done
}
has_resources tcollection.exe 14 16 24
has_resources tcollection-gen.exe 16
# The icon's 256 pixel image beside 48, 32 and 16, the large one as PNG.
wrestool -x --type=14 "$dir/tcollection.exe" >"$unpacked/icon.ico"
sizes="$(icotool -l "$unpacked/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')"
[ "$sizes" = "256 48 32 16 " ] || die "the icon's images are ${sizes:-none}, not 256 48 32 16"
png="$(wrestool -x --raw --type=3 --name=1 "$dir/tcollection.exe" | head -c 8 | od -An -tx1 | tr -d ' ')"
[ "$png" = 89504e470d0a1a0a ] || die "the icon's 256 pixel image is not a PNG"

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
got="$(wine "$dir/tcollection-gen.exe" --version | head -n 1 | tr -d "\r")" || die "tcollection-gen.exe does not run under Wine"
[ "$got" = "tcollection-gen $version" ] || die "tcollection-gen.exe --version says \"$got\""
out="$(cd "$dir" && wine tcollection-gen.exe CPP.txt TMyItem)" || die "tcollection-gen.exe cannot render CPP.txt"
grep -qF '[item_class]' <<<"$out" && die "CPP.txt still holds the placeholder after rendering"
grep -qF TMyItem <<<"$out" || die "CPP.txt rendered without the class name"
# A GUI program, answering on the stream it was given, never with the window.
got="$(timeout 120 wine "$dir/tcollection.exe" --version | head -n 1 | tr -d "\r")" ||
  die "tcollection.exe --version failed"
[ "$got" = "tcollection $version" ] || die "tcollection.exe --version says \"$got\""

# The window, started from the folder as a double click would, shows its
# texts, no error box, and closes with Escape: on a display of its own, so
# with a Wine server started there, not the one the commands above left.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
"$ROOT/win32/e2e/zip_window_check.sh" "$dir" "$ROOT/qt/e2e/x11_session.sh" ||
  die "the window from the zip did not start and close under Wine"
echo "checked $build/$name.zip"

# --- The installer, in a prefix of its own, as a user without rights --------

wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
export WINEPREFIX="$build/wine-prefix-msi"
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || die "Wine cannot set up a prefix in $WINEPREFIX"
# Explorer's way of starting a folder's menu entry, which Wine's own shell
# does not follow.
launcher="$build/explorer_launch.exe"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -municode -mwindows -DUNICODE -D_UNICODE \
  -o "$launcher" "$ROOT/win32/e2e/explorer_launch.cpp" -ladvapi32 ||
  die "could not build $launcher"

wine msiexec /i "$(winepath -w "$build/$name.msi")" /qn || die "msiexec could not install $name.msi"
installed="$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')\Programs\TCollection"
installed_unix="$(winepath -u "$installed")"
for file in $want; do
  cmp -s "$dir/$file" "$installed_unix/$file" || die "the installer did not install $file as the zip holds it"
done
entries=('HKCU\Software\Classes\Directory\shell\TCollection'
  'HKCU\Software\Classes\Directory\Background\shell\TCollection')
command="\"$installed\\tcollection.exe\" -C \"%V\\.\""
for entry in "${entries[@]}"; do
  shown="$(wine reg query "$entry" /s | tr -d '\r')" || die "reg query finds no $entry after installing"
  printf '%s\n' "$shown"
  grep -qxF "    (Default)    REG_SZ    $command" <<<"$shown" ||
    die "$entry\\command is not $command"
done
# Both entries start the window on their folder, started in another: one
# with a space and a % in its name, and a drive's root, whose \ would quote.
folder="$WINEPREFIX/drive_c/My templates 100%"
mkdir -p "$folder"
cp "$dir/CPP.txt" "$dir/H.txt" "$folder/"
cp "$dir/CPP.txt" "$dir/H.txt" "$WINEPREFIX/drive_c/"
mkdir -p "$build/elsewhere"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
"$ROOT/win32/e2e/zip_window_check.sh" "$build/elsewhere" "$ROOT/qt/e2e/x11_session.sh" \
  "$launcher" verb TCollection 'C:\My templates 100%' ||
  die "the folder's entry did not start the window on 'C:\My templates 100%'"
"$ROOT/win32/e2e/zip_window_check.sh" "$build/elsewhere" "$ROOT/qt/e2e/x11_session.sh" \
  "$launcher" verb TCollection "C:\\" background ||
  die "the background's entry did not start the window on the root C:"

wine msiexec /x "$(winepath -w "$build/$name.msi")" /qn || die "msiexec could not uninstall $name.msi"
for entry in "${entries[@]}"; do
  if shown="$(wine reg query "$entry" /s 2>&1)"; then
    die "$entry is still there after uninstalling: $shown"
  fi
  printf '%s: %s\n' "$entry" "$(tr -d '\r' <<<"$shown")"
done
[ ! -e "$installed_unix" ] || die "$installed is still there after uninstalling: $(ls -A "$installed_unix")"
wineserver -k 2>/dev/null || true
echo "checked $build/$name.msi"
