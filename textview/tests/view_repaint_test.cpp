// What a change of the text leaves a view to repaint: a new name, the same
// source keeping its lines, repaints only the lines in sight that hold the
// placeholder and the caret's; anything else repaints every line.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/rendered_text_source.h"
#include "tcollection/textview/view_core.h"

namespace tcollection::textview {
namespace {

// Placeholders on lines 1 and 5; the view has an empty line 7 after the
// last break. The caret is on line 6.
constexpr std::string_view Text =
    "// header\r\nclass [item_class];\r\n\r\nint x;\r\nint y;\r\n"
    "[item_class]::[item_class]() {}\r\n}\r\n";
constexpr Position Caret{6, 1};

struct Shown {
  RenderedTextSource source{RenderedText(TemplateLines::FromText(std::string(Text)))};
  RenderedTextSource other{RenderedText(TemplateLines::FromText(std::string(Text)))};
  ViewCore view;
};

struct Case {
  const char* label;
  std::function<void(Shown&)> change;
  std::size_t first = 0;  // the lines in sight
  std::size_t count = 8;
  bool scrolled = false;
  std::optional<std::vector<std::size_t>> lines;  // none: every line
};

// The window's way: a new name on the model, then the same source again.
void Name(Shown& s, std::string_view name) {
  s.source.SetClassName(name);
  s.view.ShowSource(s.source);
}

const Case Cases[] = {
    {"a new name", [](Shown& s) { Name(s, "TFoo"); }, 0, 8, false,
     std::vector<std::size_t>{1, 5, 6}},
    {"through TextChanged",
     [](Shown& s) {
       s.source.SetClassName("TFoo");
       s.view.TextChanged();
     },
     0, 8, false, std::vector<std::size_t>{1, 5, 6}},
    {"a name of the same length", [](Shown& s) { Name(s, "TYourItem"); }, 0, 8, false,
     std::vector<std::size_t>{1, 5, 6}},
    {"two names before a repaint",
     [](Shown& s) {
       Name(s, "TFoo");
       Name(s, "TBarBaz");
     },
     0, 8, false, std::vector<std::size_t>{1, 5, 6}},
    {"no placeholder in sight", [](Shown& s) { Name(s, "TFoo"); }, 2, 3, false,
     std::vector<std::size_t>{}},
    {"the caret's line alone in sight", [](Shown& s) { Name(s, "TFoo"); }, 6, 5, false,
     std::vector<std::size_t>{6}},
    {"nothing changed", [](Shown&) {}, 0, 8, false, std::vector<std::size_t>{}},
    {"a selection",
     [](Shown& s) {
       s.view.SetSelection({3, 0}, {3, 2});
       Name(s, "TFoo");
     },
     0, 8, false, std::nullopt},
    {"scrolled sideways", [](Shown& s) { Name(s, "TAMuchLongerItemClass"); }, 0, 8, true,
     std::nullopt},
    {"a name with a break", [](Shown& s) { Name(s, "A\r\nB"); }, 0, 8, false, std::nullopt},
    {"back from a name with a break",
     [](Shown& s) {
       Name(s, "A\r\nB");
       Name(s, "TFoo");
     },
     0, 8, false, std::nullopt},
    // The same line count, but the text cut at the names' breaks.
    {"one break for another",
     [](Shown& s) {
       Name(s, "\r");
       (void)s.view.TakeRepaint(0, 8, false);
       Name(s, "\n");
     },
     0, 8, false, std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}},
    {"a failed name",
     [](Shown& s) {
       s.source.ShowNothing();
       s.view.ShowSource(s.source);
     },
     0, 8, false, std::nullopt},
    {"another source",
     [](Shown& s) {
       s.other.SetClassName("TMyItem");
       s.view.ShowSource(s.other);
     },
     0, 8, false, std::nullopt},
    {"bytes of its own", [](Shown& s) { s.view.SetText(std::string(Text)); }, 0, 8, false,
     std::nullopt},
    {"other characters",
     [](Shown& s) {
       s.view.SetCharacters(Characters::SingleByte());
       Name(s, "TFoo");
     },
     0, 8, false, std::nullopt},
};

TEST(ViewRepaint, ANewNameRepaintsOnlyTheLinesItChanged) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.label);
    Shown s;
    Name(s, "TMyItem");
    s.view.SetSelection(Caret, Caret);
    (void)s.view.TakeRepaint(0, 8, false);
    c.change(s);
    const Repaint repaint = s.view.TakeRepaint(c.first, c.count, c.scrolled);
    if (c.lines) {
      EXPECT_FALSE(repaint.all);
      EXPECT_EQ(repaint.lines, *c.lines);
    } else {
      EXPECT_TRUE(repaint.all);
    }
    // Taken: nothing more is owed.
    const Repaint again = s.view.TakeRepaint(0, 8, false);
    EXPECT_FALSE(again.all);
    EXPECT_TRUE(again.lines.empty());
  }
}

}  // namespace
}  // namespace tcollection::textview
