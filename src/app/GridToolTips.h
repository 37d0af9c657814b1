// The layer grid's tooltips: one tool over the whole grid whose text is asked for the cell under
// the mouse each time it shows (a column title, a value's full name, why a cell is marked). The
// tip is taken down when the mouse reaches another cell, so that it shows that cell's text next.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>

class GridToolTips {
 public:
  void Create(HWND grid);
  // The grid's client area again, after a resize.
  void Place();
  // The mouse is over cell (col, row), or over none (-1).
  void MouseOver(int col, int row);
  // A TTN_GETDISPINFOW sent to the grid: true when it was these tooltips' and was answered with
  // `textOf`(col, row) of the cell under the mouse.
  bool Answer(NMHDR& header, const std::function<std::u16string(int, int)>& textOf);

 private:
  HWND grid_ = nullptr;
  HWND tips_ = nullptr;
  int col_ = -1;
  int row_ = -1;
  std::wstring text_;  // what the last answer points to, until the next
};
