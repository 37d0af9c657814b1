// The host's names of the layer groups and layers, which it writes when the batch file asks for
// them (#gn). A name counts only where the file gave one: an older batch file gives none, and the
// window then shows bare numbers as it always did.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jww/JwwGaibu.h"

class TLayerNames {
 public:
  TLayerNames() = default;  // no names
  explicit TLayerNames(const TJGdata& store);

  bool AnyGiven() const { return anyGiven_; }
  // "" where the file named none, and outside 0 to 15.
  const std::u16string& OfGroup(int32_t group) const;
  const std::u16string& OfLayer(int32_t group, int32_t layer) const;

 private:
  std::array<std::u16string, 16> groups_;
  std::array<std::u16string, 256> layers_;  // index group * 16 + layer
  bool anyGiven_ = false;
};
