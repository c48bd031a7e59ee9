#include "tcollection/form/main_form_core.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "tcollection/utf8.h"

tcollection::TemplateLines* Templates[tcollection::form::TemplateCount] = {};

namespace tcollection::form {

namespace {

// The error's own words, but for running out of memory, which a standard
// library names only by its type.
std::string Reason(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) ? "out of memory" : error.what();
}

void AddLine(std::string& report, const std::string& line) {
  // The box adds the last full stop itself.
  if (!report.empty()) report += ".\n";
  report += line;
}

}  // namespace

TextEncoding EncodingFor(std::string_view bytes, bool systemIsUtf8) {
  if (systemIsUtf8) return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1251;
  // ASCII is UTF-8 too: a template of it is read once, not twice.
  return HasNonAscii(bytes) && IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::System;
}

MainFormCore::MainFormCore(MemoWindow& window, bool systemIsUtf8,
                           RegenerationScheduler::Clock clock)
    : window_(window),
      systemIsUtf8_(systemIsUtf8),
      scheduler_([this] { RegenerateAll(); }, [this] { window_.PostTurn(); }, std::move(clock)) {}

void MainFormCore::FormCreate() {
  // The first failure ends it: without "CPP.txt", "H.txt" is not even read.
  for (int page = 0; page < TemplateCount; ++page) {
    Templates[page] = new TemplateLines;
    try {
      LoadTemplate(*Templates[page], std::string(TemplateFile(page)));
      TakeTemplate(page);
    } catch (const std::bad_alloc&) {
      // Said in words, as a failed regeneration or copy is.
      throw std::runtime_error("Cannot read " + std::string(TemplateFile(page)) +
                               ": out of memory");
    }
  }
}

void MainFormCore::TakeTemplate(int page) {
  MemoState& state = Slot(page);
  TemplateLines& lines = *Templates[page];
  // The placeholders are found by the scan of the template's encoding.
  state.leadBytes = window_.UseEncoding(page, EncodingFor(lines.JoinedText(), systemIsUtf8_));
  state.text = std::make_unique<textview::RenderedTextSource>(
      RenderedText(std::move(lines), state.leadBytes));
}

void MainFormCore::FormDestroy() {
  // The models stay for as long as the memos that may still read them.
  for (TemplateLines*& lines : Templates) {
    delete lines;
    lines = nullptr;
  }
}

std::size_t MainFormCore::TextSize(int memo) const {
  const MemoState& state = Slot(memo);
  return state.text ? static_cast<std::size_t>(state.text->Size()) : 0;
}

void MainFormCore::RegenerateAll() {
  // Each memo on its own: one that fails shows nothing, rather than the text
  // for an older name, and leaves the others to be regenerated.
  std::string report;
  for (int memo = 0; memo < TemplateCount; ++memo) {
    try {
      Regenerate(memo);
      failures_.Succeeded(memo);
    } catch (const std::exception& error) {
      MemoState& state = Slot(memo);
      state.className.reset();
      state.text->ShowNothing();
      window_.ShowText(memo, *state.text);
      if (!failures_.Failed(memo)) continue;
      AddLine(report, "Cannot fill the name into " + std::string(TemplateFile(memo)) + ": " +
                          Reason(error));
    }
  }
  window_.AfterRegeneration();
  if (!report.empty()) throw std::runtime_error(report);
}

void MainFormCore::Regenerate(int memo) {
  MemoState& state = Slot(memo);
  // A template never read (an earlier one could not be opened): the memo
  // stays empty.
  if (!state.text) return;
  // Read afresh for each memo, as the box may have changed in between.
  const std::string className = window_.ClassName(memo);
  // How many placeholders a template holds does not depend on the name, so
  // the text stays as it is for the same name, or for any when it has none.
  if (state.className &&
      (*state.className == className || state.text->Model().PlaceholderCount() == 0)) {
    return;
  }
  state.className.reset();  // until the name is taken
  if (render_) {
    render_(memo, className, *state.text);
  } else {
    state.text->SetClassName(className);
  }
  state.className = className;
  window_.ShowText(memo, *state.text);
}

void MainFormCore::Button1Click() {
  // What is copied is the text for the name in the box, never an older one.
  // A regeneration that fails here is reported after the copy, which takes
  // what the tab in front then holds (nothing, if it was that tab's).
  std::string report;
  try {
    scheduler_.RunPending();
  } catch (const std::exception& error) {
    report = error.what();
  }
  const int page = window_.ActivePageIndex();
  try {
    if (page >= 0 && page < TemplateCount) Copy(page);
  } catch (const std::exception& error) {
    AddLine(report,
            "Cannot copy the text of " + std::string(TemplateFile(page)) + ": " + Reason(error));
  }
  if (!report.empty()) throw std::runtime_error(report);
}

void MainFormCore::Copy(int memo) {
  window_.SelectAll(memo);
  // As WM_COPY with nothing selected: the clipboard keeps what it holds.
  if (TextSize(memo) == 0) return;
  window_.CopyToClipboard(memo);
}

}  // namespace tcollection::form
