#!/usr/bin/env bash
# Builds the Windows download build-windows-package/tcollection-<version>-windows-x86_64.zip:
# both programs, the sample templates beside them (so that the window started
# from that folder finds them), the README with the screenshots it shows, and
# the licence.
# Usage: scripts/package windows [--check]
#   --check  also unpack the zip into a throwaway folder, check what the
#            programs link against and carry, and run both from there under
#            Wine: tcollection-gen on the samples, and the window on a
#            private X display until it shows and closes with Escape.
set -euo pipefail
source "$(dirname "$0")/common.sh"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/package windows [--check]" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix icoutils)
$check && packages+=(wine wine64 xvfb xdotool openbox)
ensure_packages "${packages[@]}"

cd "$ROOT"
build="$ROOT/build-windows-package"
# -static as the toolchain says (the flags given here replace its own), -s to
# leave the symbols out.
cmake --preset windows -B "$build" -DBUILD_TESTING=OFF "-DCMAKE_EXE_LINKER_FLAGS=-static -s" >/dev/null ||
  die "cmake could not configure $build"
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tcollection tcollection-gen ||
  die "the build failed"

version="$(sed -n 's/.*Version = "\(.*\)";/\1/p' "$build/generator/include/tcollection/version.h")"
[ -n "$version" ] || die "no version in $build/generator/include/tcollection/version.h"
name="tcollection-$version-windows-x86_64"
stage="$build/stage"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/$name"
cp "$build/bin/tcollection.exe" "$build/bin/tcollection-gen.exe" \
  "$ROOT/templates/CPP.txt" "$ROOT/templates/H.txt" "$ROOT/README.md" "$stage/$name/"
cp "$ROOT/LICENSE" "$stage/$name/LICENSE.txt"
# The pictures the README shows, where it looks for them.
readme_images() { sed -n 's/.*!\[[^]]*\](\([^)]*\)).*/\1/p' "$1"; }
while read -r image; do
  mkdir -p "$stage/$name/$(dirname "$image")"
  cp "$ROOT/$image" "$stage/$name/$image" || die "the README shows $image, which is missing"
done < <(readme_images "$ROOT/README.md")
# Fixed times, so that the same sources make the same zip.
find "$stage" -exec touch -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}" {} +
(cd "$stage" && cmake -E tar cf "$build/$name.zip" --format=zip -- "$name") ||
  die "could not write $build/$name.zip"
echo "$build/$name.zip"

$check || exit 0

unpacked="$(mktemp -d "${TMPDIR:-/tmp}/tcollection-zip.XXXXXX")"
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$build/$name.zip") || die "the zip does not unpack"
dir="$unpacked/$name"
for file in tcollection.exe tcollection-gen.exe CPP.txt H.txt README.md LICENSE.txt; do
  [ -f "$dir/$file" ] || die "the zip lacks $file"
done
while read -r image; do
  [ -f "$dir/$image" ] || die "the zip's README shows $image, which the zip lacks"
done < <(readme_images "$dir/README.md")

# Windows' own DLLs only: the C runtime every Windows has, and for the
# window user32, gdi32 and comctl32.
allowed='^(KERNEL32|msvcrt|USER32|GDI32|COMCTL32)\.dll$'
for exe in tcollection.exe tcollection-gen.exe; do
  while read -r dll; do
    [[ "$dll" =~ $allowed ]] || die "$exe needs $dll, which Windows does not ship"
  done < <(x86_64-w64-mingw32-objdump -p "$dir/$exe" | sed -n 's/^\s*DLL Name: //p')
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

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
got="$(wine "$dir/tcollection-gen.exe" --version | head -n 1 | tr -d "\r")" || die "tcollection-gen.exe does not run under Wine"
[ "$got" = "tcollection-gen $version" ] || die "tcollection-gen.exe --version says \"$got\""
out="$(cd "$dir" && wine tcollection-gen.exe CPP.txt TMyItem)" || die "tcollection-gen.exe cannot render CPP.txt"
grep -qF '[item_class]' <<<"$out" && die "CPP.txt still holds the placeholder after rendering"
grep -qF TMyItem <<<"$out" || die "CPP.txt rendered without the class name"

# The window, started from the folder as a double click would, shows its
# texts, no error box, and closes with Escape: on a display of its own, so
# with a Wine server started there, not the one the commands above left.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
"$ROOT/win32/e2e/zip_window_check.sh" "$dir" "$ROOT/qt/e2e/x11_session.sh" ||
  die "the window from the zip did not start and close under Wine"
echo "checked $build/$name.zip"
