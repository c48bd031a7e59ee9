// The main window's behaviour, whatever toolkit draws it: the templates'
// life, the regeneration of the memos, the copy, and their failures. A front
// end's TForm1 owns one, implements MemoWindow with its widgets and calls
// the handlers of the same names from its events; errors come out of them as
// exceptions, for the front end's application-wide handler to show.
//
//   FormCreate   Templates[0] from "CPP.txt", then Templates[1] from "H.txt"
//                only if the first opened; the first failure ends it. Each
//                template read has its encoding chosen from its bytes, which
//                then move into the model of its memo's text.
//   Edit1Change  through the scheduler: now, or folded with the keys behind
//                it. Each memo: the name encoded into its template's
//                encoding and set on its model, which renders nothing; the
//                memo is left alone when the text would come out the same.
//   Button1Click a waiting regeneration runs first; the memo in front is
//                selected and copied, unless its text is empty, which leaves
//                the clipboard as it was.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tcollection/form/design.h"
#include "tcollection/form/regeneration.h"
#include "tcollection/generator.h"
#include "tcollection/textview/rendered_text_source.h"
#include "tcollection/textview/text_source.h"

// Unit Main's templates: Templates[i] is shown in the memo of page i. Null
// until FormCreate loads them; FormDestroy deletes them. A template read
// whole gives its bytes to its memo's model, so they are held once: its list
// is left empty.
extern tcollection::TemplateLines* Templates[tcollection::form::TemplateCount];

namespace tcollection::form {

// How a template's bytes are shown, and what a typed name is encoded into.
enum class TextEncoding {
  Utf8,
  // The system's own 8-bit or double-byte character set.
  System,
  // For bytes that are not UTF-8 on a system whose character set is: the code
  // page the templates of this tool were traditionally written in.
  Windows1251,
};

// UTF-8 when the bytes are valid UTF-8 and the system's set is UTF-8 too or
// they hold something plain ASCII lacks (a byte-order mark, say); Windows-1251
// for other bytes on a UTF-8 system; the system's set otherwise.
TextEncoding EncodingFor(std::string_view bytes, bool systemIsUtf8);

// What the behaviour needs of the window: its memos, its class-name box and
// its pages. Memos are numbered by their pages, 0 first.
class MemoWindow {
 public:
  // Memo `memo` shows its bytes in `encoding` from now on; returns that
  // encoding's lead bytes (none but for a double-byte set).
  virtual LeadByteSet UseEncoding(int memo, TextEncoding encoding) = 0;
  // Edit1's text in the encoding of memo `memo`, "?" for what it lacks.
  virtual std::string ClassName(int memo) = 0;
  // The memo shows `text` from now on, or `text` changed (a new name, or
  // nothing after a failure): the memo reads again what it shows.
  virtual void ShowText(int memo, const textview::TextSource& text) = 0;
  // EM_SETSEL 0, -1.
  virtual void SelectAll(int memo) = 0;
  // WM_COPY: the selection onto the clipboard. Never asked of an empty text.
  virtual void CopyToClipboard(int memo) = 0;
  // 0 for TabSheet1 in front, -1 for none.
  virtual int ActivePageIndex() const = 0;
  // Arranges for MainFormCore::Turn to run once the event loop turns.
  virtual void PostTurn() = 0;
  // Both memos now hold the texts for the name in the box.
  virtual void AfterRegeneration() {}

 protected:
  ~MemoWindow() = default;
};

class MainFormCore {
 public:
  // How a memo's text takes a name: SetClassName, unless a test puts one
  // that fails in its place.
  using Renderer =
      std::function<void(int memo, std::string_view className, textview::RenderedTextSource& text)>;

  MainFormCore(MemoWindow& window, bool systemIsUtf8,
               RegenerationScheduler::Clock clock = RegenerationScheduler::SteadyClock);
  MainFormCore(const MainFormCore&) = delete;
  MainFormCore& operator=(const MainFormCore&) = delete;

  void FormCreate();
  void FormDestroy();
  void FormShow() { Edit1Change(); }
  // The scheduled regeneration reads the box when it runs.
  void Edit1Change() { scheduler_.NameChanged(); }
  void Button1Click();
  // What PostTurn asked for.
  void Turn() { scheduler_.RunPending(); }

  bool RegenerationPending() const { return scheduler_.Pending(); }
  void SetRegenerationBudget(std::chrono::nanoseconds budget) { scheduler_.SetBudget(budget); }
  void SetRenderer(Renderer renderer) { render_ = std::move(renderer); }
  // The length of the text memo `memo` holds.
  std::size_t TextSize(int memo) const;

 private:
  // Each memo's text: its template's model, built once its template is
  // read and its encoding chosen (none for a template never read), and the
  // name it was last set to in that encoding (none before the first and
  // after a failed one).
  struct MemoState {
    LeadByteSet leadBytes;
    std::unique_ptr<textview::RenderedTextSource> text;
    std::optional<std::string> className;
  };

  void TakeTemplate(int page);
  void RegenerateAll();
  void Regenerate(int memo);
  void Copy(int memo);
  MemoState& Slot(int memo) { return memos_.at(static_cast<std::size_t>(memo)); }
  const MemoState& Slot(int memo) const { return memos_.at(static_cast<std::size_t>(memo)); }

  MemoWindow& window_;
  bool systemIsUtf8_;
  std::array<MemoState, TemplateCount> memos_;
  RegenerationScheduler scheduler_;
  RegenerationFailures failures_;
  Renderer render_;
};

}  // namespace tcollection::form
