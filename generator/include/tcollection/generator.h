// Code generation for tcollection: reading template files into lines and
// filling the item class's name into them. Pure C++, no GUI dependency.
//
// All text is 8-bit bytes in whatever encoding the template was written in;
// nothing here converts, trims or interprets characters beyond the byte
// values CR, LF, NUL and the placeholder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tcollection/byte_buffer.h"
#include "tcollection/file_open_error.h"
#include "tcollection/locale_charset.h"

namespace tcollection {

// The placeholder that templates use for the item class's name. Matched byte
// for byte and case-sensitively.
inline constexpr std::string_view ItemClassTag = "[item_class]";

// An ordered list of 8-bit lines, none holding CR, LF or NUL (when built by
// the reading rules; `Append` stores what it is given).
//
// Stored as one buffer in which every line is followed by CR LF, plus the
// offset where each line starts. That buffer is exactly the text that
// rendering needs before substitution, so rendering never has to join lines.
class TemplateLines {
 public:
  TemplateLines() = default;

  // Cuts `text` by the template reading rules: the text ends at the first
  // NUL; a line ends at CR LF, a lone LF or a lone CR (LF CR is two breaks);
  // a break at the very end adds no empty line.
  static TemplateLines FromText(std::string_view text);

  std::size_t size() const { return starts_.Size(); }
  bool empty() const { return starts_.Empty(); }
  std::string_view operator[](std::size_t index) const;

  void Append(std::string_view line);
  void Clear();

  // The lines, each followed by CR LF, the last one included.
  std::string_view JoinedText() const { return joined_.View(); }

  std::vector<std::string> ToVector() const;

  friend bool operator==(const TemplateLines& a, const TemplateLines& b) {
    return a.starts_ == b.starts_ && a.joined_ == b.joined_;
  }

 private:
  friend class LineCutter;    // builds both members in one pass
  friend class RenderedText;  // takes the joined text over

  ByteBuffer joined_;
  OffsetList starts_;
};

// Replaces the content of `list` with the lines of the named file. The name
// is used as given (relative names resolve against the current directory).
// Anything that is not a readable regular file -- missing, a directory, a
// FIFO, a device, no permission, held open for writing by another process
// where the system has share modes -- raises EFOpenError promptly, without
// blocking, and leaves `list` unchanged. Reads no more than the size the
// file had when opened.
void LoadTemplate(TemplateLines& list, const std::string& fileName);

// Where rendered bytes go, a bounded piece at a time. Write reports a
// failure by throwing.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// A character set's name as a key: upper case, without '-' or '_', so that
// glibc's "SHIFT_JIS", "Shift-JIS" and "shift_jis" are one set.
std::string CharsetKey(std::string_view charset);

// The lead-byte values of a double-byte code page. A default-constructed set
// is empty: a single-byte code page, in which every match is accepted.
class LeadByteSet {
 public:
  LeadByteSet() = default;
  // Inclusive ranges of lead-byte values.
  LeadByteSet(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> ranges);

  bool Contains(unsigned char byte) const { return bits_[byte]; }
  bool Empty() const;
  void Add(unsigned char byte) { bits_[byte] = true; }

  // The lead bytes of a locale character set name as nl_langinfo(CODESET)
  // spells it ("SHIFT_JIS", "GBK", "BIG5", "EUC-KR", "CP932", ...), from a
  // table of the double-byte code pages of Windows. An empty set for
  // single-byte sets, UTF-8 and any set the table does not list.
  static LeadByteSet ForCharset(std::string_view charset);

  // The lead bytes of any character set, from what its decoder says: the
  // bytes that begin an unfinished character, when a byte below 0x80 can
  // finish one (GB18030, Big5, Shift_JIS), so that a placeholder may seem
  // to begin inside a character. Where no ASCII byte ever continues one
  // (UTF-8, EUC-JP), every match is a real one, and the set is empty.
  template <class Decode>
  static LeadByteSet FromDecoder(const Decode& decode);

  // The environment locale's set: the table's, for a set it lists, and
  // otherwise the C library's decoder's.
  static LeadByteSet ForEnvironment();

 private:
  std::array<bool, 256> bits_{};
};

template <class Decode>
LeadByteSet LeadByteSet::FromDecoder(const Decode& decode) {
  LeadByteSet leads;
  bool asciiContinues = false;
  for (unsigned b = 0; b < 256; ++b) {
    const char lead = static_cast<char>(b);
    if (decode(std::string_view(&lead, 1)) != DecodedBytes::StartOfOne) continue;
    leads.Add(static_cast<unsigned char>(b));
    for (char trail = 1; !asciiContinues && trail < 0x7F; ++trail) {
      const char pair[] = {lead, trail};
      asciiContinues = decode(std::string_view(pair, 2)) == DecodedBytes::OneCharacter;
    }
  }
  return asciiContinues ? leads : LeadByteSet();
}

// The generated text: every line followed by CR LF, every placeholder
// replaced by `className`. Scanning resumes after each replaced placeholder,
// never inside the inserted name. With a non-empty `leadBytes`, a match that
// would begin on the trail byte of a double-byte character (the run of lead
// bytes just before it, counted back no further than where the scan resumed,
// has odd length) is skipped.
std::string RenderTemplate(const TemplateLines& lines, std::string_view className,
                           const LeadByteSet& leadBytes = {});

// The same, into `out`, reusing its storage. `out` must not alias `className`.
void RenderTemplate(const TemplateLines& lines, std::string_view className, std::string& out,
                    const LeadByteSet& leadBytes = {});

// Reads a template and writes its generated text to `sink` as it reads, for
// the command line: "-" is standard input, and pipes, terminals and devices
// are read to their end as `cat` reads them (a directory, or what cannot be
// opened, raises EFOpenError). Holds no more than the longest line and a
// bounded output buffer, and gives the same bytes as RenderTemplate of the
// file's lines.
void RenderTemplateFile(const std::string& fileName, std::string_view className, ByteSink& sink,
                        const LeadByteSet& leadBytes);

// Substitution on an already joined text; what the two overloads above run.
void ReplaceItemClass(std::string_view text, std::string_view className, std::string& out,
                      const LeadByteSet& leadBytes = {});

}  // namespace tcollection
