// The layer grid: a window class of its own that draws a TStringGridModel (fixed header row and
// column, the colour rows on show that scroll: all 266, or those in use) and turns mouse and keys
// into the model's moves. Beside each row's name it shows how many selected elements the row
// holds; rows without any are dimmed. Cells are
// edited in place in an EDIT child when the model's options allow editing: a typed character
// starts an edit of the current cell, F2 edits its text, Enter or leaving the cell commits, Esc
// cancels; no input method runs, in the grid or its editor. Enter, Delete and Backspace, Ctrl+X,
// Ctrl+C, Ctrl+V and Ctrl+D are reported; Ctrl+A selects the table when range selection is on.
// Its context menu offers cut, copy, paste, delete, undo and redo, the rows in use and the
// tables: copy, export, import. What a
// committed text, a double click or those keys mean is the behaviour's: the grid only reports
// them.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BaseWindow.h"
#include "GdiHandles.h"
#include "GridToolTips.h"
#include "window/GridLabels.h"
#include "window/StringGridModel.h"

class LayerGridEvents {
 public:
  virtual void CellCommitted(int col, int row, std::u16string_view text) = 0;
  // Delete or Backspace on the grid (not in its editor).
  virtual void ClearRequested() = 0;
  // Ctrl+C and Ctrl+V on the grid.
  virtual void CopyRequested() = 0;
  virtual void PasteRequested() = 0;
  // Ctrl+X and Ctrl+D on the grid; undo and redo from its context menu.
  virtual void CutRequested() = 0;
  virtual void FillDownRequested() = 0;
  virtual void UndoRequested() = 0;
  virtual void RedoRequested() = 0;
  // Enter on the grid, or in its editor once the text is committed.
  virtual void EnterPressed(bool inEditor) = 0;
  // A double click anywhere in the grid, fixed cells included.
  virtual void GridDoubleClicked() = 0;
  // The context menu's item or Ctrl+U: only the rows in use, or all rows again.
  virtual void RowsInUseToggled() = 0;
  virtual bool RowsInUseOnly() const = 0;
  // The context menu's tables: copy the table shown to tab `index` (its submenu names each tab
  // with TableMenuItem, the shown one greyed), write it to a file, read a file into it.
  virtual int ShownTab() const = 0;
  virtual std::u16string TableMenuItem(int index) const = 0;
  virtual void CopyTableRequested(int index) = 0;
  virtual void ExportTableRequested() = 0;
  virtual void ImportTableRequested() = 0;
  // And all twenty tables to one file, or one file into all twenty.
  virtual void ExportAllTablesRequested() = 0;
  virtual void ImportAllTablesRequested() = 0;
  // Selected elements in a colour row: shown beside the row's name; a row without any is dimmed.
  virtual int64_t RowElements(int row) const = 0;
  // A value cell's text as drawn (its number and name), its mark (drawn as a colour) and its
  // tooltip; row 0: a column title's tooltip.
  virtual std::u16string CellShown(int col, int row) const = 0;
  virtual TPlaceState CellMark(int col, int row) const = 0;
  virtual std::u16string CellToolTip(int col, int row) const = 0;
  // The picker (F4, Alt+Down, the context menu): the current cell's list, and the value chosen.
  virtual std::vector<TPickerRow> PickerRows() const = 0;
  virtual void ValuePicked(int32_t value) = 0;
  // The current cell or the selection moved by the user's mouse or keys.
  virtual void SelectionMoved() {}
  // The context menu's preview item: whether the pane is shown, and the item chosen.
  virtual bool PreviewShown() const { return false; }
  virtual void PreviewToggled() {}

 protected:
  ~LayerGridEvents() = default;
};

class LayerGrid final : public BaseWindow<LayerGrid> {
 public:
  LayerGrid(TStringGridModel& model, LayerGridEvents& events);
  ~LayerGrid();
  LayerGrid(const LayerGrid&) = delete;
  LayerGrid& operator=(const LayerGrid&) = delete;

  HWND Create(HWND parent, int id);

  // Sizes at the monitor's DPI and the fonts: `font` for the fixed cells, `italic` for the values.
  void SetMetrics(UINT dpi, HFONT font, HFONT italic);
  // The grid is `extra` pixels wider than designed: its two value columns share them.
  void SetExtraWidth(int extra);
  // The fixed column's width, at least the designed one.
  void SetRowNameWidth(int width);
  // What the fixed column needs in its font: the widest row name beside the widest count up to
  // 9,999,999, with the margins the cell draws them in.
  int RowNameRoom() const;
  // The model changed: draw it again; an edit ends when editing was switched off.
  void Refresh();
  // Ends a running edit with the text it shows (before OK or a tab switch takes the cells).
  void CommitEdit();
  bool Editing() const { return editing_; }

  // Scrolls the row into view; the cell's rectangle in the grid's client coordinates.
  void ScrollIntoView(int row);
  RECT CellRect(int col, int row) const;
  int TopRow() const { return model_.ShownRow(topIndex_); }
  // The count drawn beside a row's name: "" for the header row.
  std::u16string RowCountShown(int row) const;

 private:
  friend class BaseWindow<LayerGrid>;
  static LRESULT CALLBACK EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleEditorMessage(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnNcDestroy();
  void OnPaint();
  void OnPrintClient(HDC dc);
  void OnSize();
  void OnVScroll(int code);
  void OnMouseWheel(int delta);
  void OnLButtonDown(POINT at, bool shift);
  void OnMouseMove(POINT at);
  void OnLButtonUp();
  void OnLButtonDblClk();
  void OnContextMenu(POINT screen);
  void AppendEditItems(HMENU menu);
  void AppendTableItems(HMENU menu);
  LRESULT OnGetDlgCode(const MSG* message);
  void OnKeyDown(UINT key);
  void OnChar(wchar_t ch);
  bool OnEditorKeyDown(UINT key);
  void ShowPicker();

  void PaintCells(HDC dc, const RECT& client);
  void BeginEdit(bool keepText);
  void EndEdit(bool commit);
  void SetTopIndex(int index);
  void UpdateScrollBar();
  int VisibleRows() const;  // rows wholly shown below the header row
  int ColLeft(int col) const;
  int RowTop(int row) const;
  bool HitCell(POINT at, int& col, int& row) const;
  void AfterMove();

  TStringGridModel& model_;
  LayerGridEvents& events_;
  HWND editor_ = nullptr;
  Brush lineBrush_;  // the lines between value cells: made with the window, freed with it

  Brush markBrushes_[3];  // display only, hidden, protected: as TPlaceState, Free left out
  GridToolTips tips_;
  HFONT font_ = nullptr;
  HFONT italic_ = nullptr;
  int rowHeight_ = 24;
  int colWidths_[TStringGridModel::kColCount] = {84, 125, 70};
  int designedWidths_[TStringGridModel::kColCount] = {84, 125, 70};  // at the DPI, without extra
  int extraWidth_ = 0;
  int rowNameWidth_ = 0;
  int topIndex_ = 0;  // the first row on show below the header row, as an index of those rows
  int wheelDelta_ = 0;
  bool tracking_ = false;  // the mouse button is down over the cells
  bool editing_ = false;
  int editCol_ = 0;
  int editRow_ = 0;
};
