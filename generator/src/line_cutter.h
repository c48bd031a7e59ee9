// Cuts text into a TemplateLines piece by piece, so that a file can be read
// in chunks that stay in cache instead of into one more text-sized buffer.
#pragma once

#include <cstddef>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection {

class LineCutter {
 public:
  // `sizeHint`: the expected length of the whole text, 0 if unknown; room
  // is still taken only as the text arrives.
  LineCutter(TemplateLines& lines, std::size_t sizeHint);

  // The next piece of the text. Pieces after the one holding a NUL are
  // ignored, as is the rest of that one.
  void Feed(std::string_view piece);
  bool Ended() const { return ended_; }

  // Ends the last line, which needs no break of its own.
  void Finish();

  // The length of the joined text that belongs to lines already ended, and
  // dropping it: for rendering a text as it is read, holding no more than
  // its longest line.
  std::size_t CompleteSize() const;
  void DropComplete();

 private:
  void MakeRoom(std::size_t incoming);

  TemplateLines& lines_;
  std::size_t expected_ = 0;  // the buffer size a text of the hinted size needs
  bool lineOpen_ = false;     // a line has begun and not yet been ended
  bool afterCr_ = false;      // the last piece ended with CR: a leading LF belongs to it
  bool ended_ = false;        // a NUL has ended the text
};

}  // namespace tcollection
