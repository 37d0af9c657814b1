// Where every control of the main window sits, at 96 DPI, in the window's client coordinates. The
// window is drawn for the monitor's DPI: every size here goes through Scale, and nowhere else is a
// pixel count scaled.
//
// The panels are painted by the main window itself, and the controls on the tab control are its
// siblings placed over its page: positions below are the designed ones (a child of the tab control
// at 4, 28 sits at 8 + 4, 8 + 28), the parents only moved.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>

namespace layout {

struct TLayoutRect {
  int Left;
  int Top;
  int Width;
  int Height;
};

inline constexpr int kDesignDpi = 96;
inline constexpr int kClientWidth = 523;
inline constexpr int kClientHeight = 361;
inline constexpr int kFontHeight = 13;  // pixels, the window's font and the clear buttons' font

inline constexpr TLayoutRect kPanel1{0, 0, 523, 320};
inline constexpr TLayoutRect kPanel2{0, 320, 523, 41};

inline constexpr TLayoutRect kOkButton{4, 324, 85, 35};
inline constexpr TLayoutRect kCancelButton{100, 324, 130, 35};
inline constexpr TLayoutRect kClearGroupsButton{240, 324, 170, 35};
inline constexpr TLayoutRect kClearLayersButton{416, 324, 105, 35};

inline constexpr TLayoutRect kTabControl{8, 8, 321, 241};
inline constexpr int kTabWidth = 26;
inline constexpr POINT kCommentLabel{8 + 4, 8 + 28};  // labels size themselves to their text
inline constexpr TLayoutRect kCommentEdit{8 + 64, 8 + 24, 249, 24};
inline constexpr TLayoutRect kLayerGrid{8 + 8, 8 + 50, 305, 183};
inline constexpr int kGridRowHeight = 24;
// The fixed column is wider than designed (84) to hold each row's element count beside its name;
// the two value columns give that room up, so the grid keeps its size. The layer group column
// keeps room for its seven-character title at any DPI (the font's height rounds up before the
// column's width does); the layer column's three characters and two-digit values need less.
inline constexpr int kGridColWidths[3] = {120, 99, 60};

inline constexpr TLayoutRect kHelpMemo{335, 0, 186, 294};
// Beside the tabs, over the help text, which begins below it: every table at a glance, whatever
// number of tabs the strip has room to show. Its height is the closed field's.
inline constexpr TLayoutRect kTableList{335, 8, 186, 24};
inline constexpr int kTableListGap = 4;  // between it and the help text
// Extra width goes to the grid's two value columns first, up to this much, so that a layer's
// name fits beside its number; what is left goes to the preview pane, once it is this wide.
inline constexpr int kGridNamesRoom = 120;
inline constexpr int kPreviewMinWidth = 80;
inline constexpr int kPreviewGap = 6;
inline constexpr TLayoutRect kCheckBoxes[5] = {{8, 255, 41, 17},
                                               {48, 255, 53, 17},
                                               {104, 255, 83, 17},
                                               {193, 254, 65, 17},
                                               {261, 254, 74, 17}};
inline constexpr POINT kBulkInputLabel{8, 278};
inline constexpr TLayoutRect kBulkInputEdit{100, 275, 76, 24};
// Docked to the bottom of Panel1, inside its one-pixel bevel.
inline constexpr TLayoutRect kStatusLabel{1, 320 - 1 - 16, 521, 16};
inline constexpr int kStatusIndent = 4;  // the texts' margin at either end of the line
inline constexpr int kStatusGap = 8;     // between the live total and a message on its line

// What the captions need at the window's DPI, measured in their own fonts: where a designed size
// is too small for its caption, the control grows just enough and what stands to its right (or
// below it) moves. Lengths in pixels at the DPI.
struct TCaptionRoom {
  int CheckBoxWidths[5] = {};  // the box, its gap and the text
  int CheckBoxHeight = 0;
  int ButtonWidths[4] = {};  // OK, Cancel, the two clear buttons: text and margins
  int StatusHeight = 0;      // one line of the status line's font
  // The lines the longest status takes in a status line of a width; none: one line.
  std::function<int(int width)> StatusLines;
  int RowNameWidth = 0;     // the grid's fixed column: the widest row name beside a 7-digit count
  int TableListHeight = 0;  // the drop-down's closed field in its font
};

// Where the controls sit in a client area of any size at least MinimumClient: the designed
// layout at the start size; beyond it the preview pane takes the extra width between the tab
// control and the help text, the tab control with the grid and the help text grow downwards, the
// check boxes and the bulk input keep to the bottom left, the buttons to the bottom right. A
// fixed column wider than designed widens the grid and moves what stands right of it; the status
// line is as tall as the longest status needs at the window's width.
struct TPlacement {
  RECT Panel1, Panel2;
  RECT TabControl, CommentEdit, Grid, HelpMemo;
  RECT TableList;  // its closed field; the list drops below it
  // Beside the grid when the window is wider than designed, else empty: the preview pane stands
  // in the help text's place instead.
  RECT Preview;
  int GridExtra = 0;     // how much wider than designed the value columns are
  int RowNameWidth = 0;  // the fixed column's width
  POINT CommentLabel;    // labels size themselves to their text
  RECT CheckBoxes[5];
  POINT BulkInputLabel;
  RECT BulkInputEdit;
  RECT StatusLabel;
  RECT Buttons[4];  // OK, Cancel, clear the layer groups, clear the layers
};

// The designed client area grown by what the captions need: the start size and the minimum.
SIZE MinimumClient(const TCaptionRoom& room, UINT dpi);
TPlacement PlaceControls(const TCaptionRoom& room, UINT dpi, SIZE client);

// A length at 96 DPI for a monitor of `dpi`.
inline int Scale(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), kDesignDpi);
}

inline RECT Scale(const TLayoutRect& r, UINT dpi) {
  const int left = Scale(r.Left, dpi);
  const int top = Scale(r.Top, dpi);
  return {left, top, left + Scale(r.Width, dpi), top + Scale(r.Height, dpi)};
}

// The DPI the window is drawn for: its monitor's where Windows tells it (10 1607 and later),
// else the system's.
UINT WindowDpi(HWND window);

// The outer size of a window of `style` whose client area is `client` on a monitor of `dpi`.
SIZE WindowSizeFor(DWORD style, DWORD exStyle, UINT dpi, SIZE client);

// A system metric (GetSystemMetrics) for a monitor of `dpi`.
int SystemMetric(int index, UINT dpi);

// The system's size of a small icon (the caption's) or a large one (the task switcher's) on a
// monitor of `dpi`.
SIZE IconSize(bool smallIcon, UINT dpi);

}  // namespace layout
