// The contents and the selection of the layer grid: one fixed column (row labels), one fixed row
// (column titles) and the value cells, addressed as Cells(column, row) with column 0 and row 0 the
// fixed ones. The front end draws from it and forwards clicks, drags and keys; the rules of which
// cell becomes current and what the selection spans live here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goEditing = 1u << 5,
  goThumbTracking = 1u << 6,
};
using TGridOptions = unsigned;

// A rectangle of cells, both corners included.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;

  bool Contains(int col, int row) const {
    return col >= Left && col <= Right && row >= Top && row <= Bottom;
  }
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

class TStringGridModel {
 public:
  TStringGridModel();

  static constexpr int kColCount = 3;    // fixed column + layer group + layer
  static constexpr int kRowCount = 267;  // fixed row + 266 colour rows
  static constexpr int kFixedCols = 1;
  static constexpr int kFixedRows = 1;

  // "" outside the grid.
  const std::u16string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::u16string_view text);

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The current cell: the one that keys edit. Always a value cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  // The selected rectangle; without range selection, the current cell alone. Of the rows it
  // spans, only those on show are selected.
  TGridRect Selection() const;
  bool IsSelected(int col, int row) const;
  // The rows on show within the selection, top to bottom.
  std::vector<int> SelectedRows() const;

  // The value rows on show, in ascending order: all of them unless the user narrowed the view.
  // Rows keep their own numbers; moves step through the rows on show, and a current cell or
  // selection corner on a row that goes out of view moves to the nearest row on show.
  void ShowOnlyRows(std::vector<int> rows);  // none: all rows
  void ShowAllRows() { ShowOnlyRows({}); }
  bool ShowsAllRows() const { return static_cast<int>(shown_.size()) == kRowCount - kFixedRows; }
  int ShownRowCount() const { return static_cast<int>(shown_.size()); }
  int ShownRow(int index) const;    // index 0 to ShownRowCount() - 1; 0 outside
  int ShownIndexOf(int row) const;  // -1 for a row out of view

  // A mouse press on a value cell (presses on fixed cells change nothing). With Shift, and with
  // range selection switched on, the selection stretches from the current cell to there.
  void ClickCell(int col, int row, bool shift);
  // The mouse moved with its button down: with range selection on, the selection follows it.
  void DragTo(int col, int row);
  // Arrow and page keys move by (dcol, drow); Home/End and the like jump to a cell. With Shift,
  // and with range selection on, the current cell stays and the selection stretches.
  void MoveBy(int dcol, int drow, bool shift);
  void MoveTo(int col, int row, bool shift);
  // Select all: with range selection on, every value cell on show, from the top left.
  void SelectAll();

 private:
  static int ClampCol(int col);
  int ClampRow(int row) const;  // the nearest row on show

  std::array<std::u16string, kColCount * kRowCount> cells_;
  std::vector<int> shown_;                 // rows on show, ascending
  std::array<int, kRowCount> shownIndex_;  // row -> index in shown_, -1 out of view
  TGridOptions options_ = 0;
  int col_ = kFixedCols;  // current cell
  int row_ = kFixedRows;
  int endCol_ = kFixedCols;  // the selection's moving corner
  int endRow_ = kFixedRows;
};
