/*
 * Runs a table of display facts through ChoosePlatform and compares the Qt platform name it
 * returns. Where Wayland and X11 are both present and the user chose nothing, the rows expect
 * "wayland" only with the plugin there, the copy kept and no display option given; otherwise
 * "xcb".
 */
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
      // chosen, wayland, x11, displayOption, waylandPlugin, keepsCopy
      {"X11 alone", {false, false, true, false, true, false}, nullptr},
      {"Wayland without XWayland", {false, true, false, false, false, false}, nullptr},
      {"user's choice stands", {true, true, true, true, false, false}, nullptr},
      {"no Wayland plugin: no warning", {false, true, true, false, false, false}, "xcb"},
      {"sway, KWin: data-control and wl-copy", {false, true, true, false, true, true}, "wayland"},
      {"mutter, weston, or no wl-copy", {false, true, true, false, true, false}, "xcb"},
      {"-display names an X display", {false, true, true, true, true, true}, "xcb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* platform = ChoosePlatform(c.facts);
    if (!c.platform) {
      EXPECT_EQ(platform, nullptr);
    } else {
      // A null here ends the whole test, so later rows do not run.
      ASSERT_NE(platform, nullptr);
      EXPECT_STREQ(platform, c.platform);
    }
  }
}

}  // namespace
}  // namespace tcollection
