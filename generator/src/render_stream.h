// Rendering a template as its bytes arrive: whole lines are substituted and
// handed on through a bounded buffer, so that no more than the longest line
// and the buffer are held, whatever the size of the text or the output.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "line_cutter.h"
#include "tcollection/generator.h"

namespace tcollection {

class SinkOutput;

class StreamRenderer {
 public:
  static constexpr std::size_t DefaultOutputBuffer = std::size_t{1} << 20;

  // `className` and `sink` must outlive the renderer.
  StreamRenderer(std::string_view className, ByteSink& sink, const LeadByteSet& leadBytes,
                 std::size_t outputBuffer = DefaultOutputBuffer);
  ~StreamRenderer();

  // The next piece of the template's bytes; false once a NUL has ended the
  // text and no more is wanted.
  bool Feed(std::string_view piece);
  // Renders the last line and hands everything left to the sink.
  void Finish();

 private:
  void RenderComplete();

  TemplateLines pending_;
  LineCutter cutter_;
  const LeadByteSet leadBytes_;  // a copy: callers pass temporaries
  std::unique_ptr<SinkOutput> output_;
};

}  // namespace tcollection
