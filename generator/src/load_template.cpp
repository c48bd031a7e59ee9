#include <string>
#include <string_view>
#include <utility>

#include "input_file.h"
#include "line_cutter.h"
#include "read_chunks.h"
#include "tcollection/generator.h"

namespace tcollection {

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Cannot open file " + fileName), fileName_(fileName), reason_(reason) {}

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
