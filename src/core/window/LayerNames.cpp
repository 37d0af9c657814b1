/*
 * Copies the group and layer names out of the host's data once, so that lookups need no store
 * afterwards.
 */
#include "window/LayerNames.h"

#include <algorithm>
#include <cstddef>

namespace {

const std::u16string kNoName;

}  // namespace

TLayerNames::TLayerNames(const TJGdata& store) {
  const auto take = [&](const auto& given, auto& names) {
    // Takes no more than both sides hold; names not given stay empty.
    const std::size_t n = std::min(given.size(), names.size());
    for (std::size_t i = 0; i < n; ++i) {
      names[i] = given[i];
      anyGiven_ = anyGiven_ || !given[i].empty();
    }
  };
  take(store.LGrpName, groups_);
  take(store.LayName, layers_);
}

const std::u16string& TLayerNames::OfGroup(int32_t group) const {
  if (group < 0 || group > 15) return kNoName;
  return groups_[static_cast<std::size_t>(group)];
}

const std::u16string& TLayerNames::OfLayer(int32_t group, int32_t layer) const {
  // Both bounds matter: layer 16 of group 0 would otherwise land on index 16, which is layer 0 of
  // group 1.
  if (group < 0 || group > 15 || layer < 0 || layer > 15) return kNoName;
  return layers_[static_cast<std::size_t>(group * 16 + layer)];
}
