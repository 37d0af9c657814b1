/*
 * Turns paper shapes into integer strokes for the pane, finds the shape under a point and builds
 * the legend of target groups. Drawing runs each shape through one TDrawer: its box is tested
 * against the pane, then it becomes a single dot or a path that is rounded into the shared point
 * list, and Finish sorts the strokes by colour. Hit testing builds the same paths through
 * PanePath, so a click is measured against the outline that is drawn. Group colours, too, come
 * from one function for both strokes and legend.
 */
#include "window/PreviewDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Pane coordinates beyond this are clamped: GDI takes them, and nothing there is seen.
constexpr double kFarOut = 1e6;
// Lines are clipped to the pane grown by this much, so that pens end outside it.
constexpr double kClipMargin = 4.0;

struct TPaneBox {
  double left, top, right, bottom;
};

// Paper's top is its greatest y, while Outside and the size tests need top <= bottom in the pane;
// hence the left-top and right-bottom corners are mapped as pairs.
TPaneBox PaneBoxOf(const TPreviewShape& shape, const TPreviewView& view) {
  const TPaperBox box = ShapeBox(shape);
  const TPanePointF a = view.ToPane({box.left, box.top});
  const TPanePointF b = view.ToPane({box.right, box.bottom});
  return {a.x, a.y, b.x, b.y};
}

// True only when the box lies wholly beyond one side by more than the margin; a box that just
// touches the margin is kept.
bool Outside(const TPaneBox& box, TPaneSize pane, double margin) {
  return box.right < -margin || box.bottom < -margin || box.left > pane.width + margin ||
         box.top > pane.height + margin;
}

// The clamp comes before the rounding, so that a shape far off the pane at high zoom still fits
// int32_t.
TPanePoint Rounded(TPanePointF p) {
  return {static_cast<int32_t>(std::lround(std::clamp(p.x, -kFarOut, kFarOut))),
          static_cast<int32_t>(std::lround(std::clamp(p.y, -kFarOut, kFarOut)))};
}

// Liang-Barsky: the part of a to b inside the box, or false.
bool ClipSegment(TPanePointF& a, TPanePointF& b, const TPaneBox& clip) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<double, 4> p{-dx, dx, -dy, dy};
  const std::array<double, 4> q{a.x - clip.left, clip.right - a.x, a.y - clip.top,
                                clip.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    // No movement across this edge: the segment lies wholly on one side of it, and dividing by p
    // would fail.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // A negative p enters the box at t, a positive one leaves it. In a pane 100 wide the clip runs
    // from -4 to 104; a line from x = -104 to 96 has p = -200 and q = -100 at the left edge, so t0
    // = 0.5 and the line starts at x = -4.
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are reckoned from the old a, so a is overwritten last.
  const TPanePointF start{a.x + t0 * dx, a.y + t0 * dy};
  b = {a.x + t1 * dx, a.y + t1 * dy};
  a = start;
  return true;
}

// The shape's outline in pane coordinates: the points of its line, curve or polygon; for an
// outline, closed by its first point again.
void PanePath(const TPreviewShape& shape, const TPreviewView& view,
              std::vector<TPanePointF>& path) {
  path.clear();
  const auto& v = shape.v;
  switch (shape.kind) {
    case TShapeKind::Line:
      path.push_back(view.ToPane({v[0], v[1]}));
      path.push_back(view.ToPane({v[2], v[3]}));
      break;
    case TShapeKind::Ellipse: {
      const double cx = v[0], cy = v[1], r = v[2], flat = v[3];
      const double cosTilt = std::cos(v[4]), sinTilt = std::sin(v[4]);
      const double start = v[5], sweep = v[6] - v[5];
      // The number of segments grows with the root of the radius in pixels: 100 pixels give
      // sqrt(100) * 6 = 60 for a full turn, and a quarter arc takes about 15 of them. The clamp
      // keeps small curves round and huge ones cheap.
      const double radiusPixels = r * std::max(1.0, std::abs(flat)) * view.scale;
      const int full = std::clamp(static_cast<int>(std::sqrt(radiusPixels) * 6.0), 8, 256);
      const int steps =
          std::max(2, static_cast<int>(std::ceil(full * sweep / (2.0 * std::numbers::pi))));
      for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        // The flatness squeezes the second axis before the tilt turns the point, so start and
        // sweep are angles of the unsqueezed circle.
        const double lx = r * std::cos(t), ly = r * flat * std::sin(t);
        path.push_back(
            view.ToPane({cx + lx * cosTilt - ly * sinTilt, cy + lx * sinTilt + ly * cosTilt}));
      }
      break;
    }
    case TShapeKind::Polygon:
    case TShapeKind::Outline:
      for (int i = 0; i < shape.pointCount; ++i)
        path.push_back(view.ToPane({v[2 * i], v[2 * i + 1]}));
      // A Polyline stroke does not close itself, so an outline repeats its first point; a polygon
      // is left open for its stroke kind to close.
      if (shape.kind == TShapeKind::Outline && shape.pointCount > 0) path.push_back(path.front());
      break;
    case TShapeKind::Point:
      path.push_back(view.ToPane({v[0], v[1]}));
      break;
  }
}

// Collects the strokes of one draw list. It keeps references to the view and the colouring, which
// must outlive it, and Finish moves the list out, so a drawer serves for one list. The path buffer
// is reused from shape to shape to save allocations.
class TDrawer {
 public:
  TDrawer(const TPreviewView& view, TPaneSize pane, const TPreviewColouring& colouring, bool faint)
      : view_(view),
        pane_(pane),
        colouring_(colouring),
        faint_(faint),
        dotTaken_(static_cast<std::size_t>(std::max(pane.width, 0)) *
                  static_cast<std::size_t>(std::max(pane.height, 0))) {}

  void Draw(const TPreviewShape& shape) {
    if (pane_.width <= 0 || pane_.height <= 0) return;
    const TPaneBox box = PaneBoxOf(shape, view_);
    if (Outside(box, pane_, 1.0)) return;
    const uint32_t colour = Colour(shape);
    if (shape.kind == TShapeKind::Point ||
        (box.right - box.left < 1.0 && box.bottom - box.top < 1.0)) {
      Dot({(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0}, colour);
      return;
    }
    PanePath(shape, view_, path_);
    if (shape.kind == TShapeKind::Line) {
      // Only lines are cut to the pane, by moving the two points of their path; other shapes keep
      // all points and rely on the clamp in Rounded.
      const TPaneBox clip{-kClipMargin, -kClipMargin, pane_.width + kClipMargin,
                          pane_.height + kClipMargin};
      if (!ClipSegment(path_[0], path_[1], clip)) return;
    }
    Stroke(shape.kind == TShapeKind::Polygon ? TStrokeKind::Polygon : TStrokeKind::Polyline,
           colour);
  }

  TPreviewDrawList Finish() {
    // Colour by colour, in the order drawn within each colour.
    std::vector<TPreviewStroke> strokes = std::move(list_.strokes);
    // Strokes point into the list by first and count, so they can be reordered while the points
    // stay where they are.
    std::stable_sort(
        strokes.begin(), strokes.end(),
        [](const TPreviewStroke& a, const TPreviewStroke& b) { return a.colour < b.colour; });
    list_.strokes = std::move(strokes);
    return std::move(list_);
  }

 private:
  uint32_t Colour(const TPreviewShape& shape) const {
    uint32_t colour = shape.colour;
    // Without a table the shape keeps its display colour even when target groups are asked for.
    if (colouring_.byTargetGroup && colouring_.table != nullptr)
      colour = GroupColour(TargetGroup(shape, *colouring_.table));
    return faint_ ? FaintColour(colour) : colour;
  }

  void Dot(TPanePointF at, uint32_t colour) {
    // Floor, not truncation: -0.5 must become -1 and be refused, not land in pixel 0.
    const auto x = static_cast<int64_t>(std::floor(at.x));
    const auto y = static_cast<int64_t>(std::floor(at.y));
    if (x < 0 || y < 0 || x >= pane_.width || y >= pane_.height) return;
    uint8_t& taken = dotTaken_[static_cast<std::size_t>(y * pane_.width + x)];
    // The first dot in a pixel wins, whatever colour a later one has; this bounds the dots by the
    // pane's pixels.
    if (taken != 0) return;
    taken = 1;
    list_.strokes.push_back(
        {TStrokeKind::Dot, colour, static_cast<uint32_t>(list_.points.size()), 1});
    list_.points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  }

  void Stroke(TStrokeKind kind, uint32_t colour) {
    // Taken before the points are appended, so it is the index of this stroke's first point.
    const auto first = static_cast<uint32_t>(list_.points.size());
    for (const TPanePointF& p : path_)
      list_.points.push_back(Rounded(p));
    list_.strokes.push_back({kind, colour, first, static_cast<uint32_t>(path_.size())});
  }

  const TPreviewView& view_;
  TPaneSize pane_;
  const TPreviewColouring& colouring_;
  bool faint_;
  std::vector<uint8_t> dotTaken_;  // one per pane pixel: a dot is drawn there already
  std::vector<TPanePointF> path_;
  TPreviewDrawList list_;
};

double SegmentDistance(TPanePointF p, TPanePointF a, TPanePointF b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // A segment of no length has no direction; t = 0 then measures to its one point. The clamp below
  // does the same for points beyond either end.
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd rule: each edge crossed by a ray to the right flips the answer. An edge counts only
// when its ends lie on different sides of p.y, which also keeps the division from a zero height.
bool Inside(TPanePointF p, const std::vector<TPanePointF>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const TPanePointF& a = polygon[i];
    const TPanePointF& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Distance in pixels to the drawn path, or 0 inside a polygon or outline. `path` is scratch space
// that the caller lends and this overwrites.
double Distance(const TPreviewShape& shape, const TPreviewView& view, TPanePointF at,
                std::vector<TPanePointF>& path) {
  PanePath(shape, view, path);
  if (path.size() == 1) return std::hypot(at.x - path[0].x, at.y - path[0].y);
  const bool covers = shape.kind == TShapeKind::Polygon || shape.kind == TShapeKind::Outline;
  if (covers && path.size() >= 3 && Inside(at, path)) return 0.0;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < path.size(); ++i)
    nearest = std::min(nearest, SegmentDistance(at, path[i - 1], path[i]));
  // The polygon's path is open, so its closing edge is measured here; an outline has it in the
  // path already.
  if (shape.kind == TShapeKind::Polygon)
    nearest = std::min(nearest, SegmentDistance(at, path.back(), path.front()));
  return nearest;
}

}  // namespace

// Any number outside 0 to 15 takes the last colour, so both -1 and the legend's 16 mean no group.
uint32_t GroupColour(int group) {
  static constexpr std::array<uint32_t, 17> kColours = {0x0000E0, 0x00A000, 0xE00000, 0x00A0C0,
                                                        0xC000C0, 0xC0A000, 0x0060FF, 0x808000,
                                                        0x8000FF, 0x408040, 0xA06000, 0x6060A0,
                                                        0x0080A0, 0xFF0080, 0x404040, 0x00C080,
                                                        0x808080};  // the last: no group
  return kColours[static_cast<std::size_t>(group >= 0 && group <= 15 ? group : 16)];
}

// Each channel is 30 % of itself and 70 % of 255: 0 becomes 178 and 255 stays 255. No result
// exceeds 8 bits, so the channels can be joined without a carry.
uint32_t FaintColour(uint32_t colour) {
  const auto mix = [&](int shift) {
    const uint32_t c = (colour >> shift) & 0xFF;
    return ((c * 30 + 255 * 70) / 100) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

// Row 0 has no entry to consult, and a negative normalized value leaves the group alone; both fall
// back on the shape's own group, which may be -1.
int TargetGroup(const TPreviewShape& shape, const TLayerTable& table) {
  if (shape.row < 1 || shape.row > kColourRows) return shape.group;
  const int32_t group = NormalizeLayerValue(table.lgrp[static_cast<std::size_t>(shape.row)]);
  return group >= 0 ? group : shape.group;
}

TPreviewDrawList DrawFaint(const TPreviewPicture& picture, const TPreviewView& view, TPaneSize pane,
                           const TPreviewColouring& colouring) {
  TDrawer drawer(view, pane, colouring, true);
  for (const TPreviewShape& shape : picture.Shapes())
    drawer.Draw(shape);
  return drawer.Finish();
}

TPreviewDrawList DrawLit(const TPreviewPicture& picture, std::span<const int> rows,
                         const TPreviewView& view, TPaneSize pane,
                         const TPreviewColouring& colouring) {
  TDrawer drawer(view, pane, colouring, false);
  const auto shapes = picture.Shapes();
  // The order of `rows` sets the drawing order within a colour. RowShapes gives indices into
  // Shapes(), not shapes.
  for (int row : rows) {
    if (row < 1) continue;  // elements without a row are never lit
    for (uint32_t index : picture.RowShapes(row))
      drawer.Draw(shapes[index]);
  }
  return drawer.Finish();
}

int HitRow(const TPreviewPicture& picture, const TPreviewView& view, TPanePointF at,
           double tolerance) {
  int row = 0;
  // Starting at the tolerance makes it the limit, and a distance equal to it still counts.
  double nearest = tolerance;
  std::vector<TPanePointF> path;
  for (const TPreviewShape& shape : picture.Shapes()) {
    // Skipped before measuring, so a shape without a row never hides one that has a row.
    if (shape.row < 1) continue;
    const TPaneBox box = PaneBoxOf(shape, view);
    // The cheap box test spares building the path of shapes that cannot be near enough.
    if (at.x < box.left - tolerance || at.x > box.right + tolerance || at.y < box.top - tolerance ||
        at.y > box.bottom + tolerance)
      continue;
    const double distance = Distance(shape, view, at, path);
    // With <= a tie goes to the later shape, so of two solids covering the point, both at distance
    // 0, the one drawn on top answers.
    if (distance <= nearest) {
      nearest = distance;
      row = shape.row;
    }
  }
  return row;
}

bool MakeRowCurrent(TStringGridModel& grid, int row) {
  // Checked before moving, so that a refused row leaves the current cell alone.
  if (row < 1 || grid.ShownIndexOf(row) < 0) return false;
  grid.MoveTo(grid.Col(), row, false);
  return true;
}

std::vector<TLegendEntry> TargetLegend(const TPreviewPicture& picture, const TLayerTable& table,
                                       std::span<const std::u16string> groupNames) {
  // Bits 0 to 15 stand for the layer groups, bit 16 for shapes without one.
  uint32_t targets = 0;
  for (int row = 0; row <= kColourRows; ++row) {
    const uint32_t groups = picture.RowGroups(row);
    if (groups == 0) continue;
    const int32_t group =
        row >= 1 ? NormalizeLayerValue(table.lgrp[static_cast<std::size_t>(row)]) : -1;
    // A row sent to a group puts all its shapes there; otherwise their own groups stay. Groups 2
    // and 5 (0x24) with the table value 3 add only 0x08, with -1 they add 0x24.
    targets |= group >= 0 ? 1u << group : groups;
  }
  std::vector<TLegendEntry> legend;
  for (int group = 0; group <= 16; ++group) {
    if ((targets & (1u << group)) == 0) continue;
    TLegendEntry entry{group <= 15 ? group : -1, GroupColour(group), u""};
    if (group <= 15) {
      entry.label = u"[";
      // One hexadecimal digit: group 11 gives 'A' + 1, "[B]".
      entry.label += static_cast<char16_t>(group < 10 ? u'0' + group : u'A' + group - 10);
      entry.label += u"]";
      const auto g = static_cast<std::size_t>(group);
      if (g < groupNames.size() && !groupNames[g].empty()) entry.label += u" " + groupNames[g];
    } else {
      entry.label = u"[?]";
    }
    legend.push_back(std::move(entry));
  }
  return legend;
}
