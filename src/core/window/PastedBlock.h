// A block pasted into the grid that names its rows: a spreadsheet user copies a table's rows
// with their names (as the grid shows them and a table's CSV file writes them), perhaps with the
// file's title line. Each value then belongs to its named row, wherever the current cell is; a
// first column of numbers is values, never row numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window/TabSeparatedText.h"

struct TNamedCell {
  int Col = 0;  // 1 layer group, 2 layer
  int Row = 0;  // the colour row named
  std::u16string Text;
};

// The cells of a block whose first column names colour rows, or nothing when it is a block of
// values alone. With the title line "線色 / レイヤグループ / レイヤ" its titles tell the columns;
// without it two values are the layer group and the layer, one value goes to `currentCol`.
// Blank lines and the comment line of a table's file take no part.
std::optional<std::vector<TNamedCell>> CellsByRowName(const TTextRows& rows, int currentCol);
