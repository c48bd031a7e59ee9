#include "platform_choice.h"

#include <gtest/gtest.h>

namespace tcollection {
namespace {

TEST(PlatformChoiceTest, RunsWhereTheCopyCanOutliveTheWindow) {
  const struct {
    const char* name;
    PlatformFacts facts;
    const char* platform;  // null: Qt's own choice
  } cases[] = {
      {"X11 alone", {false, false, true, true, false}, nullptr},
      {"Wayland without XWayland", {false, true, false, false, false}, nullptr},
      {"user's choice stands", {true, true, true, false, false}, nullptr},
      {"no Wayland plugin: no warning", {false, true, true, false, false}, "xcb"},
      {"sway, KWin: data-control and wl-copy", {false, true, true, true, true}, "wayland"},
      {"mutter, weston, or no wl-copy", {false, true, true, true, false}, "xcb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* platform = ChoosePlatform(c.facts);
    if (!c.platform) {
      EXPECT_EQ(platform, nullptr);
    } else {
      ASSERT_NE(platform, nullptr);
      EXPECT_STREQ(platform, c.platform);
    }
  }
}

}  // namespace
}  // namespace tcollection
