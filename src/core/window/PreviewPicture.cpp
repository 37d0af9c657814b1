/*
 * Builds the preview's picture from a drawing's records: each listed element becomes shapes in
 * paper coordinates, with a colour row, a layer group and a display colour. The constructor walks
 * the element list in order, looks each record up by kind and number, and lets TShapeMaker work
 * out scaled geometry that must fit into floats. Add then stores a shape and updates the extent
 * and the row's group bits. Once all shapes are stored, an index by row is built, which RowShapes
 * hands out in slices. ShapeBox serves both the extent here and the tests of the drawing code.
 */
#include "window/PreviewPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layers/ConversionRule.h"
#include "layers/LayerTable.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

bool IsHostColourCode(int32_t code) {
  return (code >= 1 && code <= 9) || (code >= 101 && code <= 116);
}

// Reals that would not survive as floats draw nothing.
bool Drawable(std::span<const double> values) {
  // The limit lies well below the greatest float, about 3.4e38, which leaves room for later sums
  // and products. NaN and infinity fail the first test.
  return std::all_of(values.begin(), values.end(),
                     [](double v) { return std::isfinite(v) && std::abs(v) < 1e30; });
}

// A text's length on paper: its type's width per full-width character, half of it for a
// half-width one, and the spacing between characters.
double TextLength(const TJwwEntText& text) {
  double length = 0.0;
  int characters = 0;
  for (std::size_t i = 0; i < text.st.size(); ++i) {
    const char16_t c = text.st[i];
    // A surrogate pair is thus one character, counted as full-width by its first half.
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair
    // ASCII and the half-width forms U+FF61 to U+FF9F take half the width. With mw = 4 and md = 1,
    // "A壁" measures 2 + 4 + 1 = 7.
    const bool halfWidth = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
    length += halfWidth ? text.mw / 2.0 : text.mw;
    ++characters;
  }
  // Spacing falls between characters only, so n characters have n - 1 gaps and an empty text has
  // length 0.
  if (characters > 1) length += (characters - 1) * text.md;
  return length;
}

// Works out the geometry of single shapes from a store it only refers to, so the store must
// outlive it. The geometry methods return false when a value cannot be drawn.
class TShapeMaker {
 public:
  explicit TShapeMaker(const TJGdata& store) : store_(store) {}

  // The scale that brings a record's coordinates onto paper.
  double Scale(const TJwwEntAttr& att) const {
    // The result is a divisor. Where Zusun is set or the group is outside 0 to 15, coordinates are
    // taken as they stand; a zero, tiny, negative or non-finite scale also counts as 1, so no
    // division blows up.
    if (store_.Zusun || att.LGrp < 0 || att.LGrp > 15) return 1.0;
    const double scale = store_.LGrpScale[static_cast<std::size_t>(att.LGrp)];
    return std::isfinite(scale) && scale > 1e-12 ? scale : 1.0;
  }

  // Sets what does not depend on the geometry. A layer group outside 0 to 15 becomes -1, which
  // later code reads as no group.
  TPreviewShape Base(const TJwwEntAttr& att, int row, int32_t colourCode, int32_t anyColour) const {
    TPreviewShape shape;
    shape.row = static_cast<int16_t>(row);
    shape.group = att.LGrp >= 0 && att.LGrp <= 15 ? static_cast<int8_t>(att.LGrp) : int8_t{-1};
    shape.colour = DisplayColour(store_, colourCode, anyColour);
    return shape;
  }

  // All values are checked before the first is written, so a refused shape gets no half-filled
  // coordinates.
  template <std::size_t N>
  static bool Fill(TPreviewShape& shape, const std::array<double, N>& values) {
    if (!Drawable(values)) return false;
    for (std::size_t i = 0; i < N; ++i)
      shape.v[i] = static_cast<float>(values[i]);
    return true;
  }

  bool Line(TPreviewShape& shape, const TJwwEntAttr& att, double x1, double y1, double x2,
            double y2) const {
    const double s = Scale(att);
    shape.kind = TShapeKind::Line;
    return Fill(shape, std::array{x1 / s, y1 / s, x2 / s, y2 / s});
  }

  // Angles in degrees, as the file gives them.
  bool Ellipse(TPreviewShape& shape, const TJwwEntAttr& att, double cx, double cy, double r,
               double flatness, double tilt, double start, double end) const {
    const double s = Scale(att);
    // Tested before the angles are worked on: an infinite end would otherwise pass below as more
    // than a full turn and draw the whole curve.
    if (!Drawable(std::array{start, end})) return false;
    double a = start * kDegree;
    double b = end * kDegree;
    // Counter-clockwise from start to end; equal angles or a full turn and more: the whole curve.
    if (std::abs(b - a) >= 2.0 * std::numbers::pi || a == b) {
      a = 0.0;
      b = 2.0 * std::numbers::pi;
    } else {
      // Both angles come into the range from -180 to 180 degrees, then the end is lifted past the
      // start. From 350 to 10 gives -10 to 10, a sweep of 20; from 90 to 45 gives 90 to 405, a
      // sweep of 315. The sweep is therefore positive, as the path builder expects.
      a = std::remainder(a, 2.0 * std::numbers::pi);
      b = std::remainder(b, 2.0 * std::numbers::pi);
      if (b <= a) b += 2.0 * std::numbers::pi;
    }
    shape.kind = TShapeKind::Ellipse;
    // Centre and radius are lengths and get scaled; flatness is a ratio and stays. A negative
    // radius counts by its size.
    return Fill(shape, std::array{cx / s, cy / s, std::abs(r) / s, flatness, tilt * kDegree, a, b});
  }

  // The points come by value, so scaling them here leaves the caller's array alone. N counts
  // coordinates, two to a point.
  template <std::size_t N>
  bool Polygon(TPreviewShape& shape, TShapeKind kind, const TJwwEntAttr& att,
               std::array<double, N> points) const {
    const double s = Scale(att);
    for (double& v : points)
      v /= s;
    shape.kind = kind;
    shape.pointCount = static_cast<uint8_t>(N / 2);
    return Fill(shape, points);
  }

  bool Point(TPreviewShape& shape, const TJwwEntAttr& att, double x, double y) const {
    const double s = Scale(att);
    shape.kind = TShapeKind::Point;
    return Fill(shape, std::array{x / s, y / s});
  }

  // The box a text fills along its direction: from its base point, as long as its characters,
  // as high as its type.
  bool TextBox(TPreviewShape& shape, const TJwwEntText& text) const {
    const double s = Scale(text.att);
    // Used as a direction only, brought to length 1 so that the text's length and height keep
    // their measure.
    double ux = text.x2;
    double uy = text.y2;
    const double norm = std::hypot(ux, uy);
    // Written as a negated comparison so that NaN fails too; a text without a usable direction
    // runs to the right.
    if (!(norm > 0.0) || !std::isfinite(norm)) {
      ux = 1.0;
      uy = 0.0;
    } else {
      ux /= norm;
      uy /= norm;
    }
    const double length = TextLength(text);
    const double height = text.mh;
    // Only the base point is divided by the scale; the type's width and height are used as paper
    // sizes already.
    const double x = text.x1 / s;
    const double y = text.y1 / s;
    shape.kind = TShapeKind::Outline;
    shape.pointCount = 4;
    // The height runs along (-uy, ux), a quarter turn counter-clockwise from the text's direction.
    // Base (10, 20), direction (1, 0), length 7 and height 4 give (10, 20), (17, 20), (17, 24),
    // (10, 24).
    return Fill(shape,
                std::array{x, y, x + length * ux, y + length * uy, x + length * ux - height * uy,
                           y + length * uy + height * ux, x - height * uy, y + height * ux});
  }

 private:
  const TJGdata& store_;
};

template <typename Vector>
const auto* Entry(const Vector& entities, int32_t count, int32_t no) {
  using Entity = typename Vector::value_type;
  // The usable entries are limited by both the stated count and the vector's real size: a count of
  // 5 over 3 entries admits 0 to 2, and a negative count admits none. Other numbers give null, and
  // the element is passed over.
  const auto inUse = static_cast<int64_t>(std::min<std::size_t>(
      static_cast<std::size_t>(std::max<int32_t>(count, 0)), entities.size()));
  return no >= 0 && no < inUse ? &entities[static_cast<std::size_t>(no)]
                               : static_cast<const Entity*>(nullptr);
}

}  // namespace

void TPaperBox::Add(TPaperPoint p) {
  // The first point replaces the initial values; stretching from them could pull in a place where
  // nothing lies.
  if (Empty()) {
    left = right = p.x;
    bottom = top = p.y;
    return;
  }
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  bottom = std::min(bottom, p.y);
  top = std::max(top, p.y);
}

// The order of the tests matters: 10 takes the record's own colour, and host codes are answered by
// GetColorDisp though many also fit the RGB table. The rest index that table from 1, so code 11
// reads RGB[10]. Unknown codes give 0, and the masks keep 24 bits.
uint32_t DisplayColour(const TJGdata& store, int32_t code, int32_t anyColour) {
  if (code == 10) return static_cast<uint32_t>(anyColour) & 0xFFFFFFu;
  if (IsHostColourCode(code)) return static_cast<uint32_t>(store.GetColorDisp(code)) & 0xFFFFFFu;
  if (code >= 1 && code <= static_cast<int32_t>(store.RGB.size()))
    return static_cast<uint32_t>(store.RGB[static_cast<std::size_t>(code - 1)]) & 0xFFFFFFu;
  return 0;
}

TPaperBox ShapeBox(const TPreviewShape& shape) {
  TPaperBox box;
  const auto& v = shape.v;
  switch (shape.kind) {
    case TShapeKind::Line:
      box.Add({v[0], v[1]});
      box.Add({v[2], v[3]});
      break;
    case TShapeKind::Ellipse: {
      // A square of the longer half-axis, whatever the tilt or the arc's angles. It may be larger
      // than the curve but does not cut it, which suits a first test before exact work.
      const double r = v[2] * std::max(1.0, std::abs(static_cast<double>(v[3])));
      box.Add({v[0] - r, v[1] - r});
      box.Add({v[0] + r, v[1] + r});
      break;
    }
    case TShapeKind::Polygon:
    case TShapeKind::Outline:
      for (int i = 0; i < shape.pointCount; ++i)
        box.Add({v[2 * i], v[2 * i + 1]});
      break;
    case TShapeKind::Point:
      box.Add({v[0], v[1]});
      break;
  }
  return box;
}

TPreviewPicture::TPreviewPicture(const TJGdata& store) {
  using conversion_rule::TextColour;
  const TShapeMaker make(store);
  // The stated count is held between 0 and the size of EntNo, so the loop stays inside the vector.
  const auto count = static_cast<std::size_t>(std::min<int64_t>(
      std::max<int32_t>(store.EntN, 0), static_cast<int64_t>(store.EntNo.size())));
  // A dimension makes two shapes, its line and its figure, hence the extra room.
  shapes_.reserve(count + static_cast<std::size_t>(std::max<int32_t>(store.EntDimN, 0)));

  for (std::size_t i = 0; i < count; ++i) {
    const TJwwEntNo& entry = store.EntNo[i];
    const auto element = static_cast<int32_t>(i);
    const auto add = [&](TPreviewShape shape, bool made) {
      shape.element = element;
      if (made) Add(shape);
    };
    // One colour row for the element, the shape's colour from `code`.
    const auto start = [&](const TJwwEntAttr& att, int32_t code, int32_t anyColour = 0) {
      return make.Base(att, ColourRowOfCode(code), code, anyColour);
    };
    switch (entry.yn) {
      case jkLine:
        if (const auto* e = Entry(store.EntLine, store.EntLineN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Line(s, e->att, e->x1, e->y1, e->x2, e->y2));
        }
        break;
      case jkCirc:
        if (const auto* e = Entry(store.EntCirc, store.EntCircN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Ellipse(s, e->att, e->cx, e->cy, e->cr, 1.0, 0.0, 0.0, 360.0));
        }
        break;
      case jkArc:
        if (const auto* e = Entry(store.EntArc, store.EntArcN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Ellipse(s, e->att, e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->ea));
        }
        break;
      case jkText:
        if (const auto* e = Entry(store.EntText, store.EntTextN, entry.no)) {
          TPreviewShape s = start(e->att, TextColour(store, *e));
          add(s, make.TextBox(s, *e));
        }
        break;
      case jkPnt:
        if (const auto* e = Entry(store.EntPnt, store.EntPntN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Point(s, e->att, e->px, e->py));
        }
        break;
      case jkMark:
        if (const auto* e = Entry(store.EntMark, store.EntMarkN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Point(s, e->att, e->px, e->py));
        }
        break;
      case jkDim:
        // Its line and its figure, both in the row the dimension counts in.
        if (const auto* e = Entry(store.EntDim, store.EntDimN, entry.no)) {
          const int32_t textCode = TextColour(store, e->txt);
          // The line's colour decides the row, and the figure's colour is asked only when the
          // line's has none. Both shapes share that row, so they light together, while each keeps
          // its own colour and layer group.
          int row = ColourRowOfCode(e->lin.att.Col);
          if (row == 0) row = ColourRowOfCode(textCode);
          TPreviewShape line = make.Base(e->lin.att, row, e->lin.att.Col, 0);
          add(line, make.Line(line, e->lin.att, e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2));
          TPreviewShape figure = make.Base(e->txt.att, row, textCode, 0);
          add(figure, make.TextBox(figure, e->txt));
        }
        break;
      case jkBlk:  // only its base point is known here
        if (const auto* e = Entry(store.EntBlk, store.EntBlkN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col);
          add(s, make.Point(s, e->att, e->px, e->py));
        }
        break;
      case jkSld2:  // what a two-point solid covers is not known here: its two points, joined
        if (const auto* e = Entry(store.EntSld2, store.EntSld2N, entry.no)) {
          // The record's Color goes along for solids, but DisplayColour uses it only for code 10.
          TPreviewShape s = start(e->att, e->att.Col, e->Color);
          add(s, make.Line(s, e->att, e->x1, e->y1, e->x2, e->y2));
        }
        break;
      case jkSld3:
        if (const auto* e = Entry(store.EntSld3, store.EntSld3N, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col, e->Color);
          add(s, make.Polygon(s, TShapeKind::Polygon, e->att,
                              std::array{e->x1, e->y1, e->x2, e->y2, e->x3, e->y3}));
        }
        break;
      case jkSld4:
        if (const auto* e = Entry(store.EntSld4, store.EntSld4N, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col, e->Color);
          add(s, make.Polygon(s, TShapeKind::Polygon, e->att,
                              std::array{e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4}));
        }
        break;
      case jkSldC:
      case jkSldE:
        // Which part of the circle a circular solid fills is not known here: its whole outline.
        if (const auto* e = entry.yn == jkSldC ? Entry(store.EntSldC, store.EntSldCN, entry.no)
                                               : Entry(store.EntSldE, store.EntSldEN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col, e->Color);
          add(s, make.Ellipse(s, e->att, e->cx, e->cy, e->cr, e->he, e->ka, 0.0, 360.0));
        }
        break;
      case jkSldO:
      case jkSldG:
        if (const auto* e = entry.yn == jkSldO ? Entry(store.EntSldO, store.EntSldON, entry.no)
                                               : Entry(store.EntSldG, store.EntSldGN, entry.no)) {
          TPreviewShape s = start(e->att, e->att.Col, e->Color);
          add(s, make.Ellipse(s, e->att, e->cx, e->cy, e->cr, e->he, e->ka, 0.0, 360.0));
        }
        break;
      default:
        break;
    }
  }

  // The rows' lists, by counting.
  std::array<uint32_t, 268> sizes{};
  // Row numbers index the arrays directly; this relies on Add, which turns any row out of range
  // into 0.
  for (const TPreviewShape& shape : shapes_)
    ++sizes[static_cast<std::size_t>(shape.row)];
  // Each start is the sum of the sizes before it: 2, 0 and 3 shapes in rows 0 to 2 give starts 0,
  // 2, 2, 5. The extra entry at the end lets the last row find its end as well. These sizes cover
  // rows 0 to 266, so a greater kColourRows needs larger arrays.
  for (std::size_t r = 0; r < 267; ++r)
    rowStart_[r + 1] = rowStart_[r] + sizes[r];
  byRow_.resize(shapes_.size());
  std::array<uint32_t, 268> next = rowStart_;
  // A copy of the starts moves on as each row fills, so rowStart_ stays intact. Going through the
  // shapes in order keeps each row's indices ascending, which is the drawing order.
  for (uint32_t i = 0; i < shapes_.size(); ++i)
    byRow_[next[static_cast<std::size_t>(shapes_[i].row)]++] = i;
}

void TPreviewPicture::Add(TPreviewShape shape) {
  // Shapes of an unknown row are kept, under row 0: they still draw faint and count in the extent,
  // but are neither lit nor hit.
  if (shape.row < 0 || shape.row > kColourRows) shape.row = 0;
  const TPaperBox box = ShapeBox(shape);
  extent_.Add({box.left, box.bottom});
  extent_.Add({box.right, box.top});
  // Bits gather over all shapes of the row, with bit 16 for no group; TargetLegend reads the same
  // layout.
  rowGroups_[static_cast<std::size_t>(shape.row)] |=
      shape.group >= 0 ? 1u << shape.group : 1u << 16;
  shapes_.push_back(shape);
}

uint32_t TPreviewPicture::RowGroups(int row) const {
  return row >= 0 && row <= kColourRows ? rowGroups_[static_cast<std::size_t>(row)] : 0;
}

// The span looks into this picture's own index, so it must not outlive the picture. A row without
// shapes gives an empty span, because its start equals the next one.
std::span<const uint32_t> TPreviewPicture::RowShapes(int row) const {
  if (row < 0 || row > kColourRows) return {};
  const auto r = static_cast<std::size_t>(row);
  return std::span(byRow_).subspan(rowStart_[r], rowStart_[r + 1] - rowStart_[r]);
}
