// Rendering as the bytes arrive gives exactly what rendering the whole
// template gives, however the bytes are split and however small the output
// buffer.
#include "render_stream.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tcollection/generator.h"

namespace tcollection {
namespace {

using namespace std::string_literals;

// Collects the output and records the largest write and the number of writes, from which a test
// can tell whether the buffer limit was kept.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    text += bytes;
    largest = std::max(largest, bytes.size());
    ++writes;
  }
  std::string text;
  std::size_t largest = 0;
  std::size_t writes = 0;
};

// Cuts the text into pieces of `pieceSize`, the last one possibly shorter; zero would never
// advance. When Feed returns false no more is fed, but Finish still runs before the text is taken.
std::string Streamed(std::string_view text, std::string_view name, std::size_t pieceSize,
                     std::size_t outputBuffer, const LeadByteSet& leadBytes = {}) {
  StringSink sink;
  StreamRenderer renderer(name, sink, leadBytes, outputBuffer);
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    if (!renderer.Feed(text.substr(at, pieceSize))) break;
  }
  renderer.Finish();
  return sink.text;
}

TEST(StreamRendererTest, SameBytesAsRenderingTheWholeTemplate) {
  const std::string texts[] = {
      "",
      "[item_class]",
      "a\r\nb[item_class]c\rd\n\re[item_class][item_class]\r\n",
      "x[item_class\r\n]y\r\r\n\n",
      "head\n[item_class]\0tail[item_class]\n"s,
      std::string(100, 'x') + "[item_class]" + std::string(50, 'y') + "\r",
  };
  // Lengths 0, 1, 16, 17 and 40 fall on both sides of the 16-byte block used by the placeholder
  // scan.
  const std::string names[] = {"", "T", "TSixteenBytes123", "TSeventeenBytes12",
                               std::string(40, 'N')};
  for (const std::string& text : texts) {
    for (const std::string& name : names) {
      const std::string whole = RenderTemplate(TemplateLines::FromText(text), name);
      // Pieces shorter than the 12-byte placeholder split it across several Feed calls, and the
      // smallest buffers cannot hold the longer names whole.
      for (std::size_t piece : {1, 2, 3, 7, 13, 64, 4096}) {
        for (std::size_t buffer : {1, 16, 17, 100, 1 << 20}) {
          EXPECT_EQ(Streamed(text, name, piece, buffer), whole)
              << "text " << testing::PrintToString(text) << ", name " << name << ", pieces of "
              << piece << ", buffer " << buffer;
        }
      }
    }
  }
}

TEST(StreamRendererTest, TrailBytesOfDoubleByteCharactersAreNotMatched) {
  // Shift-JIS: 0x81 is a lead byte, so "[" right after an odd run of them
  // is a trail byte and no placeholder starts there.
  const LeadByteSet sjis = LeadByteSet::ForCharset("SHIFT_JIS");
  const std::string text = "\x81[item_class]\n\x81\x81[item_class]\r\n\x81\x81\x81[item_class]";
  const std::string whole = RenderTemplate(TemplateLines::FromText(text), "T", sjis);
  // Pins the reference to literal bytes first, so the two renderers cannot agree on a wrong
  // result. The runs before "[" are 1, 2 and 3 long, and only the even one lets the name in.
  ASSERT_EQ(whole, "\x81[item_class]\r\n\x81\x81T\r\n\x81\x81\x81[item_class]\r\n");
  for (std::size_t piece : {1, 2, 5, 64}) {
    EXPECT_EQ(Streamed(text, "T", piece, 16, sjis), whole) << piece;
  }
}

TEST(StreamRendererTest, OutputIsHandedOnInsideALongLine) {
  std::string line;
  for (int i = 0; i < 10000; ++i) line += "[item_class]";
  StringSink sink;
  const std::string name(100, 'N');
  StreamRenderer renderer(name, sink, {}, 4096);
  renderer.Feed(line);
  renderer.Finish();
  // 10,000 placeholders become 100 bytes each, and the CR LF that closes the line adds 2.
  EXPECT_EQ(sink.text.size(), 1'000'002u);
  EXPECT_LE(sink.largest, 4096u);
  // With at most 4096 bytes a write, 1,000,002 bytes need at least 244 writes, so output must
  // leave before the line's end is known.
  EXPECT_GE(sink.writes, 1'000'002u / 4096);
}

}  // namespace
}  // namespace tcollection
