/*
 * Checks how ViewUpdates decides when work is due. Owe hands work straight back outside an update
 * and collects it between Begin and End, while OweLater keeps it for a posted call that ends in
 * Settle. Both ways share one set of owed work, so whichever comes first takes it and the other
 * finds nothing.
 */
#include "tcollection/textview/view_updates.h"

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

using Work = ViewUpdates::Work;

TEST(ViewUpdates, OutsideAnUpdateWorkIsDoneAtOnce) {
  ViewUpdates updates;
  EXPECT_EQ(updates.Owe(Work::Layout | Work::Paint), Work::Layout | Work::Paint);
  EXPECT_FALSE(updates.Owes(Work::Layout | Work::Paint)) << "nothing left owed";
}

TEST(ViewUpdates, NestedUpdatesGiveBackWhatWasOwedAtTheOutermostEndOnly) {
  ViewUpdates updates;
  updates.Begin();
  EXPECT_EQ(updates.Owe(Work::Measure), Work::None);
  updates.Begin();
  EXPECT_EQ(updates.Owe(Work::Paint), Work::None);
  EXPECT_EQ(updates.End(), Work::None) << "inner end";
  EXPECT_EQ(updates.End(), Work::Measure | Work::Paint) << "outermost end";
  EXPECT_EQ(updates.End(), Work::None) << "unbalanced end";
  // The surplus End must not push the nesting count below zero, or this work would not come back
  // at once.
  EXPECT_EQ(updates.Owe(Work::Paint), Work::Paint) << "after the unbalanced end";
  updates.Begin();
  EXPECT_EQ(updates.End(), Work::None) << "an update that changed nothing";
}

TEST(ViewUpdates, WorkFoundWhilePaintingIsPostedOnceAndSettledLater) {
  ViewUpdates updates;
  EXPECT_TRUE(updates.OweLater(Work::Layout)) << "the first asks for a call";
  EXPECT_FALSE(updates.OweLater(Work::Layout)) << "one call is already posted";
  EXPECT_EQ(updates.Settle(), Work::Layout);
  EXPECT_EQ(updates.Settle(), Work::None);

  // Inside an update the posted call leaves it to the update's end.
  EXPECT_TRUE(updates.OweLater(Work::Layout));
  updates.Begin();
  EXPECT_EQ(updates.Settle(), Work::None);
  // Settle gave back nothing but still used up the posted call, so OweLater asks for another
  // although the layout was already owed.
  EXPECT_TRUE(updates.OweLater(Work::Layout)) << "settled: a new call is needed";
  EXPECT_EQ(updates.End(), Work::Layout);

  // Work done meanwhile for another reason is not done twice.
  EXPECT_FALSE(updates.OweLater(Work::Layout));
  // Done clears the debt but not the posted call, which still arrives and must find nothing to do.
  updates.Done(Work::Layout);
  EXPECT_EQ(updates.Settle(), Work::None);
}

}  // namespace
}  // namespace tcollection::textview
