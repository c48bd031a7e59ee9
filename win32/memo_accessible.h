// What a screen reader sees of a memo: an IAccessible with the role of a
// text, read-only, named as its tab, whose value is the text.
#pragma once

#include <windows.h>

namespace tcollection {

class MemoView;

// The answer to WM_GETOBJECT for OBJID_CLIENT.
LRESULT AccessibleResult(const MemoView& view, WPARAM wParam);

}  // namespace tcollection
