// What the preview pane paints and what a click in it means. The pane paints the whole picture
// faint once for a view, keeps it, and paints the lit rows strong over it: a row change draws
// that row's shapes only. Shapes smaller than a pixel become one dot per pixel, and what lies
// outside the pane is left out, so that a million elements draw in the time of the pane's pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "layers/LayerTable.h"
#include "window/PreviewPicture.h"
#include "window/PreviewView.h"
#include "window/StringGridModel.h"

struct TPanePoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPanePoint&) const = default;
};

enum class TStrokeKind : uint8_t {
  Polyline,  // open: a closed outline repeats its first point
  Polygon,   // filled
  Dot,       // one pixel
};

struct TPreviewStroke {
  TStrokeKind kind = TStrokeKind::Dot;
  uint32_t colour = 0;
  uint32_t first = 0;  // into the list's points
  uint32_t count = 0;
};

// Strokes of one colour follow each other, so that a front end draws each colour in one call.
struct TPreviewDrawList {
  std::vector<TPanePoint> points;
  std::vector<TPreviewStroke> strokes;
};

// How shapes take their colour: their own display colour, or the colour of the layer group the
// table sends them to.
struct TPreviewColouring {
  bool byTargetGroup = false;
  const TLayerTable* table = nullptr;  // the table shown; needed when byTargetGroup
};

// Sixteen colours told apart at a glance, one per layer group.
uint32_t GroupColour(int group);
// Where a faint shape's colour sits: most of the way to the pane's white.
uint32_t FaintColour(uint32_t colour);
// The layer group the table sends the shape to; its own when the row leaves the group as is.
int TargetGroup(const TPreviewShape& shape, const TLayerTable& table);

struct TPaneSize {
  int width = 0;
  int height = 0;
};

// Every shape, faint.
TPreviewDrawList DrawFaint(const TPreviewPicture& picture, const TPreviewView& view, TPaneSize pane,
                           const TPreviewColouring& colouring);
// The shapes of `rows` at full strength.
TPreviewDrawList DrawLit(const TPreviewPicture& picture, std::span<const int> rows,
                         const TPreviewView& view, TPaneSize pane,
                         const TPreviewColouring& colouring);

// The colour row of the shape nearest to `at` within `tolerance` pixels (a filled solid or a
// text's box counts where it covers); of two as near, the one drawn later. 0 when none is near
// or the nearest has no row.
int HitRow(const TPreviewPicture& picture, const TPreviewView& view, TPanePointF at,
           double tolerance);

// A click on a row's element: that row becomes the current cell's row, the column kept. False,
// and nothing changes, when the row is not on show.
bool MakeRowCurrent(TStringGridModel& grid, int row);

// The legend of the target colours: every layer group the table sends a shape to, in order,
// named by the host's name where the file gave one ("[3] 壁", else "[3]").
struct TLegendEntry {
  int group = 0;
  uint32_t colour = 0;
  std::u16string label;
};
std::vector<TLegendEntry> TargetLegend(const TPreviewPicture& picture, const TLayerTable& table,
                                       std::span<const std::u16string> groupNames);
