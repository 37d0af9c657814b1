// Where the window opens. The stored position is used as it is unless it would leave the window's
// title bar on no monitor at all (a monitor unplugged, settings copied from another computer, a
// position edited in the settings file): then the window opens inside the nearest monitor's work
// area, so that the tool never looks dead.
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

// The window's outer size.
struct TScreenSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

// `topLeft` is the stored position of the window's outer rectangle, which may lie anywhere in the
// 32-bit range; `workAreas` the work areas of the monitors (none: the stored position stands).
// Returns the window's top-left corner.
TScreenPoint PlaceOnScreen(TScreenPoint topLeft, TScreenSize size,
                           std::span<const TScreenRect> workAreas);
