/*
 * Keeps the grid's cell texts, the ascending list of rows on show and a selection spanned by two
 * corners: the current cell and a moving end. Both corners stay on visible rows, because row
 * changes pass through ClampRow, which searches that list. ShowOnlyRows rebuilds the list and its
 * reverse index, then pulls the corners back onto it. Clicks and keys end in MoveTo, which moves
 * both corners together or, when stretching, the end alone.
 */
#include "window/StringGridModel.h"

#include <algorithm>

namespace {
// Cells returns a reference, so the text for positions outside the grid must outlive the call.
const std::u16string kNoText;
}

TStringGridModel::TStringGridModel() {
  ShowAllRows();
}

const std::u16string& TStringGridModel::Cells(int col, int row) const {
  if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount) return kNoText;
  // Cells lie row by row: column 2 of row 5 is at 5 * 3 + 2 = 17.
  return cells_[static_cast<std::size_t>(row * kColCount + col)];
}

void TStringGridModel::SetCells(int col, int row, std::u16string_view text) {
  if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount) return;
  cells_[static_cast<std::size_t>(row * kColCount + col)] = text;
}

void TStringGridModel::SetOptions(TGridOptions options) {
  options_ = options;
  // Without range selection the selection shrinks to the current cell.
  if (!(options_ & goRangeSelect)) {
    endCol_ = col_;
    endRow_ = row_;
  }
}

TGridRect TStringGridModel::Selection() const {
  return {std::min(col_, endCol_), std::min(row_, endRow_), std::max(col_, endCol_),
          std::max(row_, endRow_)};
}

int TStringGridModel::ClampCol(int col) {
  return std::clamp(col, kFixedCols, kColCount - 1);
}

int TStringGridModel::ClampRow(int row) const {
  // The first row on show at or below `row`, else the last one above it.
  const auto next = std::lower_bound(shown_.begin(), shown_.end(), row);
  // back() needs a non-empty list, which ShowOnlyRows ensures. With rows 3, 7 and 12 on show, 5
  // gives 7 and 20 gives 12.
  return next != shown_.end() ? *next : shown_.back();
}

bool TStringGridModel::IsSelected(int col, int row) const {
  return ShownIndexOf(row) >= 0 && Selection().Contains(col, row);
}

std::vector<int> TStringGridModel::SelectedRows() const {
  const TGridRect rect = Selection();
  const auto first = std::lower_bound(shown_.begin(), shown_.end(), rect.Top);
  const auto last = std::upper_bound(shown_.begin(), shown_.end(), rect.Bottom);
  return {first, last};
}

void TStringGridModel::ShowOnlyRows(std::vector<int> rows) {
  // These values index shownIndex_ below, so rows outside the grid must go first.
  std::erase_if(rows, [](int row) { return row < kFixedRows || row >= kRowCount; });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) {
    for (int row = kFixedRows; row < kRowCount; ++row)
      rows.push_back(row);
  }
  shown_ = std::move(rows);
  shownIndex_.fill(-1);
  for (std::size_t i = 0; i < shown_.size(); ++i)
    shownIndex_[static_cast<std::size_t>(shown_[i])] = static_cast<int>(i);
  // This must follow the new shown_, which ClampRow searches.
  row_ = ClampRow(row_);
  endRow_ = ClampRow(endRow_);
}

int TStringGridModel::ShownRow(int index) const {
  return index >= 0 && index < ShownRowCount() ? shown_[static_cast<std::size_t>(index)] : 0;
}

int TStringGridModel::ShownIndexOf(int row) const {
  return row >= 0 && row < kRowCount ? shownIndex_[static_cast<std::size_t>(row)] : -1;
}

void TStringGridModel::ClickCell(int col, int row, bool shift) {
  if (col < kFixedCols || col >= kColCount || ShownIndexOf(row) < 0) return;
  MoveTo(col, row, shift);
}

void TStringGridModel::DragTo(int col, int row) {
  if (!(options_ & goRangeSelect)) return;
  endCol_ = ClampCol(col);
  endRow_ = ClampRow(row);
}

void TStringGridModel::MoveBy(int dcol, int drow, bool shift) {
  const bool stretch = shift && (options_ & goRangeSelect);
  const int fromCol = stretch ? endCol_ : col_;
  // The corners are on visible rows, so this is never -1. Steps count visible rows: with 3, 7 and
  // 12 on show, one down from 3 lands on 7.
  const int fromIndex = ShownIndexOf(stretch ? endRow_ : row_);
  const int index = std::clamp(fromIndex + drow, 0, ShownRowCount() - 1);
  MoveTo(fromCol + dcol, ShownRow(index), stretch);
}

void TStringGridModel::MoveTo(int col, int row, bool shift) {
  col = ClampCol(col);
  row = ClampRow(row);
  if (shift && (options_ & goRangeSelect)) {
    endCol_ = col;
    endRow_ = row;
    return;
  }
  col_ = endCol_ = col;
  row_ = endRow_ = row;
}

void TStringGridModel::SelectAll() {
  if (!(options_ & goRangeSelect)) return;
  // The plain move makes the top left cell current; the second then stretches from it.
  MoveTo(kFixedCols, shown_.front(), false);
  MoveTo(kColCount - 1, shown_.back(), true);
}
