/*
 * Pins down the layer table's edges: the value -1 for "unchanged", the accepted layers 0 to 15,
 * and rows 1 to 266 with their labels and colour codes.
 */
#include "layers/LayerTable.h"

#include <gtest/gtest.h>

TEST(LayerTable, FreshAndClearedTablesLeaveEverythingUnchanged) {
  TLayerTable table;
  for (int r = 1; r <= kColourRows; ++r) {
    ASSERT_EQ(table.lgrp[r], -1) << r;
    ASSERT_EQ(table.lay[r], -1) << r;
  }
  table.Comment = u"外壁";
  // Clear must reach the last row as well as the first, and reset 0 too, which is a real layer.
  table.lgrp[266] = 3;
  table.lay[1] = 0;
  table.Clear();
  EXPECT_EQ(table.Comment, u"");
  EXPECT_EQ(table.lgrp[266], -1);
  EXPECT_EQ(table.lay[1], -1);
}

// Out-of-range values are not clamped: 16 becomes -1, not 15.
TEST(LayerTable, OnlyZeroToFifteenSurviveNormalisation) {
  const struct {
    int32_t in, out;
  } cases[] = {{0, 0},   {15, 15}, {7, 7},          {16, -1},
               {-1, -1}, {-5, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeLayerValue(c.in), c.out) << c.in;
}

// SXF labels count from row 11, so row 266 reads 256; rows just outside get an empty label.
TEST(LayerTable, RowLabels) {
  const struct {
    int row;
    std::u16string label;
  } cases[] = {{1, u"線色 1"},     {8, u"線色 8"},        {9, u"補助線色"}, {10, u"ｿﾘｯﾄﾞ任意色"},
               {11, u"SXF線色 1"}, {266, u"SXF線色 256"}, {0, u""},         {267, u""}};
  for (const auto& c : cases)
    EXPECT_EQ(ColourRowLabel(c.row), c.label) << c.row;
}

// From 101 on, the row is the code minus 90: 356 gives 266, and 357 gives 0, no row.
TEST(LayerTable, ColourCodesFallOnTheirRows) {
  const struct {
    int32_t code;
    int row;
  } cases[] = {
      {1, 1},    {8, 8},    {9, 9},     {10, 10},       {100, 100},      // codes up to 100: itself
      {101, 11}, {105, 15}, {356, 266},                                  // SXF colours
      {0, 0},    {-3, 0},   {357, 0},   {INT32_MAX, 0}, {INT32_MIN, 0},  // no row
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColourRowOfCode(c.code), c.row) << c.code;
}
