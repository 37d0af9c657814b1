// The host's layer states, which it writes when the batch file asks for them (#gn): whether an
// element can be put on a layer group and layer at all, and whether it can be seen there.
//
// Written back, "lg"/"ly" only choose the host's write layer group and layer, and a protected
// group or layer cannot become the write layer: elements sent there land on whatever write layer
// was current before. A group that is protected protects all its layers.
#pragma once

#include <array>
#include <cstdint>

#include "jww/JwwGaibu.h"

// Ordered by weight: a place takes the weightier of its group's and its layer's state.
enum class TPlaceState {
  Free,         // editable and shown, or no state given
  DisplayOnly,  // shown, not editable
  Hidden,       // not shown: elements moved there vanish from view
  Protected,    // cannot become the write layer
};

// One state value as the host prints it ("%d": 11 editable and shown, 1 shown only, 0 hidden; a
// tens digit of 2, 3, 6 or 7 marks protection, the last two with the state locked too).
TPlaceState StateOfValue(int32_t value);

class TLayerStates {
 public:
  TLayerStates() = default;  // no state given: every place is free
  // The states the store's file gave; those it did not give count as free.
  explicit TLayerStates(const TJGdata& store);

  // Whether the file gave any state (a batch file without #gn gives none).
  bool AnyGiven() const { return anyGiven_; }
  // The state of layer `layer` of group `group`; free outside 0 to 15.
  TPlaceState At(int32_t group, int32_t layer) const;
  TPlaceState OfGroup(int32_t group) const;
  // The layer's own state, its group's left out.
  TPlaceState OfLayer(int32_t group, int32_t layer) const;

 private:
  std::array<TPlaceState, 16> groups_{};
  std::array<TPlaceState, 256> layers_{};  // index group * 16 + layer
  bool anyGiven_ = false;
};
