// The preview pane's core: shapes from the element records, fitting, drawing with the lit rows,
// hit tests and the target legend.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "jww/JwwGaibu.h"
#include "window/PreviewDrawing.h"

namespace {

// The store is handed over in a unique_ptr, so in `TPreviewPicture picture(*Read(body))` it dies
// at the end of that statement. The tests go on using the picture after that, so a picture must
// not keep references into the store it was built from.
std::unique_ptr<TJGdata> Read(std::string_view body) {
  auto store = std::make_unique<TJGdata>();
  store->ReadTempBytes(std::string("hq\r\n") + std::string(body));
  return store;
}

// Group 1 at 1:2, every other group at 1:1.
constexpr std::string_view kScales = "hs 1 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg1\r\n";

// An "hrgb" line that gives colour code `code` the value `value`.
std::string SxfColourFile(int code, int value) {
  std::string line = "hrgb";
  // Values go by position: code 118 needs 117 zeros in front so that its value is the 118th
  // number. Code 1 gets no zeros.
  for (int k = 1; k < code; ++k)
    line += " 0";
  return line + " " + std::to_string(value) + "\r\n";
}

// `values` is compared with the start of the shape's number array and may be shorter than it.
// `pointCount` is 0 for the kinds whose numbers are not a list of corners.
struct ShapeCase {
  const char* name;
  std::string body;
  TShapeKind kind;
  int pointCount;
  std::vector<float> values;
  int row;
  uint32_t colour;
};

TEST(PreviewPicture, ShapesOnPaperInTheHostsColours) {
  const double pi = std::numbers::pi;
  // An ellipse's values run centre x, centre y, radius, flatness, tilt, start, end, with angles in
  // radians. In the arc case 30 degrees becomes pi/6 and the end of -90 becomes 3pi/2, a full turn
  // further on, so that it lies past the start at pi/2. In the first case group 1 is at 1:2, so
  // (10, 4) becomes (5, 2). The text's direction (0, 7) gives a direction but no length: the box
  // is still 4 long.
  const std::vector<ShapeCase> cases = {
      {"line divided by its group's scale",
       std::string(kScales) + "lc3\r\n 0 0 10 4\r\n",
       TShapeKind::Line,
       0,
       {0, 0, 5, 2},
       3,
       0x00C000},
      {"on paper already (bz): not divided",
       "bz\r\n" + std::string(kScales) + " 0 0 10 4\r\n",
       TShapeKind::Line,
       0,
       {0, 0, 10, 4},
       1,
       0xC0C000},
      {"circle: a whole turn",
       "lc6\r\nci 1 2 3\r\n",
       TShapeKind::Ellipse,
       0,
       {1, 2, 3, 1, 0, 0, static_cast<float>(2 * pi)},
       6,
       0xFF0000},
      {"arc: start, end, flatness and tilt in degrees",
       "ci 0 0 2 90 -90 0.5 30\r\n",
       TShapeKind::Ellipse,
       0,
       {0, 0, 2, 0.5f, static_cast<float>(pi / 6), static_cast<float>(pi / 2),
        static_cast<float>(3 * pi / 2)},
       1,
       0xC0C000},
      // "a", then あ in the host's code page: half a width and a width, one spacing between,
      // so 4 long, 3 high, upwards
      {"text: its box along its direction, sized by its characters",
       "cn0 2 3 1 5\r\nch 1 1 0 7 \"a\x82\xa0\r\n",
       TShapeKind::Outline,
       4,
       {1, 1, 1, 5, -2, 5, -2, 1},
       5,
       0xC000C0},
      {"solid of the arbitrary colour: filled in its own colour",
       "lc10 65280\r\nsl 0 0 1 0 1 1 0 1\r\n",
       TShapeKind::Polygon,
       4,
       {0, 0, 1, 0, 1, 1, 0, 1},
       10,
       0x00FF00},
      {"SXF colour the host's table lacks: the file's hrgb value",
       SxfColourFile(118, 12345) + "lc118\r\n 0 0 1 1\r\n",
       TShapeKind::Line,
       0,
       {0, 0, 1, 1},
       28,
       12345},
      {"point", "pn2\r\npt 3 4\r\n", TShapeKind::Point, 0, {3, 4}, 2, 0x000000},
      {"block reference: its base point",
       "BL 1 2 blk\r\n",
       TShapeKind::Point,
       0,
       {1, 2},
       1,
       0xC0C000},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreviewPicture picture(*Read(c.body));
    ASSERT_EQ(picture.Shapes().size(), 1u);
    const TPreviewShape& s = picture.Shapes()[0];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.pointCount, c.pointCount);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(s.v[i], c.values[i], 1e-5) << "value " << i;
    EXPECT_EQ(s.row, c.row);
    EXPECT_EQ(s.colour, c.colour);
    // The shape must also be found through its row, since lighting a row depends on that index and
    // not on the shape's own `row`.
    ASSERT_EQ(picture.RowShapes(c.row).size(), 1u);
  }
}

TEST(PreviewPicture, DimensionIsItsLineAndFigureInOneRow) {
  const auto store = Read("lc3\r\nmsg\r\n 0 -5 10 -5\r\ncs 5 -5 1 0 \"10\r\n 0 0 1 1\r\n");
  const TPreviewPicture picture(*store);
  ASSERT_EQ(picture.Shapes().size(), 3u);
  EXPECT_EQ(picture.Shapes()[0].kind, TShapeKind::Line);
  EXPECT_EQ(picture.Shapes()[1].kind, TShapeKind::Outline);
  // The figure shares the line's element number, which ties the two shapes together as one
  // dimension. The plain line that follows is a third shape with its own record.
  EXPECT_EQ(picture.Shapes()[0].element, picture.Shapes()[1].element);
  EXPECT_EQ(picture.RowShapes(3).size(), 3u);  // the line after it is colour 3 too
  EXPECT_TRUE(picture.RowShapes(1).empty());
}

TEST(PreviewPicture, EmptyAndUndrawableSelections) {
  const TPreviewPicture none(*Read(""));
  EXPECT_TRUE(none.Shapes().empty());
  EXPECT_TRUE(none.Extent().Empty());
  // 1e300 is a valid double but far beyond the range of a float (about 3.4e38). Such a line yields
  // no shape at all, so it cannot spoil the extent or the drawing.
  const TPreviewPicture huge(*Read(" 0 0 1e300 1\r\n"));
  EXPECT_TRUE(huge.Shapes().empty());
  // Row numbers outside the table give an empty list, so callers need not check the range first.
  EXPECT_TRUE(huge.RowShapes(-1).empty());
  EXPECT_TRUE(huge.RowShapes(267).empty());
}

struct FitCase {
  const char* name;
  TPaperBox box;
  int width, height;
  double scale;
  TPaperPoint centre;
};

TEST(PreviewView, FitsTheBoxCentredWithItsMargin) {
  // The margin of 10 comes off both sides, and the smaller of the two ratios wins: the wide box
  // has 200 / 100 = 2 across and 200 / 10 = 20 upwards, so 2. A side of zero length does not take
  // part, as with the vertical line: 100 / 50 = 2. In the 10 pixel pane the margins leave less
  // than nothing, yet the scale stays positive at 0.1, one pixel for the ten units.
  const std::vector<FitCase> cases = {
      {"wide box: the width decides", {0, 0, 100, 10}, 220, 220, 2.0, {50, 5}},
      {"tall box: the height decides", {-10, -50, 10, 50}, 220, 120, 1.0, {0, 0}},
      {"vertical line: its height", {5, 0, 5, 50}, 220, 120, 2.0, {5, 25}},
      {"one point: one pixel a millimetre", {3, 4, 3, 4}, 100, 100, 1.0, {3, 4}},
      {"empty: the origin at the centre", {}, 100, 60, 1.0, {0, 0}},
      {"pane smaller than its margins", {0, 0, 10, 10}, 10, 10, 0.1, {5, 5}},
      {"tiny box: the largest scale", {0, 0, 1e-12, 1e-12}, 100, 100, kMaxPreviewScale, {0, 0}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreviewView view = FitView(c.box, c.width, c.height, 10);
    EXPECT_NEAR(view.scale, c.scale, 1e-9);
    const TPanePointF centre = view.ToPane(c.centre);
    EXPECT_NEAR(centre.x, c.width / 2.0, 1e-6);
    EXPECT_NEAR(centre.y, c.height / 2.0, 1e-6);
  }
}

TEST(PreviewView, ZoomKeepsThePaperUnderTheCursorAndPanMoves) {
  // The scale is 200 / 100 = 2 and pane y runs downwards, so the cursor at (30, 170) lies over
  // paper (15, 15).
  const TPreviewView view = FitView({0, 0, 100, 100}, 200, 200, 0);
  const TPanePointF cursor{30, 170};
  const TPaperPoint under = view.ToPaper(cursor);
  // The last two factors run into the scale limits. The origin has to be worked out from the
  // limited scale, not from the factor asked for, or the paper would slide away under the cursor.
  for (double factor : {2.0, 0.5, 1e12, 1e-12}) {
    const TPreviewView zoomed = ZoomAt(view, cursor, factor);
    const TPanePointF after = zoomed.ToPane(under);
    EXPECT_NEAR(after.x, cursor.x, 1e-6);
    EXPECT_NEAR(after.y, cursor.y, 1e-6);
    EXPECT_GE(zoomed.scale, kMinPreviewScale);
    EXPECT_LE(zoomed.scale, kMaxPreviewScale);
  }
  // A factor of zero has no usable scale, so the view comes back unchanged.
  EXPECT_EQ(ZoomAt(view, cursor, 0.0), view);
  const TPanePointF moved = PanBy(view, 5, -7).ToPane(under);
  EXPECT_NEAR(moved.x, cursor.x + 5, 1e-9);
  EXPECT_NEAR(moved.y, cursor.y - 7, 1e-9);
}

// Three rows side by side on a 100 × 100 paper shown one to one: a line of colour 3 along
// y = 10, a solid of colour 4 from (40, 40) to (60, 60), a text of colour 5 at (70, 80).
class PreviewScene : public ::testing::Test {
 protected:
  // Two more lines complete the scene: one of colour 2 along y = 100, the pane's top edge, and one
  // a single unit long at the origin. That makes five shapes, which the faint drawing's count
  // relies on.
  PreviewScene()
      : store_(Read("lc3\r\n 0 10 100 10\r\nlc4\r\nsl 40 40 60 40 60 60 40 60\r\n"
                    "cn0 4 5 0 5\r\nch 70 80 1 0 \"ab\r\nlc2\r\n 0 100 100 100\r\n"
                    "lc11\r\n 0 0 0 1\r\n")),
        picture_(*store_) {
    view_.scale = 1.0;
    view_.originX = 0.0;
    view_.originY = 100.0;  // paper (x, y) at pane (x, 100 - y)
  }
  // Must stay declared before `picture_`: members are initialised in declaration order, and the
  // picture is built from `*store_`.
  std::unique_ptr<TJGdata> store_;
  TPreviewPicture picture_;
  TPreviewView view_;
};

TEST_F(PreviewScene, HitTestsAtTheEdges) {
  struct HitCase {
    const char* name;
    TPanePointF at;
    int row;
  };
  // The tolerance is 3 pixels and counts as a hit itself. The line lies at pane y = 90, so 87 hits
  // and 86.9 misses; x = 103.5 is 3.5 past its end. The text is 4 long and 5 high from (70, 80),
  // and pane (73, 17) is paper (73, 83), inside it. Row 0 means nothing was hit.
  const std::vector<HitCase> cases = {
      {"on the line", {50, 90}, 3},      {"at the tolerance from the line", {50, 87}, 3},
      {"just past it", {50, 86.9}, 0},   {"past the line's end", {103.5, 90}, 0},
      {"inside the solid", {50, 50}, 4}, {"inside the text's box", {73, 17}, 5},
      {"nowhere near", {20, 40}, 0},     {"the nearer of two: the top line", {50, 1}, 2},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitRow(picture_, view_, c.at, 3.0), c.row);
  }
  EXPECT_EQ(HitRow(TPreviewPicture(), view_, {50, 90}, 3.0), 0);
}

TEST_F(PreviewScene, LitRowsAloneAreDrawnStrong) {
  const TPreviewColouring colours;
  const TPreviewDrawList faint = DrawFaint(picture_, view_, {100, 100}, colours);
  EXPECT_EQ(faint.strokes.size(), 5u);
  for (const TPreviewStroke& s : faint.strokes)
    for (int shift : {0, 8, 16})
      EXPECT_GE((s.colour >> shift) & 0xFF, 178u) << "faint: near the pane's white";

  TStringGridModel grid;
  // The current row 4: the solid only, in its own colour, filled.
  grid.ClickCell(1, 4, false);
  TPreviewDrawList lit = DrawLit(picture_, grid.SelectedRows(), view_, {100, 100}, colours);
  ASSERT_EQ(lit.strokes.size(), 1u);
  EXPECT_EQ(lit.strokes[0].kind, TStrokeKind::Polygon);
  EXPECT_EQ(lit.strokes[0].colour, 0x00C0C0u);
  // Range mode, rows 3 to 5: the line, the solid and the text.
  grid.SetOptions(grid.Options() | goRangeSelect);
  // With range selection on, the click sets the anchor at row 3 and the drag extends the selection
  // to row 5.
  grid.ClickCell(1, 3, false);
  grid.DragTo(2, 5);
  lit = DrawLit(picture_, grid.SelectedRows(), view_, {100, 100}, colours);
  ASSERT_EQ(lit.strokes.size(), 3u);
  for (const TPreviewStroke& s : lit.strokes)
    EXPECT_NE(s.colour, FaintColour(s.colour));
}

TEST_F(PreviewScene, OutsideTheScreenIsLeftOutAndBelowAPixelIsADot) {
  const TPreviewColouring colours;
  // Zoomed out a thousand times: everything within one pixel, one dot.
  TPreviewView far = view_;
  // At this scale 100 units shrink to 0.1 pixel, so the scene spans 0.5 to 0.6 across and 0.4 to
  // 0.5 down. The five shapes fall in the same pixel and must merge into one dot.
  far.scale = 0.001;
  far.originY = 0.5;
  far.originX = 0.5;
  TPreviewDrawList list = DrawFaint(picture_, far, {10, 10}, colours);
  ASSERT_EQ(list.strokes.size(), 1u);
  EXPECT_EQ(list.strokes[0].kind, TStrokeKind::Dot);
  // Moved off the pane: nothing.
  list = DrawFaint(picture_, PanBy(view_, 500, 0), {100, 100}, colours);
  EXPECT_TRUE(list.strokes.empty());
  // A line far longer than the pane is clipped near its edges.
  TPreviewView near = ZoomAt(view_, {50, 90}, 1e4);
  // Zoomed by 1e4, the 100 unit line would be a million pixels long. Clipping may leave a few
  // pixels beyond the pane, hence the bounds of -5 and 105.
  list = DrawLit(picture_, std::vector{3}, near, {100, 100}, colours);
  ASSERT_EQ(list.strokes.size(), 1u);
  for (uint32_t i = 0; i < list.strokes[0].count; ++i) {
    // Strokes share one point list; each owns the `count` points from `first` on.
    const TPanePoint p = list.points[list.strokes[0].first + i];
    EXPECT_GE(p.x, -5);
    EXPECT_LE(p.x, 105);
  }
  // An empty pane draws nothing and does not fail.
  EXPECT_TRUE(DrawFaint(picture_, view_, {0, 0}, colours).strokes.empty());
}

TEST_F(PreviewScene, TargetGroupsColourAndNameTheLegend) {
  TLayerTable table;
  // -1 stands for no target chosen, and such a colour counts as group 0.
  table.lgrp.fill(-1);
  table.lgrp[3] = 12;  // the line goes to group C; the rest stay in group 0
  // The colouring holds a pointer to the table, so the table must outlive it.
  const TPreviewColouring byTarget{true, &table};
  const TPreviewDrawList lit = DrawLit(picture_, std::vector{3, 4}, view_, {100, 100}, byTarget);
  ASSERT_EQ(lit.strokes.size(), 2u);
  // Strokes come out in ascending colour, not in row order, so min and max keep the test
  // independent of the palette's values.
  EXPECT_EQ(lit.strokes[0].colour, std::min(GroupColour(12), GroupColour(0)));
  EXPECT_EQ(lit.strokes[1].colour, std::max(GroupColour(12), GroupColour(0)));

  std::vector<std::u16string> names(16);
  names[12] = u"設備 2F";
  const std::vector<TLegendEntry> legend = TargetLegend(picture_, table, names);
  // Five shapes but two groups in use, so two entries, ordered by group number. Group 0 has an
  // empty name and shows its bracketed number alone; group 12 is written as the hex digit C.
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0].label, u"[0]");
  EXPECT_EQ(legend[1].label, u"[C] 設備 2F");
  EXPECT_EQ(legend[1].colour, GroupColour(12));
}

TEST(PreviewClick, MakesTheRowCurrentWhereItIsOnShow) {
  TStringGridModel grid;
  grid.ClickCell(2, 1, false);
  EXPECT_TRUE(MakeRowCurrent(grid, 200));
  EXPECT_EQ(grid.Row(), 200);
  // The column stays where the user left it; a click in the preview changes the row alone.
  EXPECT_EQ(grid.Col(), 2);
  grid.ShowOnlyRows({3, 5});
  EXPECT_FALSE(MakeRowCurrent(grid, 4));
  // Row 0 is what HitRow returns for a miss, so a click on empty paper can be passed on and is
  // refused here, as is the hidden row 4.
  EXPECT_FALSE(MakeRowCurrent(grid, 0));
  EXPECT_TRUE(MakeRowCurrent(grid, 5));
  EXPECT_EQ(grid.Row(), 5);
}

}  // namespace
