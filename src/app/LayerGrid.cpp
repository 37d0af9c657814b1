/*
 * Draws the layer grid and turns mouse, wheel, key and scroll bar input into moves of the model or
 * calls on the events object. HandleMessage hands each message to a handler; a handler that moves
 * the current cell ends in AfterMove, which scrolls, repaints and reports the move. Cell values
 * are not stored here: fixed texts come from the model, shown values from the events object, and
 * an edited text goes out through CellCommitted. Scrolling goes through SetTopIndex, which counts
 * in shown rows, not model rows, since rows can be left out of view. An open edit is ended before
 * the view scrolls or a menu or picker opens, so that the editor never stands over the wrong cell.
 */
#include "LayerGrid.h"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ControlIds.h"
#include "ValuePicker.h"
#include "WideText.h"
#include "WindowLayout.h"
#include "layers/LayerTable.h"
#include "window/WindowTexts.h"

namespace {

constexpr wchar_t kClassName[] = L"W418LayerGrid";
constexpr int kFirstRow = TStringGridModel::kFixedRows;
constexpr int kLastRow = TStringGridModel::kRowCount - 1;
constexpr int kLineWidth = 1;
constexpr int kTextIndent = 2;
constexpr COLORREF kLineColour = RGB(192, 192, 192);
// Marked cells: display only, hidden, protected (TPlaceState from 1 on).
constexpr COLORREF kMarkColours[3] = {RGB(255, 242, 196), RGB(214, 218, 236), RGB(255, 204, 204)};

// The high bit of the key state, hence the test for a negative value, means down. GetKeyState
// answers for the moment the current message was posted, not for now, so a quick release does not
// change the meaning of a key press.
bool ShiftDown() {
  return GetKeyState(VK_SHIFT) < 0;
}

bool ControlDown() {
  return GetKeyState(VK_CONTROL) < 0;
}

}  // namespace

LayerGrid::LayerGrid(TStringGridModel& model, LayerGridEvents& events)
    : model_(model), events_(events) {}

// Cutting the link first sends the messages of the destruction to DefWindowProcW instead of to an
// object that is going away. OnNcDestroy therefore does not run on this path; the brushes are
// freed as members.
LayerGrid::~LayerGrid() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND LayerGrid::Create(HWND parent, int id) {
  if (hwnd_ != nullptr) return nullptr;  // one window at a time
  WNDCLASSEXW windowClass{};
  windowClass.style = CS_DBLCLKS;  // a double click toggles the grid's mode
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  if (!RegisterWindowClass(windowClass)) return nullptr;
  // WM_CREATE arrives during this call, so the brushes, the tooltips and the editor are made
  // before the handle is returned. The window starts without a size.
  return CreateWindowFor(WS_EX_CLIENTEDGE, kClassName, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN, 0, 0, 0,
                         0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

// --- Messages -----------------------------------------------------------------------------------

LRESULT LayerGrid::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_PRINTCLIENT:
      OnPrintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // Losing the capture to another window must end a drag just as releasing the button does, or
    // the selection would go on following the mouse.
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnLButtonUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk();
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_GETDLGCODE:
      return OnGetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    // Other Alt combinations must go on to Windows, or Alt+F4 and the menu keys would stop working
    // while the grid has the focus.
    case WM_SYSKEYDOWN:
      if (wParam != VK_DOWN) return DefWindowProcW(hwnd_, message, wParam, lParam);
      ShowPicker();  // Alt+Down, as a drop-down list opens
      return 0;
    case WM_NOTIFY:
      if (tips_.Answer(*reinterpret_cast<NMHDR*>(lParam),
                       [this](int col, int row) { return events_.CellToolTip(col, row); }))
        return 0;
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);  // the focus rectangle
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      return DefWindowProcW(hwnd_, message, wParam, lParam);  // frees what Windows keeps
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void LayerGrid::OnCreate() {
  lineBrush_.Reset(CreateSolidBrush(kLineColour));
  for (int i = 0; i < 3; ++i)
    markBrushes_[i].Reset(CreateSolidBrush(kMarkColours[i]));
  tips_.Create(hwnd_);
  // The in-place editor: one EDIT child, shown over the cell being edited.
  editor_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  // The subclass carries a plain pointer to this object; EditorProc turns it back, and the
  // subclass is removed when the editor gets WM_NCDESTROY.
  SetWindowSubclass(editor_, EditorProc, 0, reinterpret_cast<DWORD_PTR>(this));
  // Values are digits and hex letters: an input method would give full-width characters, and
  // a key typed on the grid itself opens the editor with that character.
  ImmAssociateContext(hwnd_, nullptr);
  ImmAssociateContext(editor_, nullptr);
}

// This object can outlive its window and Create can be called again, so nothing of the old window
// may stay behind. With editor_ null, BeginEdit refuses and SetMetrics skips the font message.
void LayerGrid::OnNcDestroy() {
  editor_ = nullptr;  // gone with its parent
  lineBrush_.Reset();
  for (Brush& brush : markBrushes_)
    brush.Reset();
}

// The fonts are borrowed: just the handles are kept, so the caller must keep both fonts alive
// while the grid may draw with them, and call this again before replacing them. The widths before
// any stretching are kept apart, and SetExtraWidth starts from them.
void LayerGrid::SetMetrics(UINT dpi, HFONT font, HFONT italic) {
  font_ = font;
  italic_ = italic;
  rowHeight_ = layout::Scale(layout::kGridRowHeight, dpi);
  for (int col = 0; col < TStringGridModel::kColCount; ++col)
    designedWidths_[col] = layout::Scale(layout::kGridColWidths[col], dpi);
  SetExtraWidth(extraWidth_);
  if (editor_ != nullptr) SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(italic), 0);
  // A new row height changes how many rows fit, so the scroll bar, the top row and the tooltip
  // area are worked out again.
  OnSize();
}

// Rebuilds the widths from the designed ones at each call, so repeated resizes never add up.
// Columns 1 and 2 share the extra pixels and column 2 takes the odd one: an extra of 7 gives them
// 3 and 4. A negative extra counts as 0. Column 0 grows only to the room its row names need.
void LayerGrid::SetExtraWidth(int extra) {
  extraWidth_ = std::max(extra, 0);
  for (int col = 0; col < TStringGridModel::kColCount; ++col)
    colWidths_[col] = designedWidths_[col];
  colWidths_[0] = std::max(colWidths_[0], rowNameWidth_);
  colWidths_[1] += extraWidth_ / 2;
  colWidths_[2] += extraWidth_ - extraWidth_ / 2;
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

void LayerGrid::SetRowNameWidth(int width) {
  rowNameWidth_ = width;
  SetExtraWidth(extraWidth_);
}

// Measures with the upright font, the one PaintCells uses for row names. The result is the widest
// name plus the widest count plus three indents: 80 and 50 pixels give 80 + 50 + 3 * 2 = 136.
int LayerGrid::RowNameRoom() const {
  const WindowDC dc(hwnd_);
  const SelectedObject font(dc.Get(), font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  auto width = [&](std::u16string_view text) {
    const std::wstring shown = Wide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), shown.c_str(), static_cast<int>(shown.size()), &extent);
    return static_cast<int>(extent.cx);
  };
  int name = 0;
  for (int row = kFirstRow; row <= kLastRow; ++row)
    name = std::max(name, width(ColourRowLabel(row)));
  // Digits differ in width in some fonts: the widest of 0,000,000 to 9,999,999 in one digit.
  int count = 0;
  for (int digit = 0; digit <= 9; ++digit)
    count = std::max(count, width(window_texts::CountText(1'111'111LL * digit)));
  return kTextIndent + name + kTextIndent + count + kTextIndent;
}

// Call after the model's mode, rows or texts changed. An edit still open when the mode no longer
// allows editing is committed, not dropped. SetTopIndex repaints only if the index really changes,
// so the repaint at the end is needed for changed texts.
void LayerGrid::Refresh() {
  if (editing_ && !(model_.Options() & goEditing)) EndEdit(true);
  if (hwnd_ == nullptr) return;
  // The rows on show may have changed: keep the range valid and the current cell in view.
  UpdateScrollBar();
  SetTopIndex(topIndex_);
  ScrollIntoView(model_.Row());
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void LayerGrid::CommitEdit() {
  EndEdit(true);
}

// --- Geometry -----------------------------------------------------------------------------------

int LayerGrid::ColLeft(int col) const {
  // Each column takes its width and one line pixel: with widths 80 and 40, column 2 starts at 81 +
  // 41 = 122. Passing kColCount gives the right edge of the whole grid, which HitCell and
  // OnMouseMove rely on.
  int left = 0;
  for (int c = 0; c < col && c < TStringGridModel::kColCount; ++c)
    left += colWidths_[c] + kLineWidth;
  return left;
}

int LayerGrid::RowTop(int row) const {
  // The header stays at the top; the other rows are placed by their shown index relative to the
  // top one. With a row height of 18, top index 5 and shown index 7 the row starts at 19 * (1 + 7
  // - 5) = 57.
  if (row < kFirstRow) return 0;
  return (rowHeight_ + kLineWidth) * (1 + model_.ShownIndexOf(row) - topIndex_);
}

// The rectangle leaves out the line pixels at the right and below, which paintCell draws
// separately.
RECT LayerGrid::CellRect(int col, int row) const {
  const int left = ColLeft(col);
  const int top = RowTop(row);
  return {left, top, left + colWidths_[std::clamp(col, 0, TStringGridModel::kColCount - 1)],
          top + rowHeight_};
}

// Counts whole rows below the header; a row cut off at the bottom does not count. A client height
// of 200 with a pitch of 19 gives 181 / 19 = 9. It is at least 1, so paging still moves in a tiny
// or missing window.
int LayerGrid::VisibleRows() const {
  RECT client{};
  if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
  const int pitch = rowHeight_ + kLineWidth;
  return std::max<int>(1, (client.bottom - pitch) / pitch);
}

// The reverse of ColLeft and RowTop; a line pixel belongs to the cell at its left or above it.
// With a pitch of 19 and top index 5, y = 60 gives index 5 + 3 - 1 = 7. False means outside the
// cells, but col and row may have been overwritten by then, so callers must not use them.
bool LayerGrid::HitCell(POINT at, int& col, int& row) const {
  if (at.x < 0 || at.y < 0) return false;
  col = -1;
  for (int c = 0; c < TStringGridModel::kColCount; ++c) {
    if (at.x < ColLeft(c + 1)) {
      col = c;
      break;
    }
  }
  if (col < 0) return false;
  const int pitch = rowHeight_ + kLineWidth;
  if (at.y < pitch) {
    row = 0;
    return true;
  }
  const int index = topIndex_ + at.y / pitch - 1;
  row = model_.ShownRow(index);
  return index < model_.ShownRowCount();
}

// Takes any index and clamps it, so callers may ask for rows past either end. With 30 shown rows
// and 9 visible, the last top index is 21; when all rows fit, it is 0.
void LayerGrid::SetTopIndex(int index) {
  const int last = std::max(0, model_.ShownRowCount() - VisibleRows());
  index = std::clamp(index, 0, last);
  if (index == topIndex_) return;
  if (editing_) EndEdit(true);  // the editor stays with its cell: it goes when the cell scrolls
  topIndex_ = index;
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Scrolls by the least that shows the row whole. With top index 5 and 9 visible rows, 5 to 13 are
// in view, so index 14 makes the top 14 - 9 + 1 = 6. A row that is not among the shown ones leaves
// the view alone.
void LayerGrid::ScrollIntoView(int row) {
  const int index = model_.ShownIndexOf(row);
  if (index < 0) return;
  if (index < topIndex_) {
    SetTopIndex(index);
  } else if (index >= topIndex_ + VisibleRows()) {
    SetTopIndex(index - VisibleRows() + 1);
  }
}

std::u16string LayerGrid::RowCountShown(int row) const {
  return row >= kFirstRow ? window_texts::CountText(events_.RowElements(row)) : std::u16string();
}

void LayerGrid::UpdateScrollBar() {
  if (hwnd_ == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // The maximum is the last index, not the count. Windows stops the thumb at nMax - nPage + 1,
  // which for 30 rows and a page of 9 is 21, the same limit SetTopIndex uses.
  info.nMax = model_.ShownRowCount() - 1;
  info.nPage = static_cast<UINT>(VisibleRows());
  info.nPos = topIndex_;
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
}

// Also called by SetMetrics, possibly before the window exists, hence the check for a null handle.
void LayerGrid::OnSize() {
  tips_.Place();
  UpdateScrollBar();
  SetTopIndex(topIndex_);  // a taller grid may show the last rows with room to spare
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

// --- Painting -----------------------------------------------------------------------------------

void LayerGrid::OnPaint() {
  // Made before the buffer so that it goes last: the buffer is compatible with this DC and is
  // copied to it. BeginPaint also marks the area as painted; without it WM_PAINT would keep
  // coming.
  const PaintScope paint(hwnd_);
  RECT client;
  GetClientRect(hwnd_, &client);
  // Drawn off screen first: thumb tracking repaints at every move and must not flicker.
  const OffscreenBuffer buffer(paint.Dc(), client.right, client.bottom);
  PaintCells(buffer.Dc(), client);
  BitBlt(paint.Dc(), 0, 0, client.right, client.bottom, buffer.Dc(), 0, 0, SRCCOPY);
}

// A copy of the cells as the screen shows them, drawn straight into the DC given (a printer's,
// a metafile's), which keeps the texts and their fonts.
void LayerGrid::OnPrintClient(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  PaintCells(dc, client);
}

void LayerGrid::PaintCells(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  // paintCell selects fonts again and again; this guard puts back the font the DC came with, which
  // matters for a DC handed in by OnPrintClient.
  const SelectedObject restoresFont(dc,
                                    font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  const bool focused = GetFocus() == hwnd_;
  const int lastIndex =
      std::min(model_.ShownRowCount() - 1, topIndex_ + VisibleRows());  // a part row too

  auto paintCell = [&](int col, int row) {
    RECT cell = CellRect(col, row);
    const bool fixed = col < TStringGridModel::kFixedCols || row < kFirstRow;
    const bool current = col == model_.Col() && row == model_.Row();
    // The current cell is left out of the highlight, so that it stands out within a selected
    // block.
    const bool selected = !fixed && !current && model_.IsSelected(col, row);
    const bool dimmed = row >= kFirstRow && events_.RowElements(row) == 0;
    int background = fixed ? COLOR_BTNFACE : (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillRect(dc, &cell, GetSysColorBrush(background));
    const TPlaceState mark = fixed ? TPlaceState::Free : events_.CellMark(col, row);
    if (mark != TPlaceState::Free) {
      // A selected cell keeps its highlight and shows the mark as a band at its left.
      RECT band = cell;
      // The band grows with the row height but never falls below 3 pixels: a height of 18 gives 3,
      // a height of 30 gives 5.
      if (selected) band.right = band.left + std::max(3, rowHeight_ / 6);
      FillRect(dc, &band, markBrushes_[static_cast<int>(mark) - 1].Get());
    }
    // Grid lines right of and below every cell; fixed cells get the darker face edge.
    RECT right{cell.right, cell.top, cell.right + kLineWidth, cell.bottom + kLineWidth};
    RECT below{cell.left, cell.bottom, cell.right + kLineWidth, cell.bottom + kLineWidth};
    HBRUSH edge = fixed ? GetSysColorBrush(COLOR_BTNSHADOW) : lineBrush_.Get();
    FillRect(dc, &right, edge);
    FillRect(dc, &below, edge);
    // The order decides: highlight first, then grey for a row without elements, then the normal
    // colours. The name cell of such a row turns grey too; the header row never does.
    const int textColour =
        selected ? COLOR_HIGHLIGHTTEXT
                 : (dimmed ? COLOR_GRAYTEXT : (fixed ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    SetTextColor(dc, GetSysColor(textColour));
    // Values are set in italics, the labels of the fixed cells upright.
    SelectObject(dc, fixed || italic_ == nullptr
                         ? (font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT))
                         : italic_);
    RECT textRect{cell.left + kTextIndent, cell.top, cell.right - kTextIndent, cell.bottom};
    constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (col == 0 && row >= kFirstRow) {
      // The count sits at the right of the row's name; the name gives way to it.
      const std::wstring count = Wide(RowCountShown(row));
      SIZE extent{};
      GetTextExtentPoint32W(dc, count.c_str(), static_cast<int>(count.size()), &extent);
      DrawTextW(dc, count.c_str(), static_cast<int>(count.size()), &textRect, kFormat | DT_RIGHT);
      // Leaves an indent between name and count: from a right edge of 100 and a count 30 wide, the
      // name ends at 68. It never goes left of the starting edge, so a very narrow column gives an
      // empty rectangle, not a reversed one.
      textRect.right = std::max(textRect.left, textRect.right - extent.cx - kTextIndent);
    }
    // Value cells show what the events object returns, whereas BeginEdit opens the editor with the
    // model's own text; the two may differ.
    const std::wstring text = Wide(fixed ? model_.Cells(col, row) : events_.CellShown(col, row));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              kFormat | DT_END_ELLIPSIS);
    if (current && focused && !editing_) DrawFocusRect(dc, &cell);
  };

  for (int index = topIndex_; index <= lastIndex; ++index) {
    for (int col = 0; col < TStringGridModel::kColCount; ++col)
      paintCell(col, model_.ShownRow(index));
  }
  for (int col = 0; col < TStringGridModel::kColCount; ++col)
    paintCell(col, 0);  // the header row last: it never scrolls
}

// --- Scrolling ----------------------------------------------------------------------------------

void LayerGrid::OnVScroll(int code) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  // The thumb position is read from here because the message itself carries just 16 bits of it.
  GetScrollInfo(hwnd_, SB_VERT, &info);
  switch (code) {
    case SB_LINEUP:
      SetTopIndex(topIndex_ - 1);
      break;
    case SB_LINEDOWN:
      SetTopIndex(topIndex_ + 1);
      break;
    case SB_PAGEUP:
      SetTopIndex(topIndex_ - VisibleRows());
      break;
    case SB_PAGEDOWN:
      SetTopIndex(topIndex_ + VisibleRows());
      break;
    // Without goThumbTracking the view waits for SB_THUMBPOSITION, sent when the thumb is let go.
    case SB_THUMBTRACK:
      // The content follows the thumb while it is dragged.
      if (model_.Options() & goThumbTracking) SetTopIndex(info.nTrackPos);
      break;
    case SB_THUMBPOSITION:
      SetTopIndex(info.nTrackPos);
      break;
    case SB_TOP:
      SetTopIndex(0);
      break;
    case SB_BOTTOM:
      SetTopIndex(model_.ShownRowCount());
      break;
    default:
      break;
  }
}

void LayerGrid::OnMouseWheel(int delta) {
  // Fine wheels and touchpads send parts of a notch, so the rest is carried over. Three steps of
  // 50 make 150, which is one notch of 120 with 30 left. Division towards zero makes this work in
  // both directions.
  wheelDelta_ += delta;
  const int notches = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ -= notches * WHEEL_DELTA;
  // Stays at 3 if the system setting cannot be read. A setting of 0 lines means the wheel does not
  // scroll.
  UINT linesPerNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
  if (linesPerNotch == WHEEL_PAGESCROLL) linesPerNotch = static_cast<UINT>(VisibleRows());
  SetTopIndex(topIndex_ - notches * static_cast<int>(linesPerNotch));
}

// --- Mouse --------------------------------------------------------------------------------------

void LayerGrid::OnLButtonDown(POINT at, bool shift) {
  // The editor loses the focus during this call and commits at once. That may change the rows on
  // show, so the cell under the mouse is looked up only afterwards.
  SetFocus(hwnd_);  // ends an edit in another cell
  int col = 0;
  int row = 0;
  if (!HitCell(at, col, row)) return;
  model_.ClickCell(col, row, shift);
  // A drag starts only from a value cell, not from the header or a row name. The capture keeps the
  // mouse moves coming when the pointer leaves the window.
  tracking_ = col >= TStringGridModel::kFixedCols && row >= kFirstRow;
  if (tracking_) SetCapture(hwnd_);
  AfterMove();
}

void LayerGrid::OnMouseMove(POINT at) {
  int overCol = -1;
  int overRow = -1;
  if (!HitCell(at, overCol, overRow)) overCol = overRow = -1;
  tips_.MouseOver(overCol, overRow);
  if (!tracking_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  // Above or below the cells the selection goes on one row past the edge, which scrolls.
  int col = 0;
  int row = 0;
  const POINT inside{std::clamp<LONG>(at.x, 0, ColLeft(TStringGridModel::kColCount) - 1),
                     std::clamp<LONG>(at.y, 0, client.bottom - 1)};
  if (!HitCell(inside, col, row)) return;
  const int last = model_.ShownRowCount() - 1;
  // With top index 5 and 9 visible rows, the pointer above the cells picks index 4 and below them
  // index 14; AfterMove then scrolls by one row. Both are held within the shown rows.
  if (at.y < rowHeight_ + kLineWidth) row = model_.ShownRow(std::max(topIndex_ - 1, 0));
  if (at.y >= client.bottom) row = model_.ShownRow(std::min(topIndex_ + VisibleRows(), last));
  model_.DragTo(col, std::clamp(row, kFirstRow, kLastRow));
  AfterMove();
}

void LayerGrid::OnLButtonUp() {
  if (!tracking_) return;
  // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED, which comes
  // straight back into this method.
  tracking_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
}

// Also reached from the editor, which lies over the cell and gets the double click itself. The
// edit is committed before the events object hears of the click, as it may change the mode.
void LayerGrid::OnLButtonDblClk() {
  if (editing_) EndEdit(true);
  events_.GridDoubleClicked();
}

void LayerGrid::OnContextMenu(POINT screen) {
  // Committed first, so that a command chosen from the menu works on the text just typed.
  if (editing_) EndEdit(true);
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the current cell
    const RECT cell = CellRect(model_.Col(), model_.Row());
    screen = {cell.left, cell.bottom};
    ClientToScreen(hwnd_, &screen);
  }
  HMENU menu = CreatePopupMenu();
  const std::wstring item =
      Wide(events_.RowsInUseOnly() ? window_texts::kShowAllRows : window_texts::kShowRowsInUse);
  AppendMenuW(menu, MF_STRING, kRowsInUseCommand, item.c_str());
  const std::wstring picker = Wide(window_texts::kPickerMenu);
  AppendMenuW(menu, MF_STRING, kPickValueCommand, picker.c_str());
  const std::wstring preview = Wide(events_.PreviewShown() ? window_texts::kHidePreviewMenu
                                                           : window_texts::kShowPreviewMenu);
  AppendMenuW(menu, MF_STRING, kPreviewCommand, preview.c_str());
  AppendEditItems(menu);
  AppendTableItems(menu);
  // The chosen id is returned instead of being sent as WM_COMMAND. A dismissed menu returns 0,
  // which matches none of the commands below.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);  // with its submenu
  if (chosen == kCutCommand) events_.CutRequested();
  if (chosen == kCopyCommand) events_.CopyRequested();
  if (chosen == kPasteCommand) events_.PasteRequested();
  if (chosen == kDeleteCommand) events_.ClearRequested();
  if (chosen == kUndoCommand) events_.UndoRequested();
  if (chosen == kRedoCommand) events_.RedoRequested();
  if (chosen == kRowsInUseCommand) events_.RowsInUseToggled();
  if (chosen == kPickValueCommand) ShowPicker();
  if (chosen == kPreviewCommand) events_.PreviewToggled();
  if (chosen == kExportTableCommand) events_.ExportTableRequested();
  if (chosen == kImportTableCommand) events_.ImportTableRequested();
  if (chosen == kExportAllTablesCommand) events_.ExportAllTablesRequested();
  if (chosen == kImportAllTablesCommand) events_.ImportAllTablesRequested();
  // The table index is coded in the id: 207 means index 7, counted from 0. The ids added by
  // AppendTableItems must stay below kPickValueCommand.
  if (chosen >= kCopyTableCommand && chosen < kCopyTableCommand + kTableCount)
    events_.CopyTableRequested(static_cast<int>(chosen) - kCopyTableCommand);
}

void LayerGrid::AppendEditItems(HMENU menu) {
  const std::pair<UINT, std::u16string_view> items[] = {
      {kCutCommand, window_texts::kCutMenu},     {kCopyCommand, window_texts::kCopyMenu},
      {kPasteCommand, window_texts::kPasteMenu}, {kDeleteCommand, window_texts::kDeleteMenu},
      {kUndoCommand, window_texts::kUndoMenu},   {kRedoCommand, window_texts::kRedoMenu}};
  for (const auto& [command, caption] : items) {
    if (command == kCutCommand || command == kUndoCommand)
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, command, Wide(caption).c_str());
  }
}

void LayerGrid::AppendTableItems(HMENU menu) {
  // Once appended with MF_POPUP the submenu belongs to the menu and goes with it, so it must not
  // be destroyed here. The entry of the table on show is greyed, as copying it to itself would do
  // nothing.
  HMENU targets = CreatePopupMenu();
  for (int index = 0; index < kTableCount; ++index) {
    const std::wstring target = Wide(events_.TableMenuItem(index));
    const UINT state = index == events_.ShownTab() ? MF_GRAYED : MF_ENABLED;
    AppendMenuW(targets, MF_STRING | state, kCopyTableCommand + index, target.c_str());
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const std::wstring copy = Wide(window_texts::kCopyTableMenu);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(targets), copy.c_str());
  const std::wstring exportItem = Wide(window_texts::kExportTableMenu);
  AppendMenuW(menu, MF_STRING, kExportTableCommand, exportItem.c_str());
  const std::wstring importItem = Wide(window_texts::kImportTableMenu);
  AppendMenuW(menu, MF_STRING, kImportTableCommand, importItem.c_str());
  const std::wstring exportAll = Wide(window_texts::kExportAllTablesMenu);
  AppendMenuW(menu, MF_STRING, kExportAllTablesCommand, exportAll.c_str());
  const std::wstring importAll = Wide(window_texts::kImportAllTablesMenu);
  AppendMenuW(menu, MF_STRING, kImportAllTablesCommand, importAll.c_str());
}

// --- Keys ---------------------------------------------------------------------------------------

LRESULT LayerGrid::OnGetDlgCode(const MSG* message) {
  // Without these flags the dialog manager would take the arrow keys to move between controls. Tab
  // and Esc are not claimed and keep their meaning in the window.
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Enter on the grid moves the current cell, in either mode: it never reaches OK.
  if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    code |= DLGC_WANTMESSAGE;
  return code;
}

void LayerGrid::AfterMove() {
  // The moving corner of the selection is the one to keep in view.
  const TGridRect selection = model_.Selection();
  // The current cell is the fixed corner, so the other end of the selection is the moving one.
  // With current row 10, a selection of 10 to 14 follows row 14 and one of 6 to 10 follows row 6;
  // a single cell follows itself.
  const int cornerRow = selection.Top == model_.Row() ? selection.Bottom : selection.Top;
  ScrollIntoView(cornerRow);
  InvalidateRect(hwnd_, nullptr, FALSE);
  events_.SelectionMoved();
}

// Cases that move the current cell break and reach AfterMove; those that return do their own work
// or report a command. The editor's Up and Down come here too, after their edit has ended.
void LayerGrid::OnKeyDown(UINT key) {
  const bool shift = ShiftDown();
  switch (key) {
    case VK_LEFT:
      model_.MoveBy(-1, 0, shift);
      break;
    case VK_RIGHT:
      model_.MoveBy(1, 0, shift);
      break;
    case VK_UP:
      model_.MoveBy(0, -1, shift);
      break;
    case VK_DOWN:
      model_.MoveBy(0, 1, shift);
      break;
    case VK_PRIOR:
      model_.MoveBy(0, -VisibleRows(), shift);
      break;
    case VK_NEXT:
      model_.MoveBy(0, VisibleRows(), shift);
      break;
    case VK_HOME:
      if (ControlDown()) {
        model_.MoveTo(model_.Col(), kFirstRow, shift);
      } else {
        model_.MoveTo(TStringGridModel::kFixedCols, model_.Row(), shift);
      }
      break;
    case VK_END:
      if (ControlDown()) {
        model_.MoveTo(model_.Col(), kLastRow, shift);
      } else {
        model_.MoveTo(TStringGridModel::kColCount - 1, model_.Row(), shift);
      }
      break;
    case VK_F2:
      BeginEdit(true);
      return;
    case VK_F4:
      ShowPicker();
      return;
    case VK_RETURN:
      events_.EnterPressed(false);
      return;
    case VK_DELETE:
    case VK_BACK:
      events_.ClearRequested();
      return;
    // Letters arrive here as key codes whether or not Ctrl is down. Without Ctrl nothing happens
    // here, and the character follows as WM_CHAR, where OnChar opens the editor.
    case 'A':
      if (ControlDown()) {
        model_.SelectAll();  // the view stays where it is
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return;
    case 'C':
      if (ControlDown()) events_.CopyRequested();
      return;
    case 'V':
      if (ControlDown()) events_.PasteRequested();
      return;
    case 'X':
      if (ControlDown()) events_.CutRequested();
      return;
    case 'D':
      if (ControlDown()) events_.FillDownRequested();
      return;
    case 'U':
      if (ControlDown()) events_.RowsInUseToggled();
      return;
    default:
      return;
  }
  AfterMove();
}

// Control characters are dropped, as OnKeyDown has dealt with those keys: Ctrl+C arrives as 0x03,
// Backspace as 0x08 and Ctrl+Backspace as 0x7f. The character is passed to the editor once it is
// open and empty.
void LayerGrid::OnChar(wchar_t ch) {
  // A typed character replaces the cell's text, as in a spreadsheet.
  if (ch < L' ' || ch == 0x7f || !(model_.Options() & goEditing)) return;
  BeginEdit(false);
  if (editing_) SendMessageW(editor_, WM_CHAR, ch, 0);
}

// Does not test goEditing, so the picker opens in either mode. The scroll comes before the cell's
// position is taken, or the list would open at the old place. A picker closed without a choice
// changes nothing.
void LayerGrid::ShowPicker() {
  if (editing_) EndEdit(true);
  ScrollIntoView(model_.Row());
  const RECT cell = CellRect(model_.Col(), model_.Row());
  POINT below{cell.left, cell.bottom};
  ClientToScreen(hwnd_, &below);
  const std::vector<TPickerRow> rows = events_.PickerRows();
  if (const std::optional<int32_t> value = ShowValuePicker(hwnd_, below, rows))
    events_.ValuePicked(*value);
}

// --- In-place editing ---------------------------------------------------------------------------

void LayerGrid::BeginEdit(bool keepText) {
  if (editing_ || editor_ == nullptr || !(model_.Options() & goEditing)) return;
  // Remembered because the current cell may have moved by the time EndEdit commits; the text must
  // still go to the cell it was typed in.
  editCol_ = model_.Col();
  editRow_ = model_.Row();
  // Must come before the rectangle is computed, as scrolling moves the cell, and before editing_
  // is set, as SetTopIndex would otherwise end this edit at once.
  ScrollIntoView(editRow_);
  const RECT cell = CellRect(editCol_, editRow_);
  const std::wstring text = keepText ? Wide(model_.Cells(editCol_, editRow_)) : std::wstring();
  SetWindowTextW(editor_, text.c_str());
  MoveWindow(editor_, cell.left + kTextIndent, cell.top + 1, cell.right - cell.left - kTextIndent,
             cell.bottom - cell.top - 2, FALSE);
  editing_ = true;
  ShowWindow(editor_, SW_SHOW);
  SetFocus(editor_);
  SendMessageW(editor_, EM_SETSEL, 0, -1);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void LayerGrid::EndEdit(bool commit) {
  if (!editing_) return;
  editing_ = false;  // first: the focus change below reports no second end
  const std::u16string text = WindowText(editor_);
  // Takes the focus back only if the editor still has it. When the user has moved to another
  // control, the focus must stay there.
  if (GetFocus() == editor_) SetFocus(hwnd_);
  ShowWindow(editor_, SW_HIDE);
  // Reported after the editor is closed and hidden, so that a handler that calls Refresh or starts
  // something new finds no edit open.
  if (commit) events_.CellCommitted(editCol_, editRow_, text);
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

// True means the key is used up and the EDIT control never sees it. Left and Right are not listed,
// so they move the caret within the text.
bool LayerGrid::OnEditorKeyDown(UINT key) {
  switch (key) {
    case VK_RETURN:
      EndEdit(true);
      // Comes after the commit, so the value is in place before the receiver moves on; true tells
      // it that Enter came from the editor, where the grid itself passes false.
      events_.EnterPressed(true);
      return true;
    case VK_ESCAPE:
      EndEdit(false);
      return true;
    case VK_UP:
    case VK_DOWN:
      EndEdit(true);
      OnKeyDown(key);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK LayerGrid::EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  return reinterpret_cast<LayerGrid*>(self)->HandleEditorMessage(hwnd, message, wParam, lParam);
}

LRESULT LayerGrid::HandleEditorMessage(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Esc end the edit, not the window.
      return DefSubclassProc(editor, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (OnEditorKeyDown(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == 0x1b) return 0;  // handled as keys: no beep
      break;
    case WM_KILLFOCUS:
      // The control handles the loss of focus first, putting its caret away, before EndEdit hides
      // it.
      DefSubclassProc(editor, message, wParam, lParam);
      EndEdit(true);  // moving away commits
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk();
      return 0;
    case WM_NCDESTROY:
      // Takes the same procedure and id as SetWindowSubclass in OnCreate. The message then goes
      // on, so that the control can free its own data.
      RemoveWindowSubclass(editor, EditorProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(editor, message, wParam, lParam);
}
