// The preview pane: a window class of its own that paints the core's picture of the selection
// (PreviewDrawing.h), double-buffered, and turns the mouse into the core's moves: a click on an
// element reports its colour row, the wheel zooms at the cursor, a drag pans, Home fits. The
// faint picture is kept in a bitmap for the view it was drawn for, so that lighting other rows
// paints only their shapes over it. Its context menu switches to the target layer groups'
// colours, with a legend.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "BaseWindow.h"
#include "GdiHandles.h"
#include "window/PreviewDrawing.h"

class PreviewPaneEvents {
 public:
  // A click on an element of colour row `row`.
  virtual void PreviewRowClicked(int row) = 0;

 protected:
  ~PreviewPaneEvents() = default;
};

class PreviewPane final : public BaseWindow<PreviewPane> {
 public:
  explicit PreviewPane(PreviewPaneEvents& events);
  ~PreviewPane();
  PreviewPane(const PreviewPane&) = delete;
  PreviewPane& operator=(const PreviewPane&) = delete;

  HWND Create(HWND parent, int id);
  void SetDpi(UINT dpi) { dpi_ = dpi; }

  // The picture to show (null: none), fitted; the host's group names for the legend.
  void SetPicture(const TPreviewPicture* picture, std::vector<std::u16string> groupNames);
  // The rows drawn strong.
  void SetLitRows(std::vector<int> rows);
  // The table shown: the target colours follow it.
  void SetTable(const TLayerTable* table);

  bool ByTargetGroup() const { return colouring_.byTargetGroup; }
  const TPreviewView& View() const { return view_; }
  // Fits the picture to the pane (Home).
  void Fit();

 private:
  friend class BaseWindow<PreviewPane>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnPaint();
  void OnSize();
  void OnLButtonDown(POINT at);
  void OnMouseMove(POINT at);
  void OnLButtonUp(POINT at);
  void OnMouseWheel(int delta, POINT screen);
  void OnKeyDown(UINT key);
  void OnContextMenu(POINT screen);

  // Draws the faint picture into its bitmap again for the view as it is.
  void RedrawFaint(HDC target);
  void PaintList(HDC dc, const TPreviewDrawList& list, bool strong) const;
  void PaintLegend(HDC dc, const RECT& client) const;
  void ViewChanged();
  TPaneSize Size() const;

  PreviewPaneEvents& events_;
  const TPreviewPicture* picture_ = nullptr;
  std::vector<std::u16string> groupNames_;
  std::vector<int> litRows_;
  TPreviewColouring colouring_;
  TPreviewView view_;
  UINT dpi_ = 96;
  // The faint picture for view_ and the pane's size, while faintValid_.
  MemoryDC faintDc_;
  Bitmap faintBitmap_;
  HGDIOBJ faintOld_ = nullptr;
  bool faintValid_ = false;
  // A press: where it started, and whether it has moved far enough to be a drag.
  bool pressed_ = false;
  bool dragging_ = false;
  POINT pressAt_{};
  POINT lastAt_{};
  int wheelDelta_ = 0;
};
