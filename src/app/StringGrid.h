// A string grid with one fixed column and one fixed row, addressed like the platform grid the
// window was designed for: Cells(column, row) with column 0 and row 0 the fixed labels.
//
// Qt's table has no fixed cells, so the fixed row is the horizontal header, the fixed column the
// vertical header and cell (0, 0) the corner. Editing and range selection are switched as option
// flags; a double click anywhere (value cells, headers, corner) raises DblClick and nothing else.
#pragma once

#include <QTableWidget>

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

// The selected rectangle in grid coordinates (value cells start at column 1, row 1).
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;
};

class TStringGrid : public QTableWidget {
  Q_OBJECT

 public:
  // `colCount` and `rowCount` count the fixed column and row, as the platform grid does.
  TStringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // Width of column 0 (the fixed column) and of the value columns.
  void SetColWidth(int col, int width);
  void SetDefaultRowHeight(int height);

  // The selection; with nothing selected, the current cell.
  TGridRect Selection() const;
  // Makes (col, row) the current cell and the whole selection.
  void SetCurrentCell(int col, int row);

  // A cell editor is open.
  bool EditorMode() const { return state() == EditingState; }
  // Ends a running cell edit; its text is already in the cell.
  void HideEditor();

 signals:
  void DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTableWidgetItem* ValueItem(int col, int row) const;

  TGridOptions options_ = 0;
};
