#include "tcollection/longest_lines.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace tcollection {

namespace {

using Entry = LongestLineCandidates::Entry;

// More other bytes first, then the earlier line: the order within one
// placeholder count at any name length.
bool RanksBefore(const Entry& a, const Entry& b) {
  return a.base != b.base ? a.base > b.base : a.line < b.line;
}

// Whether a line would be among the Tracked best so far. Lines come in
// order, so one that only ties the last kept ranks after it. Most lines do
// not rank: this is all they cost.
bool Ranks(const std::vector<Entry>& heap, std::size_t base) {
  return heap.size() < LongestLineCandidates::Tracked || base > heap.front().base;
}

// Keeps the Tracked best of what it is offered, of which `entry` is one.
void Offer(std::vector<Entry>& heap, const Entry& entry) {
  if (heap.size() < LongestLineCandidates::Tracked) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), RanksBefore);
  } else {
    std::pop_heap(heap.begin(), heap.end(), RanksBefore);
    heap.back() = entry;
    std::push_heap(heap.begin(), heap.end(), RanksBefore);
  }
}

}  // namespace

void LongestLineCandidates::Add(std::size_t line, std::size_t base, std::size_t tags) {
  // Neighbouring lines mostly share a placeholder count: no lookup for them.
  if (lastGroup_ == nullptr || tags != lastTags_) {
    lastGroup_ = &groups_[tags];
    lastTags_ = tags;
  }
  if (Ranks(*lastGroup_, base)) Offer(*lastGroup_, {line, base, tags});
  if (Ranks(byBase_, base)) Offer(byBase_, {line, base, tags});
}

void LongestLineCandidates::Finish() {
  std::vector<std::vector<Entry>*> byTags;
  byTags.reserve(groups_.size());
  for (auto& [tags, group] : groups_) byTags.push_back(&group);
  std::sort(byTags.begin(), byTags.end(),
            [](const auto* a, const auto* b) { return a->front().tags > b->front().tags; });

  // From the most placeholders down: a line is beaten at every non-empty
  // name by the kept lines with more placeholders and no fewer other bytes;
  // `above` holds the Tracked largest bases among them.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> above;
  candidates_ = byBase_;
  for (const std::vector<Entry>* group : byTags) {
    for (const Entry& e : *group) {
      if (above.size() < Tracked || above.top() < e.base) candidates_.push_back(e);
    }
    for (const Entry& e : *group) {
      above.push(e.base);
      if (above.size() > Tracked) above.pop();
    }
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Entry& a, const Entry& b) { return a.line < b.line; });
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end(),
                                [](const Entry& a, const Entry& b) { return a.line == b.line; }),
                    candidates_.end());
  candidates_.shrink_to_fit();
  groups_ = {};
  lastGroup_ = nullptr;
  byBase_ = {};
}

std::vector<std::size_t> LongestLineCandidates::Longest(std::size_t nameLength) const {
  struct Ranked {
    std::size_t length;
    std::size_t line;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(candidates_.size());
  for (const Entry& e : candidates_) ranked.push_back({e.base + e.tags * nameLength, e.line});
  const std::size_t kept = std::min(ranked.size(), Tracked);
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                    ranked.end(), [](const Ranked& a, const Ranked& b) {
                      return a.length != b.length ? a.length > b.length : a.line < b.line;
                    });
  std::vector<std::size_t> lines;
  lines.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) lines.push_back(ranked[i].line);
  return lines;
}

std::size_t LongestLineCandidates::Bytes() const { return candidates_.capacity() * sizeof(Entry); }

}  // namespace tcollection
