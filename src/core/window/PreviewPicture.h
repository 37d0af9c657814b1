// The selection as the preview pane draws it: every element as shapes on paper, in the host's
// display colour, with the colour row it belongs to and the layer group it lies on. Built once
// when the file has been read; the shapes of each row are listed apart, so that lighting a row
// looks at that row's shapes only.
//
// Paper coordinates are what the host shows: real coordinates divided by the scale of the
// element's layer group, unless the file gives its coordinates on paper already ("bz"). Text
// sizes are on paper in either case.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "jww/JwwGaibu.h"

struct TPaperPoint {
  double x = 0.0;
  double y = 0.0;
};

// An empty box has left > right.
struct TPaperBox {
  double left = 1.0, bottom = 1.0, right = 0.0, top = 0.0;
  bool Empty() const { return left > right; }
  void Add(TPaperPoint p);
};

enum class TShapeKind : uint8_t {
  Line,     // v: x1 y1 x2 y2
  Ellipse,  // v: cx cy radius flatness tilt start end (radians, counter-clockwise)
  Polygon,  // filled; v: pointCount points
  Outline,  // closed, not filled; v: pointCount points
  Point,    // v: x y
};

struct TPreviewShape {
  TShapeKind kind = TShapeKind::Point;
  uint8_t pointCount = 0;  // Polygon and Outline: 3 or 4
  int16_t row = 0;         // colour row 1 to 266; 0 when the element's colour has none
  int8_t group = -1;       // layer group it lies on now; -1 outside 0 to 15
  uint32_t colour = 0;     // red + 256 × green + 65536 × blue
  int32_t element = 0;     // its place in the reading order
  std::array<float, 8> v{};
};

// The display colour of a colour code: the host's table, the file's "hrgb" values for the SXF
// colours that table lacks, black for the rest. Code 10 (arbitrary) takes `anyColour`.
uint32_t DisplayColour(const TJGdata& store, int32_t code, int32_t anyColour = 0);

// The box around a shape: the box of its points, of its whole ellipse for an ellipse.
TPaperBox ShapeBox(const TPreviewShape& shape);

class TPreviewPicture {
 public:
  TPreviewPicture() = default;
  explicit TPreviewPicture(const TJGdata& store);

  std::span<const TPreviewShape> Shapes() const { return shapes_; }
  // Indexes into Shapes() of the shapes of `row` (0 to 266), in drawing order.
  std::span<const uint32_t> RowShapes(int row) const;
  // The box around every shape: empty when there is none.
  const TPaperBox& Extent() const { return extent_; }
  // The layer groups the shapes of `row` lie on: bit g for group g, bit 16 for none of 0 to 15.
  uint32_t RowGroups(int row) const;

 private:
  void Add(TPreviewShape shape);

  std::vector<TPreviewShape> shapes_;
  std::vector<uint32_t> byRow_;           // shape indexes, row by row
  std::array<uint32_t, 268> rowStart_{};  // row r's shapes: rowStart_[r] to [r + 1]
  std::array<uint32_t, 267> rowGroups_{};
  TPaperBox extent_;
};
