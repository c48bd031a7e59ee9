#include <string>
#include <string_view>
#include <utility>

#include "line_cutter.h"
#include "read_chunks.h"
#include "tcollection/generator.h"
#include "tcollection/input_file.h"

namespace tcollection {

void LoadTemplate(TemplateLines& list, const std::string& fileName) {
  InputFile file(fileName, InputFile::Kind::RegularFile);
  // Into a list of our own, so that a failed read leaves `list` as it was.
  TemplateLines lines;
  LineCutter cutter(lines, static_cast<std::size_t>(file.SizeAtOpen()));
  ReadChunks(file, [&](std::string_view chunk) {
    cutter.Feed(chunk);
    return !cutter.Ended();
  });
  cutter.Finish();
  list = std::move(lines);
}

}  // namespace tcollection
