#include "memo.h"

namespace tcollection {

QString Memo::Text() const { return view_->TextBetween({0, 0}, view_->EndPosition()); }

}  // namespace tcollection
