// A template rendered as its bytes arrive, in pieces of any size and through
// an output buffer of any size, against rendering the whole of it at once.
//
// Input layout:
//   byte 0        piece size - 1 (1 to 256 bytes a piece)
//   byte 1        output buffer size (0 to 255; the renderer takes at least 16)
//   byte 2        lead bytes: even none, odd Shift_JIS
//   byte 3        class-name length N
//   N bytes       class name (fewer if the input ends first)
//   the rest      template text
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "render_stream.h"
#include "tcollection/generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t piece = static_cast<unsigned char>(input[0]) + std::size_t{1};
  const std::size_t buffer = static_cast<unsigned char>(input[1]);
  const tcollection::LeadByteSet leadBytes =
      input[2] & 1 ? tcollection::LeadByteSet::ForCharset("SHIFT_JIS") : tcollection::LeadByteSet();
  const std::size_t nameSize =
      std::min<std::size_t>(static_cast<unsigned char>(input[3]), size - 4);
  const std::string_view name = input.substr(4, nameSize);
  const std::string_view text = input.substr(4 + nameSize);

  // Only a name longer than the buffer is written past it, and on its own.
  tcollection::fuzz::StringSink sink(std::max({buffer, std::size_t{16}, name.size()}));
  tcollection::StreamRenderer renderer(name, sink, leadBytes, buffer);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    if (!renderer.Feed(text.substr(at, piece))) break;
  }
  renderer.Finish();
  const std::string whole =
      tcollection::RenderTemplate(tcollection::TemplateLines::FromText(text), name, leadBytes);
  tcollection::fuzz::ExpectEqual("rendered in pieces against rendered whole", whole, sink.text);
  return 0;
}
