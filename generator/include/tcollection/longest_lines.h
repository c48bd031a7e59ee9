// Which lines of a rendered template are the longest, for any name, from
// what is known at load.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tcollection {

// A rendered line is `base + tags * n` bytes long, where `base` counts its
// template bytes outside placeholders, `tags` its placeholders and `n` the
// name's length. Which lines are longest changes with n; but a line that
// `Tracked` others beat at every n (with more placeholders and no fewer
// other bytes, or as many placeholders and more other bytes) never ranks, so
// only the rest are kept: the lines that rank with an empty name, and for
// longer names the few on the upper edge of (tags, base).
class LongestLineCandidates {
 public:
  static constexpr std::size_t Tracked = 16;

  // Every line once, in order.
  void Add(std::size_t line, std::size_t base, std::size_t tags);
  // Drops what cannot rank; after the last Add.
  void Finish();

  // Up to Tracked lines for a name of `nameLength` bytes, longest first,
  // earlier first on ties. Linear in the candidates kept.
  std::vector<std::size_t> Longest(std::size_t nameLength) const;

  std::size_t CandidateCount() const { return candidates_.size(); }
  std::size_t Bytes() const;

  struct Entry {
    std::size_t line;
    std::size_t base;
    std::size_t tags;
  };

 private:
  // While lines arrive: for each placeholder count, the Tracked lines with
  // the most other bytes, and the same over all lines (how they rank with an
  // empty name), each a heap whose top ranks last.
  std::unordered_map<std::size_t, std::vector<Entry>> groups_;
  std::vector<Entry>* lastGroup_ = nullptr;
  std::size_t lastTags_ = 0;
  std::vector<Entry> byBase_;

  std::vector<Entry> candidates_;
};

}  // namespace tcollection
