// Cuts text into a TemplateLines piece by piece, so that a file can be read
// in chunks that stay in cache instead of into one more text-sized buffer.
#pragma once

#include <cstddef>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection {

class LineCutter {
 public:
  // `sizeHint`: the expected length of the whole text, to size the buffers.
  LineCutter(TemplateLines& lines, std::size_t sizeHint);

  // The next piece of the text. Pieces after the one holding a NUL are
  // ignored, as is the rest of that one.
  void Feed(std::string_view piece);
  bool Ended() const { return ended_; }

  // Ends the last line, which needs no break of its own.
  void Finish();

 private:
  TemplateLines& lines_;
  bool lineOpen_ = false;  // a line has begun and not yet been ended
  bool afterCr_ = false;   // the last piece ended with CR: a leading LF belongs to it
  bool ended_ = false;     // a NUL has ended the text
};

}  // namespace tcollection
