/*
 * Decodes the host's state numbers once, in the constructor, into one array for groups and one for
 * layers; the lookups then only read these and answer Free for indexes out of range.
 */
#include "layers/LayerStates.h"

#include <algorithm>
#include <cstddef>

TPlaceState StateOfValue(int32_t value) {
  if (value < 0) return TPlaceState::Free;  // no form the host prints
  // The tens digit is tested before the units digit, so 20 is Protected although it ends in 0.
  switch ((value / 10) % 10) {
    case 2:
    case 3:
    case 6:
    case 7:
      return TPlaceState::Protected;
    default:
      break;
  }
  if (value % 10 == 0) return TPlaceState::Hidden;
  if ((value / 10) % 10 == 0) return TPlaceState::DisplayOnly;
  return TPlaceState::Free;
}

TLayerStates::TLayerStates(const TJGdata& store) {
  const auto take = [&](const auto& values, const auto& given, auto& states) {
    const std::size_t n = std::min({values.size(), given.size(), states.size()});
    for (std::size_t i = 0; i < n; ++i) {
      // Skipped entries keep the initial Free; a value of 0 would read as Hidden.
      if (!given[i]) continue;
      states[i] = StateOfValue(values[i]);
      anyGiven_ = true;
    }
  };
  take(store.LGrpStat, store.LGrpStatGiven, groups_);
  take(store.LayStat, store.LayStatGiven, layers_);
}

TPlaceState TLayerStates::OfGroup(int32_t group) const {
  if (group < 0 || group > 15) return TPlaceState::Free;
  return groups_[static_cast<std::size_t>(group)];
}

TPlaceState TLayerStates::At(int32_t group, int32_t layer) const {
  if (group < 0 || group > 15 || layer < 0 || layer > 15) return TPlaceState::Free;
  // Relies on the enumerators' order: a Hidden group with a Free layer gives Hidden. Group 2,
  // layer 3 is index 35.
  return std::max(groups_[static_cast<std::size_t>(group)],
                  layers_[static_cast<std::size_t>(group * 16 + layer)]);
}

TPlaceState TLayerStates::OfLayer(int32_t group, int32_t layer) const {
  if (group < 0 || group > 15 || layer < 0 || layer > 15) return TPlaceState::Free;
  return layers_[static_cast<std::size_t>(group * 16 + layer)];
}
