#include "WindowLayout.h"

#include <algorithm>

namespace layout {
namespace {

// Windows 7 and 8 lack the per-monitor functions: they are looked up, not linked.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE WindowSizeFor(DWORD style, DWORD exStyle, UINT dpi, SIZE client) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, client.cx, client.cy};
  if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

int SystemMetric(int index, UINT dpi) {
  using MetricsForDpiFunction = int(WINAPI*)(int, UINT);
  static const auto metricsForDpi = User32Function<MetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (metricsForDpi != nullptr) return metricsForDpi(index, dpi);
  // Before Windows 10 1607 the metrics are the system DPI's: scaled from there.
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi),
                static_cast<int>(WindowDpi(nullptr)));
}

SIZE IconSize(bool smallIcon, UINT dpi) {
  return smallIcon ? SIZE{SystemMetric(SM_CXSMICON, dpi), SystemMetric(SM_CYSMICON, dpi)}
                   : SIZE{SystemMetric(SM_CXICON, dpi), SystemMetric(SM_CYICON, dpi)};
}

namespace {

// How far a row of controls spills over its designed right edge when each control is at least
// as wide as its caption needs: a control that grows pushes the next one right, and the next
// one takes the push up with room it had to spare. The rectangles come scaled and are widened
// and moved in place.
int SpreadRow(RECT* controls, const int* needed, int count) {
  int push = 0;
  for (int i = 0; i < count; ++i) {
    RECT& r = controls[i];
    const LONG designedRight = r.right;
    r.left += push;
    r.right = std::max<LONG>(designedRight, r.left + needed[i]);
    push = static_cast<int>(r.right - designedRight);
  }
  return push;
}

struct TGrowth {
  RECT checkBoxes[5];
  RECT buttons[4];
  int checkBoxSpill;  // right of the designed row
  int buttonSpill;
  int rowNameGrowth;   // the grid's fixed column, wider than designed
  int checkBoxGrowth;  // taller than designed
};

TGrowth GrowthFor(const TCaptionRoom& room, UINT dpi) {
  TGrowth g{};
  for (int i = 0; i < 5; ++i)
    g.checkBoxes[i] = Scale(kCheckBoxes[i], dpi);
  const TLayoutRect buttons[4] = {kOkButton, kCancelButton, kClearGroupsButton, kClearLayersButton};
  for (int i = 0; i < 4; ++i)
    g.buttons[i] = Scale(buttons[i], dpi);
  g.checkBoxSpill = SpreadRow(g.checkBoxes, room.CheckBoxWidths, 5);
  g.buttonSpill = SpreadRow(g.buttons, room.ButtonWidths, 4);
  g.rowNameGrowth = std::max(0, room.RowNameWidth - Scale(kGridColWidths[0], dpi));
  g.checkBoxGrowth = std::max(0, room.CheckBoxHeight - Scale(kCheckBoxes[0].Height, dpi));
  return g;
}

// The status line's label in a client area `clientWidth` wide, before it is moved down.
RECT StatusLabelAt(UINT dpi, int clientWidth) {
  RECT r = Scale(kStatusLabel, dpi);
  r.right += clientWidth - Scale(kClientWidth, dpi);
  return r;
}

// How much taller than designed the status line is at a width: lines enough for the longest
// status there.
int StatusGrowthAt(const TCaptionRoom& room, UINT dpi, int clientWidth) {
  const RECT label = StatusLabelAt(dpi, clientWidth);
  const int lines = room.StatusLines ? std::max(1, room.StatusLines(label.right - label.left)) : 1;
  return std::max(0, lines * room.StatusHeight - Scale(kStatusLabel.Height, dpi));
}

RECT Moved(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}

}  // namespace

SIZE MinimumClient(const TCaptionRoom& room, UINT dpi) {
  const TGrowth g = GrowthFor(room, dpi);
  const int width =
      Scale(kClientWidth, dpi) + std::max({g.checkBoxSpill, g.buttonSpill, g.rowNameGrowth});
  return {width, Scale(kClientHeight, dpi) + g.checkBoxGrowth + StatusGrowthAt(room, dpi, width)};
}

TPlacement PlaceControls(const TCaptionRoom& room, UINT dpi, SIZE client) {
  const TGrowth g = GrowthFor(room, dpi);
  const SIZE minimum = MinimumClient(room, dpi);
  client.cx = std::max<LONG>(client.cx, minimum.cx);
  client.cy = std::max<LONG>(client.cy, minimum.cy);
  // A wider window needs fewer status lines: the grid takes the height they leave.
  const int statusGrowth = StatusGrowthAt(room, dpi, client.cx);
  // Beyond the designed width, and beyond the least height at this width: what the window grew by.
  const int dx = client.cx - Scale(kClientWidth, dpi);
  const int dy =
      std::max<int>(0, client.cy - (Scale(kClientHeight, dpi) + g.checkBoxGrowth + statusGrowth));
  // The rows below the tab control move down by what grew above them.
  const int belowCheckBoxes = g.checkBoxGrowth + dy;
  const int belowStatus = belowCheckBoxes + statusGrowth;

  TPlacement p{};
  p.Panel2 = Moved(Scale(kPanel2, dpi), 0, belowStatus);
  p.Panel2.right = client.cx;
  p.Panel2.bottom = client.cy;
  p.Panel1 = {0, 0, client.cx, p.Panel2.top};

  p.HelpMemo = Moved(Scale(kHelpMemo, dpi), dx, 0);
  p.HelpMemo.bottom += belowCheckBoxes;
  p.TableList = Moved(Scale(kTableList, dpi), dx, 0);
  p.TableList.bottom =
      p.TableList.top + std::max(room.TableListHeight, Scale(kTableList.Height, dpi));
  p.HelpMemo.top = p.TableList.bottom + Scale(kTableListGap, dpi);
  // The fixed column takes what its names and counts need. The extra width beyond that widens
  // the grid's value columns until a name fits, then goes to the preview pane beside the grid,
  // once that is wide enough for one; short of that the grid takes it all.
  const int rest = dx - g.rowNameGrowth;
  const int gap = Scale(kPreviewGap, dpi);
  const int namesRoom = std::min(rest, Scale(kGridNamesRoom, dpi));
  const bool paneBeside = rest - namesRoom >= Scale(kPreviewMinWidth, dpi) + 2 * gap;
  const int besideGrid = paneBeside ? namesRoom : rest;
  p.GridExtra = besideGrid;
  p.RowNameWidth = Scale(kGridColWidths[0], dpi) + g.rowNameGrowth;
  const int wider = g.rowNameGrowth + besideGrid;
  p.TabControl = Scale(kTabControl, dpi);
  p.TabControl.right += wider;
  p.TabControl.bottom += dy;
  if (paneBeside)
    p.Preview = {p.TabControl.right + gap, p.TabControl.top, p.HelpMemo.left - gap,
                 p.HelpMemo.bottom};
  p.CommentLabel = {Scale(kCommentLabel.x, dpi), Scale(kCommentLabel.y, dpi)};
  p.CommentEdit = Scale(kCommentEdit, dpi);
  p.CommentEdit.right += wider;
  p.Grid = Scale(kLayerGrid, dpi);
  p.Grid.right += wider;
  p.Grid.bottom += dy;

  for (int i = 0; i < 5; ++i) {
    p.CheckBoxes[i] = Moved(g.checkBoxes[i], 0, dy);
    p.CheckBoxes[i].bottom =
        p.CheckBoxes[i].top + std::max(room.CheckBoxHeight, Scale(kCheckBoxes[i].Height, dpi));
  }
  p.BulkInputLabel = {Scale(kBulkInputLabel.x, dpi),
                      Scale(kBulkInputLabel.y, dpi) + belowCheckBoxes};
  p.BulkInputEdit = Moved(Scale(kBulkInputEdit, dpi), 0, belowCheckBoxes);
  p.StatusLabel = StatusLabelAt(dpi, client.cx);
  p.StatusLabel.bottom = p.Panel1.bottom - Scale(1, dpi);  // inside the panel's bevel
  p.StatusLabel.top = p.StatusLabel.bottom - (Scale(kStatusLabel.Height, dpi) + statusGrowth);

  // The buttons keep their order and gaps, at the bottom right.
  const int buttonShift = dx - g.buttonSpill;
  for (int i = 0; i < 4; ++i)
    p.Buttons[i] = Moved(g.buttons[i], buttonShift, belowStatus);
  return p;
}

}  // namespace layout
