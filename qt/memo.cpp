/*
 * Reads a memo's whole text back as one start-to-end range.
 */
#include "memo.h"

namespace tcollection {

QString Memo::Text() const { return view_->TextBetween({}, view_->EndPosition()); }

}  // namespace tcollection
