// Where the window opens. The stored position is used as it is unless it would leave the window's
// title bar on no monitor at all (a monitor unplugged, settings copied from another computer):
// then the window opens inside the nearest monitor's work area, so that the tool never looks dead.
#pragma once

#include <cstdint>
#include <span>

struct TScreenRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;  // exclusive
  int32_t Bottom = 0;
};

struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

// `window` is the window's outer rectangle at the stored position; `workAreas` the work areas of
// the monitors (none: the stored position stands). Returns the window's top-left corner.
TScreenPoint PlaceOnScreen(const TScreenRect& window, std::span<const TScreenRect> workAreas);
