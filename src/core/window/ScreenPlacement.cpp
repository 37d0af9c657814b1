#include "window/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// A grip of the title bar this wide and high must lie on a monitor for the user to reach it.
constexpr int64_t kGripWidth = 48;
constexpr int64_t kGripHeight = 20;

// In 64 bits: a corner near the end of the 32-bit range plus the window's size lies beyond it.
struct TWideRect {
  int64_t Left, Top, Right, Bottom;
};

TWideRect Widened(const TScreenRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

bool TitleBarReachable(const TWideRect& window, const TWideRect& area) {
  const int64_t width = std::min(area.Right, window.Right) - std::max(area.Left, window.Left);
  const int64_t height =
      std::min(area.Bottom, window.Top + kGripHeight) - std::max(area.Top, window.Top);
  return width >= std::min(kGripWidth, window.Right - window.Left) &&
         height >= std::min(kGripHeight, window.Bottom - window.Top);
}

// Squared distance from a point to a rectangle; 0 inside. Each distance may reach 2^33, whose
// square no integer type holds: a double does, exactly for any distance on real screens.
double DistanceSquared(int64_t x, int64_t y, const TWideRect& area) {
  const int64_t dx = x < area.Left ? area.Left - x : (x >= area.Right ? x - area.Right + 1 : 0);
  const int64_t dy = y < area.Top ? area.Top - y : (y >= area.Bottom ? y - area.Bottom + 1 : 0);
  return static_cast<double>(dx) * static_cast<double>(dx) +
         static_cast<double>(dy) * static_cast<double>(dy);
}

int32_t ClampedToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

TScreenPoint PlaceOnScreen(TScreenPoint topLeft, TScreenSize size,
                           std::span<const TScreenRect> workAreas) {
  if (workAreas.empty()) return topLeft;
  const int64_t width = std::max<int64_t>(size.Width, 0);
  const int64_t height = std::max<int64_t>(size.Height, 0);
  const TWideRect window{topLeft.X, topLeft.Y, topLeft.X + width, topLeft.Y + height};
  for (const TScreenRect& area : workAreas) {
    if (TitleBarReachable(window, Widened(area))) return topLeft;
  }
  // The nearest work area to the window's centre takes it, as far inside as it fits.
  const int64_t cx = (window.Left + window.Right) / 2;
  const int64_t cy = (window.Top + window.Bottom) / 2;
  TWideRect nearest = Widened(workAreas.front());
  double best = std::numeric_limits<double>::infinity();
  for (const TScreenRect& area : workAreas) {
    const double d = DistanceSquared(cx, cy, Widened(area));
    if (d < best) {
      best = d;
      nearest = Widened(area);
    }
  }
  const int64_t left = std::max(nearest.Left, std::min(window.Left, nearest.Right - width));
  const int64_t top = std::max(nearest.Top, std::min(window.Top, nearest.Bottom - height));
  return {ClampedToInt32(left), ClampedToInt32(top)};
}
