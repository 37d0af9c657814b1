// Which part of the paper the preview pane shows: a scale in pane pixels per paper millimetre and
// where the paper's origin falls in the pane. Paper y grows upwards, pane y downwards.
#pragma once

#include "window/PreviewPicture.h"

struct TPanePointF {
  double x = 0.0;
  double y = 0.0;
};

struct TPreviewView {
  double scale = 1.0;
  double originX = 0.0;
  double originY = 0.0;

  TPanePointF ToPane(TPaperPoint p) const { return {originX + p.x * scale, originY - p.y * scale}; }
  TPaperPoint ToPaper(TPanePointF p) const {
    return {(p.x - originX) / scale, (originY - p.y) / scale};
  }
  bool operator==(const TPreviewView&) const = default;
};

// The scales a view keeps to, whatever the zoom: far enough apart for any drawing, near enough
// for pane coordinates to stay exact.
inline constexpr double kMinPreviewScale = 1e-6;
inline constexpr double kMaxPreviewScale = 1e6;

// `box` centred in a pane of width × height pixels with `margin` pixels free on every side, as
// large as fits. An empty box shows the paper's origin at the centre; a box without width or
// height (one point, a vertical line) is fitted by the size it has, or shown at one pixel per
// millimetre when it has none.
TPreviewView FitView(const TPaperBox& box, int width, int height, int margin);
// Zoomed by `factor` keeping the paper under `at` where it is.
TPreviewView ZoomAt(const TPreviewView& view, TPanePointF at, double factor);
// Moved by (dx, dy) pane pixels.
TPreviewView PanBy(const TPreviewView& view, double dx, double dy);
