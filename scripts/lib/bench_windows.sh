#!/usr/bin/env bash
# The Windows build's benchmarks under Wine, each beside its Linux peer in
# the same run: a keystroke in the window, and tcollection-gen on 100 MiB.
# Usage: scripts/bench windows [--quick]
# Exit status: 0 when every goal is met, 1 when one is missed or a step fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" python3 g++-mingw-w64-x86-64-posix wine wine64 \
  icoutils xvfb openbox xdotool googletest
command -v python3 >/dev/null || die "python3 not found: it runs the benchmarks"
cd "$ROOT"
jobs="${JOBS:-$(nproc)}"
cmake --preset release -DTCOLLECTION_BUILD_APP=ON >/dev/null || die "configuring the release preset failed"
cmake --build --preset release -j "$jobs" --target window_bench startup_window tcollection-gen make-bench-template \
  >/dev/null || die "the release build failed"
cmake --preset windows >/dev/null || die "configuring the windows preset failed"
cmake --build --preset windows -j "$jobs" --target win32_window_bench tcollection-gen >/dev/null ||
  die "the Windows build failed"

# The Windows window needs a display under Wine; a private one.
source "$ROOT/qt/e2e/x11_session.sh"
skip() { die "$*"; }
export WINEPREFIX="$ROOT/build-windows/wine-prefix-bench" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
tmp="$X11_SESSION_DIR/bench"
mkdir -p "$tmp"
trap 'status=$?; set +e; wineserver -k 2>/dev/null; (exit $status); x11_session_cleanup' EXIT
# shellcheck disable=SC2119  # no Xvfb options
start_xvfb
# One server for the whole run, so that each program's start is Wine's
# usual one, not a server's.
mkdir -p "$WINEPREFIX"
wineserver -p
wine wineboot -i >/dev/null 2>&1 || die "Wine cannot set up a prefix in $WINEPREFIX"
# And one desktop: Wine closes it a moment after its last program ends, and
# the next program's start then waits for a new one, up to ten seconds.
# On Windows the desktop is always there.
wine "$ROOT/build-windows/bin/win32_window_bench.exe" --hold >"$tmp/hold" 2>&1 &
wait_until 60 grep -q holding "$tmp/hold" || die "Wine's desktop did not start: $(cat "$tmp/hold")"
echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)" >&2
python3 bench/report_windows.py --linux-bin "$ROOT/build-release/bin" \
  --windows-bin "$ROOT/build-windows/bin" --tmp "$tmp" --templates "$ROOT/templates" "$@"
