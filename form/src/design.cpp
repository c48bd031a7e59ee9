/*
 * Answers questions about the form's fixed table of controls: which entry has a name, which memo
 * and template belong to a page, and in what order Tab and the arrow keys visit the controls.
 * Checks at compile time hold the table to the order and the pages that the rest relies on. The
 * references handed out point into the table itself, so they are not copies.
 */
#include "tcollection/form/design.h"

#include <stdexcept>
#include <string>

namespace tcollection::form {

namespace {

// Looks for each control's parent among the entries before it. An empty parent stands for the
// window and needs no entry; a control that names itself or an unknown parent fails the check.
constexpr bool EachAfterItsParent() {
  for (std::size_t i = 0; i < ControlTable.size(); ++i) {
    const std::string_view parent = ControlTable[i].parent;
    if (parent.empty()) continue;
    bool before = false;
    for (std::size_t j = 0; j < i; ++j) before = before || ControlTable[j].name == parent;
    if (!before) return false;
  }
  return true;
}
static_assert(EachAfterItsParent(), "a control is created after the control it lies on");

// The place in the table of the memo on the sheet of page `page`; -1 for
// none. (An index, not a pointer: GCC's undefined-behaviour sanitizer makes a
// pointer's comparison with null no constant expression.)
constexpr int FindMemoOfPage(int page) {
  for (const ControlDesign& sheet : ControlTable) {
    if (sheet.kind != ControlKind::TabSheet || sheet.pageIndex != page) continue;
    for (std::size_t i = 0; i < ControlTable.size(); ++i) {
      const ControlDesign& memo = ControlTable[i];
      if (memo.kind == ControlKind::Memo && memo.parent == sheet.name) return static_cast<int>(i);
    }
  }
  return -1;
}

// With this check passed, MemoOfPage cannot throw for a page from 0 to TemplateCount - 1.
constexpr bool EveryPageHasAMemoAndATemplate() {
  for (int page = 0; page < TemplateCount; ++page) {
    const int memo = FindMemoOfPage(page);
    if (memo < 0 || ControlTable[static_cast<std::size_t>(memo)].templateFile.empty()) return false;
  }
  return true;
}
static_assert(EveryPageHasAMemoAndATemplate(), "pages 0 to TemplateCount - 1 each show a template");

// The window's own tab stops in their order.
std::vector<const ControlDesign*> WindowStops() {
  std::vector<const ControlDesign*> stops;
  for (const ControlDesign& control : ControlTable) {
    // A negative tabOrder keeps a control out of both the Tab order and the arrow ring.
    if (control.parent.empty() && control.tabOrder >= 0) stops.push_back(&control);
  }
  // Stable, so that controls with the same tabOrder stay in the order of the table.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  return stops;
}

}  // namespace

const WindowDesign& MainWindow() { return MainWindowDesign; }

std::span<const ControlDesign> Controls() { return ControlTable; }

int IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < ControlTable.size(); ++i) {
    if (ControlTable[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const ControlDesign& Control(std::string_view name) {
  const int index = IndexOf(name);
  // Tested before the cast, which would turn -1 into an index far beyond the table.
  if (index < 0) throw std::out_of_range("No control " + std::string(name));
  return ControlTable[static_cast<std::size_t>(index)];
}

const ControlDesign& MemoOfPage(int page) {
  const int memo = FindMemoOfPage(page);
  if (memo < 0) throw std::out_of_range("No page " + std::to_string(page));
  return ControlTable[static_cast<std::size_t>(memo)];
}

std::string_view TemplateFile(int page) { return MemoOfPage(page).templateFile; }

std::vector<std::string_view> TabStops(int pageInFront) {
  std::vector<std::string_view> stops;
  for (const ControlDesign* stop : WindowStops()) {
    stops.push_back(stop->name);
    // The sheets are no stops; the memo of the one in front is.
    if (stop->kind == ControlKind::PageControl) {
      // A page out of range, such as -1, counts as page 0, so that MemoOfPage does not throw here.
      stops.push_back(
          MemoOfPage(pageInFront >= 0 && pageInFront < TemplateCount ? pageInFront : 0).name);
    }
  }
  return stops;
}

// The same order as TabStops, but without the memo that is added there after the page control.
std::vector<std::string_view> ArrowRing() {
  std::vector<std::string_view> ring;
  for (const ControlDesign* stop : WindowStops()) ring.push_back(stop->name);
  return ring;
}

// The first entry marked as cancel is taken should there be several; with none it throws.
const ControlDesign& CancelButton() {
  for (const ControlDesign& control : ControlTable) {
    if (control.cancel) return control;
  }
  throw std::out_of_range("No cancel button");
}

}  // namespace tcollection::form
