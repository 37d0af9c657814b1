#include "window/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// A grip of the title bar this wide and high must lie on a monitor for the user to reach it.
constexpr int64_t kGripWidth = 48;
constexpr int64_t kGripHeight = 20;

bool TitleBarReachable(const TScreenRect& window, const TScreenRect& area) {
  const int64_t width =
      std::min<int64_t>(area.Right, window.Right) - std::max<int64_t>(area.Left, window.Left);
  const int64_t height = std::min<int64_t>(area.Bottom, int64_t{window.Top} + kGripHeight) -
                         std::max<int64_t>(area.Top, window.Top);
  return width >= std::min<int64_t>(kGripWidth, int64_t{window.Right} - window.Left) &&
         height >= std::min<int64_t>(kGripHeight, int64_t{window.Bottom} - window.Top);
}

// Squared distance from a point to a rectangle; 0 inside.
int64_t DistanceSquared(int64_t x, int64_t y, const TScreenRect& area) {
  const int64_t dx = x < area.Left ? area.Left - x : (x >= area.Right ? x - area.Right + 1 : 0);
  const int64_t dy = y < area.Top ? area.Top - y : (y >= area.Bottom ? y - area.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

TScreenPoint PlaceOnScreen(const TScreenRect& window, std::span<const TScreenRect> workAreas) {
  const TScreenPoint stored{window.Left, window.Top};
  if (workAreas.empty()) return stored;
  for (const TScreenRect& area : workAreas) {
    if (TitleBarReachable(window, area)) return stored;
  }
  // The nearest work area to the window's centre takes it, as far inside as it fits.
  const int64_t cx = (int64_t{window.Left} + window.Right) / 2;
  const int64_t cy = (int64_t{window.Top} + window.Bottom) / 2;
  const TScreenRect* nearest = &workAreas.front();
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const TScreenRect& area : workAreas) {
    const int64_t d = DistanceSquared(cx, cy, area);
    if (d < best) {
      best = d;
      nearest = &area;
    }
  }
  const int64_t width = int64_t{window.Right} - window.Left;
  const int64_t height = int64_t{window.Bottom} - window.Top;
  const int64_t left =
      std::max<int64_t>(nearest->Left, std::min<int64_t>(window.Left, nearest->Right - width));
  const int64_t top =
      std::max<int64_t>(nearest->Top, std::min<int64_t>(window.Top, nearest->Bottom - height));
  return {static_cast<int32_t>(left), static_cast<int32_t>(top)};
}
