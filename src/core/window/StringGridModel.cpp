#include "window/StringGridModel.h"

#include <algorithm>

namespace {
const std::u16string kNoText;
}

const std::u16string& TStringGridModel::Cells(int col, int row) const {
  if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount) return kNoText;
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

int TStringGridModel::ClampRow(int row) {
  return std::clamp(row, kFixedRows, kRowCount - 1);
}

void TStringGridModel::ClickCell(int col, int row, bool shift) {
  if (col < kFixedCols || col >= kColCount || row < kFixedRows || row >= kRowCount) return;
  if (shift && (options_ & goRangeSelect)) {
    endCol_ = col;
    endRow_ = row;
    return;
  }
  col_ = endCol_ = col;
  row_ = endRow_ = row;
}

void TStringGridModel::DragTo(int col, int row) {
  if (!(options_ & goRangeSelect)) return;
  endCol_ = ClampCol(col);
  endRow_ = ClampRow(row);
}

void TStringGridModel::MoveBy(int dcol, int drow, bool shift) {
  if (shift && (options_ & goRangeSelect)) {
    MoveTo(endCol_ + dcol, endRow_ + drow, true);
  } else {
    MoveTo(col_ + dcol, row_ + drow, false);
  }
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
