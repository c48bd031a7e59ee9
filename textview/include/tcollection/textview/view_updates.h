// What a text view owes the screen after a change, and when it may pay it.
//
// Four kinds of work: Measure (find the widest line again), Layout (the
// scroll bars' ranges from the line count and that width), Paint (all of
// it) and PaintText (what the text's changes leave to repaint, as
// ViewCore::TakeRepaint says). The view asks this state what to do and does
// exactly what it is told:
//
//   Owe(work)      outside an update: `work` comes back, to be done now;
//                  inside one: remembered, nothing comes back.
//   Begin, End     nest; only the End of the outermost gives back what was
//                  owed meanwhile (nothing, if nothing changed).
//   OweLater(work) for work found where it cannot be done, while painting:
//                  remembered; true only the first time, when the view must
//                  post a call to Settle.
//   Settle()       what is owed, unless inside an update, whose End will
//                  give it back.
//   Done(work)     the view did `work` for another reason: none of it stays
//                  owed.
#pragma once

namespace tcollection::textview {

class ViewUpdates {
 public:
  enum Work : unsigned { None = 0, Measure = 1, Layout = 2, Paint = 4, PaintText = 8 };

  void Begin() { ++depth_; }

  [[nodiscard]] Work End() {
    if (depth_ == 0 || --depth_ > 0) return None;
    return Take();
  }

  [[nodiscard]] Work Owe(unsigned work) {
    if (depth_ == 0) return static_cast<Work>(work);
    owed_ |= work;
    return None;
  }

  [[nodiscard]] bool OweLater(unsigned work) {
    owed_ |= work;
    if (posted_) return false;
    posted_ = true;
    return true;
  }

  [[nodiscard]] Work Settle() {
    posted_ = false;
    return depth_ > 0 ? None : Take();
  }

  void Done(unsigned work) { owed_ &= ~work; }

  bool Updating() const { return depth_ > 0; }
  bool Owes(unsigned work) const { return (owed_ & work) != 0; }

 private:
  Work Take() {
    const auto work = static_cast<Work>(owed_);
    owed_ = None;
    return work;
  }

  int depth_ = 0;
  unsigned owed_ = None;
  bool posted_ = false;
};

}  // namespace tcollection::textview
