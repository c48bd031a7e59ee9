// The window's behaviour, run against the core through a small fake front
// end: what both windows must do alike, one case a row.
#include "tcollection/form/main_form_core.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tcollection/form/error_text.h"

namespace tcollection::form {
namespace {

// A window that keeps each memo's bytes, a clipboard and the boxes shown.
// Names are typed as UTF-8; a memo in another encoding gets "?" for every
// byte that is not ASCII, as a converter lacking those letters would.
class FakeWindow : public MemoWindow {
 public:
  LeadByteSet UseEncoding(int memo, TextEncoding encoding) override {
    // Thrown before anything is recorded, so the memo is left with no encoding, as if the template
    // had never been taken in.
    if (memo == takingFails) throw std::bad_alloc();
    // Kept as a history rather than a last value, so a test can see that the choice was made just
    // once. The at() throws for a memo out of range, -1 included, as the cast makes it a huge
    // index.
    encodings.at(static_cast<std::size_t>(memo)).push_back(encoding);
    return {};
  }
  std::string ClassName(int memo) override {
    // Needs an earlier UseEncoding for this memo: back() on an empty history is undefined.
    if (encodings.at(static_cast<std::size_t>(memo)).back() == TextEncoding::Utf8) return name;
    std::string encoded;
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 0x80) {
        encoded += c;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        // Reached for the first byte of a character only, since the test above skips continuation
        // bytes (10xxxxxx). So "\xD0\x96" gives one "?": 0xD0 & 0xC0 is 0xC0, while 0x96 & 0xC0 is
        // 0x80.
        encoded += '?';
      }
    }
    return encoded;
  }
  // Reads the whole text, as a memo showing it might.
  void ShowText(int memo, const textview::TextSource& text) override {
    std::string& bytes = texts.at(static_cast<std::size_t>(memo));
    // New text drops the selection, so the core has to call SelectAll after the last fill and
    // before a copy; CopyToClipboard checks this.
    selected.at(static_cast<std::size_t>(memo)) = false;
    ++fills;
    bytes.clear();
    // One buffer serves every line, so the bytes that come back are appended at once, before the
    // next call can reuse it.
    std::string scratch;
    for (std::size_t line = 0; line < text.LineCount(); ++line) {
      // The length takes in the line's break, so the memo's bytes show which line ends the model
      // supplied.
      bytes += text.Bytes(line, 0, text.LineLength(line) + text.BreakLength(line), scratch);
    }
  }
  void SelectAll(int memo) override { selected.at(static_cast<std::size_t>(memo)) = true; }
  void CopyToClipboard(int memo) override {
    // Fails before the clipboard is touched, so it still holds its old text.
    if (copyFails) throw std::bad_alloc();
    // A failed ASSERT also returns from this function, leaving the clipboard as it was.
    ASSERT_TRUE(selected.at(static_cast<std::size_t>(memo)));
    clipboard = texts.at(static_cast<std::size_t>(memo));
  }
  int ActivePageIndex() const override { return page; }
  // Nothing is queued: the fake only counts, and a test plays the event loop by calling the core's
  // Turn itself.
  void PostTurn() override { ++posted; }
  void AfterRegeneration() override { ++regenerations; }

  std::string name = "TMyItem";
  // Also the index of the memo in front; -1 stands for no page at all.
  int page = 0;
  bool copyFails = false;
  // The memo whose template runs out of memory as it is taken in.
  int takingFails = -1;
  std::array<std::string, TemplateCount> texts;
  std::array<bool, TemplateCount> selected{};
  std::array<std::vector<TextEncoding>, TemplateCount> encodings;
  std::string clipboard = "before";
  // Counts fills of both memos together, so a test compares it with a figure taken earlier.
  int fills = 0;
  int posted = 0;
  int regenerations = 0;
};

// A form in a folder of its own holding the templates a case gives, its
// handlers run as a front end runs them: every error ends in a box.
class Form {
 public:
  Form(const std::optional<std::string>& cpp, const std::optional<std::string>& h,
       int takingFails = -1)
      : folder_(NewFolder()), old_(std::filesystem::current_path()) {
    // Set before FormCreate below, because a case's script runs too late to make the taking in of
    // a template fail.
    window.takingFails = takingFails;
    // Templates are found by bare file name, so the folder has to be current before they are
    // written and read. The current folder belongs to the whole process, hence old_.
    std::filesystem::current_path(folder_);
    const std::optional<std::string> files[] = {cpp, h};
    for (int page = 0; page < TemplateCount; ++page) {
      // No value means no file, while an empty string makes an empty file; the cases tell the two
      // apart. Binary mode keeps "\r\n" and "\n" as the case wrote them.
      if (files[page])
        std::ofstream(std::string(TemplateFile(page)), std::ios::binary) << *files[page];
    }
    // Run through Handle, so a missing template ends as a box and the form still gets built, as a
    // front end would have it.
    Handle([this] { core.FormCreate(); });
  }
  // The process leaves the folder before removing it, since Windows will not delete a folder that
  // is current.
  ~Form() {
    Handle([this] { core.FormDestroy(); });
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(folder_);
  }

  template <class Handler>
  void Handle(Handler&& handler) {
    // Stands in for a front end's error box: what is thrown out of a handler is recorded with the
    // full stop the user would see. Only types derived from std::exception are caught.
    try {
      handler();
    } catch (const std::exception& error) {
      boxes.push_back(WithFullStop(error.what()));
    }
  }
  void Show() {
    Handle([this] { core.FormShow(); });
  }
  // A key typed: the box changes, and the event loop turns after it.
  void Type(const std::string& name) {
    // Set before the handler runs, since the core asks the window for the name instead of being
    // handed it.
    window.name = name;
    Handle([this] { core.Edit1Change(); });
    // A separate Handle, so the loop still turns when the change itself ended in an error.
    Handle([this] { core.Turn(); });
  }
  // Keys that arrive together: the loop turns only after the last.
  void TypeAtOnce(const std::vector<std::string>& names) {
    // No Turn is called here, not even at the end: what was folded stays pending until the case
    // turns the loop or copies.
    for (const std::string& name : names) {
      window.name = name;
      Handle([this] { core.Edit1Change(); });
    }
  }
  void Copy() {
    Handle([this] { core.Button1Click(); });
  }
  // Renders fail for a name holding "Huge" in the memos given.
  void FailFor(std::vector<int> memos) {
    // The list is captured by value because the renderer outlives this call. A name such as
    // "THuger" fails too, as "Huge" may stand anywhere in it; for other names and memos the text
    // is filled in normally.
    core.SetRenderer([memos](int memo, std::string_view name, textview::RenderedTextSource& text) {
      for (int failing : memos) {
        if (memo == failing && name.find("Huge") != std::string_view::npos) {
          throw std::bad_alloc();
        }
      }
      text.SetClassName(name);
    });
  }

  // Declared before the core, which is built on it: the window must exist first and be destroyed
  // last.
  FakeWindow window;
  // No regeneration here takes an hour: no folding unless keys come at once.
  MainFormCore core{window, true, [this] { return now_ += std::chrono::microseconds(1); }};
  // In the order shown, which the cases compare exactly, so an extra box fails a case as surely as
  // a missing one.
  std::vector<std::string> boxes;

 private:
  // Tests run side by side, each in a process of its own: a folder no other
  // has taken.
  static std::filesystem::path NewFolder() {
    std::random_device random;
    for (;;) {
      const std::filesystem::path folder =
          std::filesystem::temp_directory_path() / ("form-core-test-" + std::to_string(random()));
      // False means the name was already taken, and another is drawn. Creating and claiming are
      // one step, so two processes cannot both win the same folder.
      if (std::filesystem::create_directory(folder)) return folder;
    }
  }

  std::filesystem::path folder_;
  std::filesystem::path old_;
  // Each reading moves it on by one microsecond, so the two readings around a regeneration differ
  // by just that. It is declared after the core and gets its value later, so the core must not
  // read the clock while it is being built.
  std::chrono::nanoseconds now_{0};
};

// Line ends are mixed on purpose: "\r\n", then "\n", then none. CppFor expects "\r\n" after all
// three, so the model both unifies the breaks and adds the missing last one.
const std::string Cpp = "// [item_class].cpp\r\nclass [item_class];\nend";
// Two placeholders with nothing between them, so a search that skips a byte after a replacement
// would show.
const std::string H = "[item_class][item_class]\n";
std::string CppFor(const std::string& name) {
  return "// " + name + ".cpp\r\nclass " + name + ";\r\nend\r\n";
}
std::string HFor(const std::string& name) { return name + name + "\r\n"; }

// What a row leaves out is an expectation too: both templates present, no box, both memos empty
// and the clipboard untouched at "before".
struct BehaviourCase {
  const char* name;
  std::optional<std::string> cpp = Cpp;
  std::optional<std::string> h = H;
  // Starts after FormCreate has run but before the window is shown, so a script calls Show itself
  // if it needs it.
  std::function<void(Form&)> script;
  std::vector<std::string> boxes;
  std::array<std::string, TemplateCount> texts;
  std::string clipboard = "before";
  int takingFails = -1;
};

// Fields must be named in the order BehaviourCase declares them. The defaults copy Cpp and H,
// which therefore have to be defined above this table.
const BehaviourCase Behaviours[] = {
    {.name = "shown: both memos hold the texts for TMyItem",
     .script = [](Form& f) { f.Show(); },
     .texts = {CppFor("TMyItem"), HFor("TMyItem")}},
    {.name = "typing regenerates both, whichever tab is in front",
     .script =
         [](Form& f) {
           f.Show();
           f.window.page = 1;
           f.Type("TF");
           f.Type("TFoo");
         },
     .texts = {CppFor("TFoo"), HFor("TFoo")}},
    {.name = "no CPP.txt: one box before the window, H.txt never read",
     .cpp = std::nullopt,
     .script =
         [](Form& f) {
           // Reading stops at the first template that fails: the first slot is filled although its
           // file could not be opened, the second is never reached. Typing and copying afterwards
           // must stay silent.
           EXPECT_NE(Templates[0], nullptr);
           EXPECT_EQ(Templates[1], nullptr);
           f.Show();
           f.Type("TBar");
           f.window.page = 1;
           f.Copy();
         },
     .boxes = {"Cannot open file CPP.txt."}},
    {.name = "no H.txt: the .cpp tab works, copying the empty one copies nothing",
     .h = std::nullopt,
     .script =
         [](Form& f) {
           // Page 1 belongs to the missing H.txt. Its memo is empty, so the clipboard must keep
           // "before" rather than be emptied.
           f.Show();
           f.window.page = 1;
           f.Copy();
         },
     .boxes = {"Cannot open file H.txt."},
     .texts = {CppFor("TMyItem"), ""}},
    {.name = "copy takes the tab in front, whole",
     .script =
         [](Form& f) {
           f.Show();
           f.window.page = 1;
           f.Copy();
         },
     .texts = {CppFor("TMyItem"), HFor("TMyItem")},
     .clipboard = HFor("TMyItem")},
    {.name = "copy with no page in front copies nothing",
     .script =
         [](Form& f) {
           f.Show();
           f.window.page = -1;
           f.Copy();
         },
     .texts = {CppFor("TMyItem"), HFor("TMyItem")}},
    {.name = "an empty template copies nothing",
     .cpp = "",
     .script =
         [](Form& f) {
           f.Show();
           f.Copy();
         },
     .texts = {"", HFor("TMyItem")}},
    {.name = "copy runs the folded regeneration first",
     .script =
         [](Form& f) {
           f.Show();
           // Uses up any turn still owed from Show. The scheduler then runs "TA" at once and holds
           // "TAB" back until the next turn; without this step both names would be held.
           f.Handle([&f] { f.core.Turn(); });
           f.TypeAtOnce({"TA", "TAB"});
           EXPECT_TRUE(f.core.RegenerationPending());
           f.Copy();
         },
     .texts = {CppFor("TAB"), HFor("TAB")},
     .clipboard = CppFor("TAB")},
    {.name = "a failed regeneration empties its tab alone and says so once",
     .script =
         [](Form& f) {
           f.Show();
           f.FailFor({1});
           f.Type("THuge");
           // Fails again for the same memo without a box of its own, while the other memo goes on
           // following the name.
           f.Type("THuger");
           EXPECT_EQ(f.window.texts[1], "");
           f.window.page = 1;
           f.Copy();
         },
     .boxes = {"Cannot fill the name into H.txt: out of memory."},
     .texts = {CppFor("THuger"), ""}},
    {.name = "after a success a new failure is reported again",
     .script =
         [](Form& f) {
           f.Show();
           f.FailFor({1});
           f.Type("THuge");
           // This text was the last one shown before the failure emptied the memo. Comparing with
           // the last good name alone would leave the memo empty.
           f.Type("TMyItem");
           EXPECT_EQ(f.window.texts[1], HFor("TMyItem"))
               << "rendered again, not taken as unchanged";
           f.Type("THuge");
         },
     .boxes = {"Cannot fill the name into H.txt: out of memory.",
               "Cannot fill the name into H.txt: out of memory."},
     .texts = {CppFor("THuge"), ""}},
    {.name = "both failing: one box naming both",
     .script =
         [](Form& f) {
           f.Show();
           // WithFullStop only adds to the end of the whole message, so the stop before the line
           // break has to come from the core.
           f.FailFor({0, 1});
           f.Type("THuge");
         },
     .boxes = {"Cannot fill the name into CPP.txt: out of memory.\n"
               "Cannot fill the name into H.txt: out of memory."}},
    {.name = "a failure found by a copy is told after copying what the tab holds",
     .script =
         [](Form& f) {
           f.Show();
           f.FailFor({1});
           f.Handle([&f] { f.core.Turn(); });
           // "TAHuge" is still waiting when the copy starts, so its failure comes up inside the
           // copy. Page 0 rendered well and is copied first; the box about the other tab must not
           // prevent that.
           f.TypeAtOnce({"TA", "TAHuge"});
           f.Copy();
         },
     .boxes = {"Cannot fill the name into H.txt: out of memory."},
     .texts = {CppFor("TAHuge"), ""},
     .clipboard = CppFor("TAHuge")},
    {.name = "a copy that runs out of memory says so in words",
     .script =
         [](Form& f) {
           f.Show();
           // Set after Show, so the memos are already filled and only the copy can fail.
           f.window.copyFails = true;
           f.Copy();
         },
     .boxes = {"Cannot copy the text of CPP.txt: out of memory."},
     .texts = {CppFor("TMyItem"), HFor("TMyItem")}},
    {.name = "no room for H.txt: the box says so in words, the .cpp tab works",
     .script =
         [](Form& f) {
           f.Show();
           f.window.page = 1;
           f.Copy();
         },
     .boxes = {"Cannot read H.txt: out of memory."},
     .texts = {CppFor("TMyItem"), ""},
     .takingFails = 1},
    {.name = "a name holding line breaks is filled in as it stands",
     .script = [](Form& f) { f.Type("T\r\nX\n"); },
     .texts = {CppFor("T\r\nX\n"), HFor("T\r\nX\n")}},
    {.name = "a name the template's encoding lacks becomes ?",
     .cpp = "// \xC7\xE0\xE3 [item_class]\r\n",
     .script = [](Form& f) { f.Type("T\xD0\x96"); },
     .texts = {"// \xC7\xE0\xE3 T?\r\n", HFor("T\xD0\x96")}},
};

class Behaviour : public testing::TestWithParam<BehaviourCase> {};

// Each row gets a fresh form and folder. The checks run while the form still lives, as its
// destructor clears the templates and removes the folder.
TEST_P(Behaviour, AsBothWindowsDoIt) {
  const BehaviourCase& c = GetParam();
  Form form(c.cpp, c.h, c.takingFails);
  c.script(form);
  EXPECT_EQ(form.boxes, c.boxes);
  for (int page = 0; page < TemplateCount; ++page) {
    EXPECT_EQ(form.window.texts[page], c.texts[page]) << "memo " << page;
  }
  EXPECT_EQ(form.window.clipboard, c.clipboard);
}

// GoogleTest allows only letters, digits and underscores in these names, so the rows' own
// sentences cannot serve and the index is used: "case0" is the first row.
INSTANTIATE_TEST_SUITE_P(MainForm, Behaviour, testing::ValuesIn(Behaviours),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MainForm, TemplatesLiveFromFormCreateToFormDestroy) {
  {
    // Kept in a block of its own, so that the destructor, and FormDestroy with it, has run before
    // the last two checks.
    Form form(Cpp, H);
    EXPECT_NE(Templates[0], nullptr);
    EXPECT_NE(Templates[1], nullptr);
  }
  EXPECT_EQ(Templates[0], nullptr);
  EXPECT_EQ(Templates[1], nullptr);
}

TEST(MainForm, ATemplatesBytesAreHeldOnceByItsMemosModel) {
  Form form(Cpp, H);
  // Stops the test before the lines below follow a null pointer.
  ASSERT_NE(Templates[0], nullptr);
  EXPECT_TRUE(Templates[0]->empty()) << "given to the model";
  EXPECT_TRUE(Templates[1]->empty()) << "given to the model";
  form.Show();
  // The size is that of the text as shown, with the name filled in and the line ends made "\r\n",
  // not of the template's own bytes.
  EXPECT_EQ(form.core.TextSize(0), CppFor("TMyItem").size());
  EXPECT_EQ(form.core.TextSize(1), HFor("TMyItem").size());
}

TEST(MainForm, TheSameTextAgainLeavesTheMemoAlone) {
  Form form(Cpp, "no placeholder\r\n");
  form.Show();
  // Taken after Show, so the first fills don't count and the checks below measure only what typing
  // adds.
  const int fills = form.window.fills;
  form.Type("TMyItem");
  EXPECT_EQ(form.window.fills, fills) << "the same name";
  form.Type("TOther");
  EXPECT_EQ(form.window.fills, fills + 1) << "only the memo whose template holds a placeholder";
}

TEST(MainForm, EachTemplatesEncodingIsChosenOnceFromItsBytes) {
  // The first bytes are not valid UTF-8: 0xC7 starts a two-byte character, but 0xE0 cannot
  // continue it. In the second, 0xD0 0x96 is a whole character.
  Form form("\xC7\xE0\xE3 [item_class]\r\n", "\xD0\x96 [item_class]\r\n");
  form.Show();
  form.Type("TA");
  form.Type("TB");
  // A list of one entry, after three names have been shown, proves that typing never asks for the
  // encoding again.
  EXPECT_EQ(form.window.encodings[0], std::vector{TextEncoding::Windows1251});
  EXPECT_EQ(form.window.encodings[1], std::vector{TextEncoding::Utf8});
}

// Bytes that are valid UTF-8 and not plain ASCII, or that start with its byte order mark, give
// Utf8 on either system. The rest depends on the system: invalid bytes, such as a final 0xD0 with
// nothing after it, mean Windows1251 where the system is UTF-8 and the system's own set elsewhere.
TEST(EncodingFor, UnicodeWhereTheBytesSaySoTheSystemsSetOtherwise) {
  struct Case {
    // The literal after the byte order mark is split in two because a hex escape takes all the hex
    // digits that follow, and the "b" of "bom" is one.
    std::string bytes;
    bool systemIsUtf8;
    TextEncoding expected;
  } cases[] = {
      {"plain", true, TextEncoding::Utf8},
      {"\xD0\x96", true, TextEncoding::Utf8},
      {"\xC6 cp1251", true, TextEncoding::Windows1251},
      {"cut short \xD0", true, TextEncoding::Windows1251},
      // An 8-bit system: ASCII reads the same in its set.
      {"plain", false, TextEncoding::System},
      {"", false, TextEncoding::System},
      {"\xEF\xBB\xBF"
       "bom",
       false, TextEncoding::Utf8},
      {"\xD0\x96", false, TextEncoding::Utf8},
      {"\xC6\xE8\xE2", false, TextEncoding::System},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingFor(c.bytes, c.systemIsUtf8), c.expected) << c.bytes << " " << c.systemIsUtf8;
  }
}

}  // namespace
}  // namespace tcollection::form
