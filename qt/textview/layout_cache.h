// The layouts of recently shown lines. Two generations: when the newer one
// is full it becomes the older and a fresh one starts; a layout found in
// the older moves back to the newer. What every paint uses thus stays,
// even next to a line too long for the budget, and memory stays bounded.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "line_layout.h"

namespace tcollection {

class LayoutCache {
 public:
  using LayoutPtr = std::shared_ptr<const LineLayout>;

  LayoutCache(std::size_t maxLayouts, qsizetype maxUnits)
      : maxLayouts_(maxLayouts), maxUnits_(maxUnits) {}

  LayoutPtr Find(std::size_t line) {
    if (const auto it = current_.find(line); it != current_.end()) return it->second;
    const auto it = previous_.find(line);
    if (it == previous_.end()) return nullptr;
    LayoutPtr layout = it->second;
    previous_.erase(it);
    currentUnits_ += layout->Length();
    current_.emplace(line, layout);
    return layout;
  }

  void Insert(std::size_t line, LayoutPtr layout) {
    if (current_.size() >= maxLayouts_ || currentUnits_ + layout->Length() > maxUnits_) {
      previous_ = std::move(current_);
      current_.clear();
      currentUnits_ = 0;
    }
    currentUnits_ += layout->Length();
    current_.emplace(line, std::move(layout));
  }

  void Clear() {
    current_.clear();
    previous_.clear();
    currentUnits_ = 0;
  }

 private:
  std::size_t maxLayouts_;
  qsizetype maxUnits_;
  std::unordered_map<std::size_t, LayoutPtr> current_;
  std::unordered_map<std::size_t, LayoutPtr> previous_;
  qsizetype currentUnits_ = 0;
};

}  // namespace tcollection
