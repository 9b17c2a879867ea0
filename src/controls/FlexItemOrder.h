#pragma once
// Reordering the gallery's items, apart from any view: the item nearest to a
// point and a move within the list that checks its target first. Pure.

#include "FlexViewValues.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace controls {

// The index of the item whose centre lies nearest to (x, y), leaving out
// `exclude`: ties go to the lower index; 0 when no item lies nearer than
// 1,000,000 points (an empty list, or only `exclude`).
std::int64_t indexFromXY(std::span<FlexItemFrame* const> items, int x, int y, const FlexItemFrame* exclude);

enum class ItemMoveOutcome {
  outOfRange,  // the new index is not between 0 and the last index: nothing changes
  notFound,    // the item is not in the list: nothing changes
  unchanged,   // the item is already there
  moved,
};

// Moves `item` (searched from the last index down) to `newIndex` of the list
// without it. The new index is checked before anything else.
template <typename T>
ItemMoveOutcome moveItem(std::vector<T>& items, const T& item, std::int64_t newIndex) {
  if (newIndex < 0 || newIndex >= static_cast<std::int64_t>(items.size())) return ItemMoveOutcome::outOfRange;
  const auto found = std::find(items.rbegin(), items.rend(), item);
  if (found == items.rend()) return ItemMoveOutcome::notFound;
  const auto index = static_cast<std::int64_t>(std::distance(found, items.rend()) - 1);
  if (index == newIndex) return ItemMoveOutcome::unchanged;
  T moving = std::move(items[static_cast<std::size_t>(index)]);
  items.erase(items.begin() + index);
  items.insert(items.begin() + newIndex, std::move(moving));
  return ItemMoveOutcome::moved;
}

}  // namespace controls
