#!/usr/bin/env bash
# Checks the sample templates as files and as generated code.
# Usage: check_templates.sh TCOLLECTION-GEN TEMPLATE-DIR
set -euo pipefail
gen="$1"
dir="$2"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for name in CPP.txt H.txt; do
  file="$dir/$name"
  [ -f "$file" ] || { fail "$name is missing"; continue; }
  # Printable ASCII, with CR LF and nothing else as the line break: editors
  # that save LF only or add a byte-order mark break the promise to users.
  if LC_ALL=C grep -q -P '[^\x20-\x7e\r]' "$file"; then fail "$name holds bytes other than printable ASCII and CR LF"; fi
  if LC_ALL=C grep -q -P '\r(?!$)' "$file"; then fail "$name has a CR that is not followed by LF"; fi
  if LC_ALL=C grep -q -P '(?<!\r)$' "$file"; then fail "$name has a line that ends in LF alone"; fi
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "$name does not end with CR LF"
  grep -q -F '[item_class]' "$file" || fail "$name has no [item_class]"

  # Rendering passes every byte through, so the result equals a plain
  # substitution of the file.
  expected="$(LC_ALL=C sed 's/\[item_class\]/TMyItem/g' "$file" | od -An -tx1)"
  actual="$("$gen" "$file" TMyItem | od -An -tx1)"
  [ "$expected" = "$actual" ] || fail "$name renders differently from a plain substitution"
done

cpp="$("$gen" "$dir/CPP.txt" TMyItem | tr -d '\r')"
h="$("$gen" "$dir/H.txt" TMyItem | tr -d '\r')"

balanced() {
  local text="$1" open="$2" close="$3"
  [ "$(tr -cd "$open" <<<"$text" | wc -c)" -eq "$(tr -cd "$close" <<<"$text" | wc -c)" ]
}
for pair in '{}' '()' '[]'; do
  balanced "$cpp" "${pair:0:1}" "${pair:1:1}" || fail "CPP.txt: unbalanced ${pair}"
  balanced "$h" "${pair:0:1}" "${pair:1:1}" || fail "H.txt: unbalanced ${pair}"
done

# The header guards itself and declares both classes; the unit includes it
# under the name the header is saved as.
grep -qx '#ifndef TMyItemH' <<<"$h" || fail "H.txt: no include guard TMyItemH"
grep -qx '#define TMyItemH' <<<"$h" || fail "H.txt: guard not defined"
grep -qx '#endif' <<<"$h" || fail "H.txt: guard not closed"
grep -q '^class PACKAGE TMyItem : public TCollectionItem$' <<<"$h" || fail "H.txt: no item class"
grep -q '^class PACKAGE TMyItemCollection : public TCollection$' <<<"$h" || fail "H.txt: no collection class"
grep -qx '#include "TMyItem.h"' <<<"$cpp" || fail "CPP.txt: does not include TMyItem.h"
grep -qx '#pragma package(smart_init)' <<<"$cpp" || fail "CPP.txt: no smart_init"

# Every member the header declares out of line is defined in the unit.
while read -r class member; do
  grep -q "^[^ ].*${class}::${member}(" <<<"$cpp" || fail "CPP.txt: ${class}::${member} is declared but not defined"
done <<'MEMBERS'
TMyItem TMyItem
TMyItem Assign
TMyItem GetDisplayName
TMyItem SetCaption
TMyItem SetValue
TMyItemCollection TMyItemCollection
TMyItemCollection Add
TMyItemCollection Insert
TMyItemCollection GetItem
TMyItemCollection SetItem
TMyItemCollection GetOwner
TMyItemCollection Update
MEMBERS

[ "$failures" -eq 0 ] || exit 1
echo "sample templates: ok"
