#!/usr/bin/env bash
# Installing our desktop files beside a file manager leaves that file manager
# the default for folders, as gio and xdg-mime decide it, in private XDG
# folders (never the system's). The folder action is the file managers' own
# (their action menus), not a MIME handler: an entry that names
# inode/directory becomes the default even with NoDisplay=true, and the
# check shows that it would see such an entry.
# Usage: check_folder_handler.sh PROGRAM_DIR APPLICATION_ENTRY FILE_MANAGER_ACTION SERVICE_MENU
set -uo pipefail
program_dir="$1" entry="$2" action="$3" service_menu="$4"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || fail "$1 not found: install the Debian package $2"
}
need gio libglib2.0-bin
need xdg-mime xdg-utils
need update-desktop-database desktop-file-utils
file_manager=/usr/share/applications/pcmanfm.desktop
[ -f "$file_manager" ] || fail "$file_manager not found: install the Debian package pcmanfm"

root="$(mktemp -d "${TMPDIR:-/tmp}/tcollection-folders.XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/share/applications" "$root/data" "$root/config" "$root/config-dirs"
export XDG_DATA_DIRS="$root/share" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
  XDG_CONFIG_DIRS="$root/config-dirs"
# xdg-mime asks the desktop's own tool when it knows the desktop.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
# gio takes an entry only when its program is installed, on PATH.
export PATH="$program_dir:$PATH"
# gio's words in English.
export LC_ALL=C.UTF-8
cp "$file_manager" "$root/share/applications/"
update-desktop-database "$root/share/applications" || fail "update-desktop-database failed"

# expect_default STAGE ENTRY: both tools name ENTRY the default for folders.
expect_default() {
  local gio_says xdg_says
  gio_says="$(gio mime inode/directory 2>&1)" || fail "$1: gio mime failed: $gio_says"
  xdg_says="$(xdg-mime query default inode/directory 2>&1)" || fail "$1: xdg-mime failed: $xdg_says"
  echo "== $1"
  echo "\$ gio mime inode/directory"
  echo "$gio_says"
  echo "\$ xdg-mime query default inode/directory"
  echo "$xdg_says"
  case "$(head -n 1 <<<"$gio_says")" in
    "Default application for "*": $2") ;;
    *) fail "$1: gio's default for folders is not $2" ;;
  esac
  [ "$xdg_says" = "$2" ] || fail "$1: xdg-mime's default for folders is \"$xdg_says\", not $2"
}

expect_default "the file manager alone" pcmanfm.desktop

# Installed as the package installs them.
cp "$entry" "$root/share/applications/"
mkdir -p "$root/share/file-manager/actions" "$root/share/kio/servicemenus"
cp "$action" "$root/share/file-manager/actions/$(basename "$entry")"
cp "$service_menu" "$root/share/kio/servicemenus/$(basename "$entry")"
update-desktop-database "$root/share/applications" || fail "update-desktop-database failed"
expect_default "with ours installed" pcmanfm.desktop
gio mime inode/directory | grep -qF "$(basename "$entry")" &&
  fail "gio lists $(basename "$entry") among the folder handlers"

# The same entry naming inode/directory takes the folders: what the check
# would catch.
sed -i 's|^Exec=.*|&\nMimeType=inode/directory;|' "$root/share/applications/$(basename "$entry")"
update-desktop-database "$root/share/applications" || fail "update-desktop-database failed"
expect_default "an entry naming inode/directory, for comparison" "$(basename "$entry")"
echo PASS
