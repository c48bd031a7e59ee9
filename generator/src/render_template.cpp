#include <cstring>

#include "tcollection/generator.h"

namespace tcollection {

namespace {

// Length of the unbroken run of lead bytes just before `pos`, counted back no
// further than the scan start. Candidates arrive in increasing order, so the
// result for the previous candidate is remembered: a run that reaches back to
// it continues with its run, and no byte is counted twice.
class LeadRunCounter {
 public:
  LeadRunCounter(const LeadByteSet& leadBytes, const char* scanStart)
      : leadBytes_(leadBytes), memoPos_(scanStart) {}

  void Restart(const char* scanStart) {
    memoPos_ = scanStart;
    memoRun_ = 0;
  }

  std::size_t RunBefore(const char* pos) {
    const char* q = pos;
    while (q > memoPos_ && leadBytes_.Contains(static_cast<unsigned char>(q[-1]))) --q;
    const std::size_t run = static_cast<std::size_t>(pos - q) + (q == memoPos_ ? memoRun_ : 0);
    memoPos_ = pos;
    memoRun_ = run;
    return run;
  }

 private:
  const LeadByteSet& leadBytes_;
  const char* memoPos_;
  std::size_t memoRun_ = 0;
};

}  // namespace

void ReplaceItemClass(std::string_view text, std::string_view className, std::string& out,
                      const LeadByteSet& leadBytes) {
  out.clear();
  const std::size_t tagSize = ItemClassTag.size();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (text.size() < tagSize) {
    out.append(text);
    return;
  }
  // The last position where a whole tag still fits.
  const char* const lastStart = end - tagSize;
  const bool doubleByte = !leadBytes.Empty();

  const char* scan = begin;  // where the search resumed after the last replacement
  const char* from = begin;  // next byte to search from
  LeadRunCounter leadRuns(leadBytes, scan);
  while (from <= lastStart) {
    const void* hit =
        std::memchr(from, ItemClassTag[0], static_cast<std::size_t>(lastStart - from) + 1);
    if (!hit) break;
    const char* at = static_cast<const char*>(hit);
    from = at + 1;
    if (std::memcmp(at + 1, ItemClassTag.data() + 1, tagSize - 1) != 0) continue;
    if (doubleByte && leadRuns.RunBefore(at) % 2 == 1) continue;  // a trail byte

    out.append(scan, static_cast<std::size_t>(at - scan));
    out.append(className);
    scan = from = at + tagSize;
    leadRuns.Restart(scan);
  }
  out.append(scan, static_cast<std::size_t>(end - scan));
}

void RenderTemplate(const TemplateLines& lines, std::string_view className, std::string& out,
                    const LeadByteSet& leadBytes) {
  ReplaceItemClass(lines.JoinedText(), className, out, leadBytes);
}

std::string RenderTemplate(const TemplateLines& lines, std::string_view className,
                           const LeadByteSet& leadBytes) {
  std::string out;
  out.reserve(lines.JoinedText().size());
  RenderTemplate(lines, className, out, leadBytes);
  return out;
}

}  // namespace tcollection
