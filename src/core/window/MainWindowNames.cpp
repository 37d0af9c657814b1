// The grid's names, marks and picker: what TGridLabels decides for the table shown.
#include <algorithm>

#include "window/MainWindowBehaviour.h"

std::u16string TForm1::CellShown(int col, int row) const {
  // Only the columns from kGroupColumn to kLayerColumn in rows 1 to kColourRows go through
  // Labels(); headings and other cells show the grid's own text. The row's group and layer values
  // both go along, whichever column is asked.
  if (col < kGroupColumn || col > kLayerColumn || row < 1 || row > kColourRows)
    return StringGrid1.Cells(col, row);
  return Labels().CellText(col, row, CellValue(kGroupColumn, row), CellValue(kLayerColumn, row));
}

TCellMark TForm1::CellMark(int col, int row) const {
  if (row < 1 || row > kColourRows) return {};
  return Labels().Mark(col, row, CellValue(kGroupColumn, row), CellValue(kLayerColumn, row));
}

std::u16string TForm1::CellToolTip(int col, int row) const {
  if (row < 1 || row > kColourRows) return {};
  return Labels().CellToolTip(col, row, CellValue(kGroupColumn, row), CellValue(kLayerColumn, row));
}

std::u16string TForm1::HeaderToolTip(int col) const {
  if (col < kGroupColumn || col > kLayerColumn) return {};
  // A heading has no colour row of its own, so the values of the current row serve.
  const int row = StringGrid1.Row();
  return Labels().HeaderToolTip(col, row, CellValue(kGroupColumn, row),
                                CellValue(kLayerColumn, row));
}

std::vector<TPickerRow> TForm1::PickerRows() const {
  const int row = StringGrid1.Row();
  return Labels().Picker(StringGrid1.Col(), row, CellValue(kGroupColumn, row),
                         CellValue(kLayerColumn, row));
}

void TForm1::PickValue(int32_t value) {
  if (value < -1 || value > 15) return;
  const int col = StringGrid1.Col();
  TGridRect area = StringGrid1.Selection();
  // The selection may span several columns, but the value goes to the current one alone, so the
  // area narrows to it.
  area.Left = area.Right = col;
  std::vector<TCellChange> changes;
  for (const int row : StringGrid1.SelectedRows()) {
    const int32_t before = CellValue(col, row);
    // Rows that hold the value already add no change; when all do, ChangeCells still gets the
    // area, with an empty list.
    if (before != value) changes.push_back({col, row, before, value});
  }
  ChangeCells(std::move(changes), area);
}
