/*
 * Paints a picture of elements in two layers and turns mouse, wheel, key and menu input into view
 * changes or a reported row. The faint layer sits in a cached bitmap; each paint copies it to an
 * offscreen buffer, adds the lit rows, legend and focus rectangle, then copies the result to the
 * window. Whatever alters the picture, the view or the colours in use ends in ViewChanged, which
 * marks the cached layer stale so that the next paint rebuilds it. A change of lit rows only asks
 * for a repaint.
 */
#include "PreviewPane.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "ControlIds.h"
#include "WideText.h"
#include "WindowLayout.h"
#include "window/WindowTexts.h"

namespace {

constexpr wchar_t kClassName[] = L"w418PreviewPane";
constexpr int kFitMargin = 8;     // pixels at 96 DPI free around a fitted picture
constexpr int kClickSlop = 3;     // a press that moves less is a click, not a drag
constexpr int kHitTolerance = 4;  // pixels at 96 DPI around a line that a click still hits
constexpr double kWheelStep = 1.25;

enum PaneCommand : UINT { kTargetColoursCommand = 1, kFitCommand };

// The low byte is red, as in COLORREF, so 0x0000FF is pure red. The top byte is masked off because
// GDI reads it as a palette flag.
COLORREF Colour(uint32_t value) {
  return static_cast<COLORREF>(value & 0xFFFFFFu);
}

}  // namespace

PreviewPane::PreviewPane(PreviewPaneEvents& events) : events_(events) {}

PreviewPane::~PreviewPane() {
  // Members are destroyed in reverse order, the bitmap before its DC, and GDI does not delete a
  // bitmap that is still selected.
  if (faintDc_ && faintOld_ != nullptr) SelectObject(faintDc_.Get(), faintOld_);
}

HWND PreviewPane::Create(HWND parent, int id) {
  WNDCLASSEXW windowClass{};
  // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which
  // HandleMessage leaves to the default. That press never sets pressed_, so a double click reports
  // its row once.
  windowClass.style = CS_DBLCLKS;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
  windowClass.lpszClassName = kClassName;
  if (!RegisterWindowClass(windowClass)) return nullptr;
  return CreateWindowFor(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

// Keeps the pointer, not a copy: the picture must stay alive until another one or null is set. The
// earlier zoom and pan are lost.
void PreviewPane::SetPicture(const TPreviewPicture* picture,
                             std::vector<std::u16string> groupNames) {
  picture_ = picture;
  groupNames_ = std::move(groupNames);
  Fit();
}

void PreviewPane::SetLitRows(std::vector<int> rows) {
  if (rows == litRows_) return;
  litRows_ = std::move(rows);
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

// The pointer is not compared with the old one, so calling again with the same table refreshes the
// colours after its entries have changed. Outside target colouring it is only stored.
void PreviewPane::SetTable(const TLayerTable* table) {
  colouring_.table = table;
  if (colouring_.byTargetGroup) ViewChanged();
}

void PreviewPane::Fit() {
  const TPaneSize size = Size();
  view_ = FitView(picture_ != nullptr ? picture_->Extent() : TPaperBox{}, size.width, size.height,
                  layout::Scale(kFitMargin, dpi_));
  ViewChanged();
}

// Nothing is drawn here, so several changes before the next paint cost one redraw of the faint
// layer.
void PreviewPane::ViewChanged() {
  faintValid_ = false;
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

TPaneSize PreviewPane::Size() const {
  RECT client{};
  if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
  return {client.right, client.bottom};
}

LRESULT PreviewPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // These are client coordinates for the button and move messages but screen coordinates for the
  // wheel and the context menu. The macros keep the sign, which a captured drag past the left or
  // top edge needs.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(at);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(at);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(at);
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), at);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_CONTEXTMENU:
      OnContextMenu(at);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);  // the focus rectangle
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

// Resizing drops the user's zoom and pan.
void PreviewPane::OnSize() {
  Fit();
}

void PreviewPane::RedrawFaint(HDC target) {
  const TPaneSize size = Size();
  if (faintDc_ && faintOld_ != nullptr) SelectObject(faintDc_.Get(), faintOld_);
  faintDc_.Reset(CreateCompatibleDC(target));
  // Made compatible with the target, since a new memory DC holds a monochrome bitmap and would
  // yield another. A collapsed pane still gets one pixel.
  faintBitmap_.Reset(
      CreateCompatibleBitmap(target, std::max(size.width, 1), std::max(size.height, 1)));
  faintOld_ = SelectObject(faintDc_.Get(), faintBitmap_.Get());
  const RECT all{0, 0, size.width, size.height};
  FillRect(faintDc_.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (picture_ != nullptr)
    PaintList(faintDc_.Get(), DrawFaint(*picture_, view_, size, colouring_), false);
  faintValid_ = true;
}

void PreviewPane::OnPaint() {
  const PaintScope paint(hwnd_);
  const TPaneSize size = Size();
  if (!faintValid_) RedrawFaint(paint.Dc());
  const OffscreenBuffer buffer(paint.Dc(), size.width, size.height);
  BitBlt(buffer.Dc(), 0, 0, size.width, size.height, faintDc_.Get(), 0, 0, SRCCOPY);
  if (picture_ != nullptr)
    PaintList(buffer.Dc(), DrawLit(*picture_, litRows_, view_, size, colouring_), true);
  const RECT client{0, 0, size.width, size.height};
  if (colouring_.byTargetGroup) PaintLegend(buffer.Dc(), client);
  // DrawFocusRect inverts pixels, so a second call would erase it; here it meets a freshly
  // composed buffer in each paint.
  if (GetFocus() == hwnd_) DrawFocusRect(buffer.Dc(), &client);
  BitBlt(paint.Dc(), 0, 0, size.width, size.height, buffer.Dc(), 0, 0, SRCCOPY);
}

void PreviewPane::PaintList(HDC dc, const TPreviewDrawList& list, bool strong) const {
  // Lines are drawn with a one-pixel pen, a strong line once more beside itself for each pixel
  // of its width: Wine's GDI draws wide pens a hundred times slower (a row change on 100,000
  // elements took 0.24 s with a pen of two pixels, 3 ms with one).
  const int width = strong ? layout::Scale(2, dpi_) : std::max(1, layout::Scale(1, dpi_));
  const int dot = strong ? layout::Scale(3, dpi_) : 1;
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  std::size_t i = 0;
  const auto& strokes = list.strokes;
  while (i < strokes.size()) {
    // One colour's strokes together: one pen, one brush, one call for its lines.
    const uint32_t colour = strokes[i].colour;
    // Only neighbouring strokes are joined. A colour that returns later starts a new run, which
    // keeps the list's order between colours.
    std::size_t end = i;
    while (end < strokes.size() && strokes[end].colour == colour)
      ++end;
    const Pen pen(CreatePen(PS_SOLID, 1, Colour(colour)));
    const Brush brush(CreateSolidBrush(Colour(colour)));
    const SelectedObject selectedPen(dc, pen.Get());
    const SelectedObject selectedBrush(dc, brush.Get());
    points.clear();
    counts.clear();
    for (std::size_t s = i; s < end; ++s) {
      const TPreviewStroke& stroke = strokes[s];
      // All strokes share one point array; each one owns `count` points from index `first`.
      const TPanePoint* first = list.points.data() + stroke.first;
      switch (stroke.kind) {
        case TStrokeKind::Polyline:
          for (uint32_t k = 0; k < stroke.count; ++k)
            points.push_back({first[k].x, first[k].y});
          counts.push_back(stroke.count);
          break;
        case TStrokeKind::Polygon: {
          std::vector<POINT> corners;
          for (uint32_t k = 0; k < stroke.count; ++k)
            corners.push_back({first[k].x, first[k].y});
          Polygon(dc, corners.data(), static_cast<int>(corners.size()));
          break;
        }
        case TStrokeKind::Dot:
          if (dot == 1) {
            SetPixelV(dc, first->x, first->y, Colour(colour));
          } else {
            // The right and bottom edges are exclusive: a dot of 3 at x = 10 fills 9 to 11.
            const RECT r{first->x - dot / 2, first->y - dot / 2, first->x - dot / 2 + dot,
                         first->y - dot / 2 + dot};
            FillRect(dc, &r, brush.Get());
          }
          break;
      }
    }
    if (!counts.empty()) {
      // The passes shift the viewport instead of rewriting the points. The origin is put back
      // afterwards, or later runs and the legend would be displaced.
      POINT origin{};
      GetViewportOrgEx(dc, &origin);
      for (int offset = 0; offset < 2 * width - 1; ++offset) {
        // Across first, then down: a cross of the line's width around each pixel.
        const int dx = offset < width ? offset : 0;
        // For width 2 the three passes shift by (0,0), (1,0) and (0,1); width 1 needs a single
        // pass.
        const int dy = offset < width ? 0 : offset - width + 1;
        SetViewportOrgEx(dc, origin.x + dx, origin.y + dy, nullptr);
        PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
      }
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
    i = end;
  }
}

void PreviewPane::PaintLegend(HDC dc, const RECT& client) const {
  if (picture_ == nullptr || colouring_.table == nullptr) return;
  const std::vector<TLegendEntry> legend = TargetLegend(*picture_, *colouring_.table, groupNames_);
  // The pane stores no font and asks its parent for one.
  const SelectedObject font(
      dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd_), WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight + layout::Scale(2, dpi_);
  // At 96 DPI a text height of 16 gives lines of 18 and a swatch of 14, starting one pixel below
  // the line's top.
  const int swatch = metrics.tmHeight - layout::Scale(2, dpi_);
  int y = client.top + layout::Scale(4, dpi_);
  for (const TLegendEntry& entry : legend) {
    // An entry that does not fit in full is left out, along with those after it.
    if (y + line > client.bottom) break;
    const int x = client.left + layout::Scale(4, dpi_);
    const Brush brush(CreateSolidBrush(Colour(entry.colour)));
    const RECT box{x, y + 1, x + swatch, y + 1 + swatch};
    FillRect(dc, &box, brush.Get());
    SetTextColor(dc, Colour(entry.colour));
    const std::wstring label = Wide(entry.label);
    TextOutW(dc, x + swatch + layout::Scale(4, dpi_), y, label.c_str(),
             static_cast<int>(label.size()));
    y += line;
  }
}

void PreviewPane::OnLButtonDown(POINT at) {
  SetFocus(hwnd_);
  pressed_ = true;
  dragging_ = false;
  pressAt_ = lastAt_ = at;
  // Capture keeps the moves and the release coming when the cursor leaves the pane.
  SetCapture(hwnd_);
}

void PreviewPane::OnMouseMove(POINT at) {
  if (!pressed_) return;
  const int slop = layout::Scale(kClickSlop, dpi_);
  // At 96 DPI a move of 3 pixels is still a click and 4 starts a drag. Once dragging, returning to
  // the start does not make it a click again.
  if (!dragging_ && std::abs(at.x - pressAt_.x) <= slop && std::abs(at.y - pressAt_.y) <= slop)
    return;
  dragging_ = true;
  // On the first step lastAt_ is still the press point, so the picture catches up with the
  // distance held back as slop.
  view_ = PanBy(view_, at.x - lastAt_.x, at.y - lastAt_.y);
  lastAt_ = at;
  ViewChanged();
}

void PreviewPane::OnLButtonUp(POINT at) {
  if (!pressed_) return;
  pressed_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (dragging_ || picture_ == nullptr) return;
  const int row =
      HitRow(*picture_, view_, {at.x + 0.5, at.y + 0.5}, layout::Scale(kHitTolerance, dpi_));
  if (row > 0) events_.PreviewRowClicked(row);
}

void PreviewPane::OnMouseWheel(int delta, POINT screen) {
  POINT at = screen;
  ScreenToClient(hwnd_, &at);
  wheelDelta_ += delta;
  // Fine wheels send parts of a notch, so the remainder is carried over: three deltas of 40 make
  // one notch, and -150 gives -1 and leaves -30.
  const int notches = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  // Two notches up scale by 1.5625, one down by 0.8.
  view_ = ZoomAt(view_, {at.x + 0.5, at.y + 0.5}, std::pow(kWheelStep, notches));
  ViewChanged();
}

void PreviewPane::OnKeyDown(UINT key) {
  if (key == VK_HOME) Fit();
}

void PreviewPane::OnContextMenu(POINT screen) {
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the pane's top left
    screen = {0, 0};
    ClientToScreen(hwnd_, &screen);
  }
  HMENU menu = CreatePopupMenu();
  const std::wstring target = Wide(window_texts::kTargetColoursMenu);
  AppendMenuW(menu, MF_STRING | (colouring_.byTargetGroup ? MF_CHECKED : MF_UNCHECKED),
              kTargetColoursCommand, target.c_str());
  const std::wstring fit = Wide(window_texts::kFitPreviewMenu);
  AppendMenuW(menu, MF_STRING, kFitCommand, fit.c_str());
  // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND. Dismissing the menu gives
  // 0, which is why the commands start at 1.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen == kTargetColoursCommand) {
    colouring_.byTargetGroup = !colouring_.byTargetGroup;
    // The view is unchanged, but the cached layer holds the old colours.
    ViewChanged();
  }
  if (chosen == kFitCommand) Fit();
}
