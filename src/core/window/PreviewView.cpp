/*
 * Each function returns a new view and leaves its input alone; fitting and zooming clamp the scale
 * above zero, which ToPaper needs for its division, then solve ToPane for the origin that puts one
 * chosen paper point at a given pane point.
 */
#include "window/PreviewView.h"

#include <algorithm>
#include <cmath>

TPreviewView FitView(const TPaperBox& box, int width, int height, int margin) {
  // At least one pixel, so margins wider than the pane cannot make the scale zero or negative.
  const double roomX = std::max(1, width - 2 * margin);
  const double roomY = std::max(1, height - 2 * margin);
  TPreviewView view;
  TPaperPoint centre{0.0, 0.0};
  if (!box.Empty()) {
    centre = {(box.left + box.right) / 2.0, (box.bottom + box.top) / 2.0};
    const double spanX = box.right - box.left;
    const double spanY = box.top - box.bottom;
    double scale = 1.0;
    if (spanX > 0.0 && spanY > 0.0)
      scale = std::min(roomX / spanX, roomY / spanY);
    else if (spanX > 0.0)
      scale = roomX / spanX;
    else if (spanY > 0.0)
      scale = roomY / spanY;
    // A tiny span can overflow the quotient to infinity.
    if (!std::isfinite(scale)) scale = 1.0;
    view.scale = std::clamp(scale, kMinPreviewScale, kMaxPreviewScale);
  }
  view.originX = width / 2.0 - centre.x * view.scale;
  view.originY = height / 2.0 + centre.y * view.scale;
  return view;
}

TPreviewView ZoomAt(const TPreviewView& view, TPanePointF at, double factor) {
  // Written as a negation so that NaN is turned away too.
  if (!(factor > 0.0) || !std::isfinite(factor)) return view;
  const TPaperPoint fixed = view.ToPaper(at);
  TPreviewView zoomed = view;
  zoomed.scale = std::clamp(view.scale * factor, kMinPreviewScale, kMaxPreviewScale);
  // Uses the clamped scale, so `at` holds at the limits too. Scale 2, origin 100, at 300: paper
  // 100; factor 2 gives origin 300 - 100 * 4 = -100.
  zoomed.originX = at.x - fixed.x * zoomed.scale;
  zoomed.originY = at.y + fixed.y * zoomed.scale;
  return zoomed;
}

TPreviewView PanBy(const TPreviewView& view, double dx, double dy) {
  TPreviewView moved = view;
  moved.originX += dx;
  moved.originY += dy;
  return moved;
}
