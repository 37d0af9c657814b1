#include "MainWindow.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

#include "Clipboard.h"
#include "FileDialogs.h"
#include "WideText.h"
#include "WindowLayout.h"
#include "window/StatusLines.h"
#include "window/WindowTexts.h"

// IsDialogMessageW turns Enter and Esc into WM_COMMAND with these two ids; other values would
// leave both keys without effect in OnCommand.
static_assert(kOkButton == IDOK && kCancelButton == IDCANCEL,
              "Enter and Esc reach OK and Cancel through the dialog manager's ids");

namespace {

// Posted by the reading in the background: the behaviour shows its progress.
constexpr UINT kReadingProgressMessage = WM_APP + 1;

constexpr wchar_t kClassName[] = L"W418MainWindow";
// Resizable and maximisable like any table editor: the grid shows more rows in a bigger window.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr COLORREF kMoneyGreen = RGB(192, 220, 192);
// The number holds blue, green and red from the high byte to the low: 244 * 65536 + 235 * 256 +
// 187 = 16051131.
constexpr COLORREF kMemoColour = RGB(187, 235, 244);  // colour value 16051131

// The Tab key visits these, in this order; the memo is no stop, nor are the tab strip's arrows.
constexpr ControlId kTabOrder[] = {
    kTabControl,    kTableList,          kCommentEdit,       kLayerGrid,         kPointsCheckBox,
    kTextsCheckBox, kDimensionsCheckBox, kSolidsCheckBox,    kAnyColourCheckBox, kBulkInputEdit,
    kOkButton,      kCancelButton,       kClearGroupsButton, kClearLayersButton};

// One row of the table in CreateControls. The text is a view, so what it points to must outlive
// the loop that creates the controls; literals and the constants of window_texts do.
struct TControlSpec {
  ControlId id;
  const wchar_t* windowClass;
  std::u16string_view text;
  DWORD style;
  DWORD exStyle;
};

// A multi-line EDIT breaks lines only at CR LF, so the pair is put between the lines and none
// after the last: "a" and "b" become "a\r\nb".
std::wstring HelpText() {
  std::u16string text;
  for (const std::u16string_view line : window_texts::HelpLines()) {
    if (!text.empty()) text += u"\r\n";
    text += line;
  }
  return Wide(text);
}

// Callback for EnumDisplayMonitors; `areas` carries the address of the caller's vector. A monitor
// that gives no information is left out, and TRUE is returned even then, because FALSE would end
// the enumeration and lose the remaining monitors.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<TScreenRect>*>(areas)->push_back(
        {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  }
  return TRUE;
}

// IsChild looks at descendants of any depth, so the grid's cell editor counts as inside the grid
// and inside the main window. A null window, as GetFocus returns when another program has the
// focus, is inside nothing.
bool IsInside(HWND window, HWND ancestor) {
  return window != nullptr && (window == ancestor || IsChild(ancestor, window));
}

}  // namespace

MainWindow::MainWindow(std::u16string programFile)
    : form_(*this, std::move(programFile)), grid_(form_.StringGrid1, *this), preview_(*this) {}

// A window still open goes with its object while the members its messages use are alive.
// endsMessageLoop_ is cleared first, so that OnDestroy posts no WM_QUIT to a loop that may belong
// to someone else.
MainWindow::~MainWindow() {
  if (hwnd_ != nullptr) {
    endsMessageLoop_ = false;
    DestroyWindow(hwnd_);
  }
}

// GetDlgItem finds direct children only. The comment label is a child of the tab control, so it
// has to be fetched with GetDlgItem(tabs, kCommentLabel) and not through here.
HWND MainWindow::Control(ControlId id) const {
  if (id == kLayerGrid) return grid_.Handle();
  return GetDlgItem(hwnd_, id);
}

// --- Creation and show --------------------------------------------------------------------------

bool MainWindow::Create(bool endsMessageLoop) {
  if (hwnd_ != nullptr) return false;  // one window at a time
  endsMessageLoop_ = endsMessageLoop;
  form_.ProgramEndsOnClose = endsMessageLoop;
  WNDCLASSEXW windowClass{};
  windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIcon));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  if (!RegisterWindowClass(windowClass)) return false;
  const std::wstring caption = Wide(window_texts::kCaption);
  // WM_CREATE runs inside this call. The size of 0 by 0 is provisional: OnCreate sets the real one
  // once the captions have been measured.
  return CreateWindowFor(0, kClassName, caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                         0, 0, nullptr, nullptr) != nullptr;
}

// opensMaximised_ is looked at after FormShowBeforeReading, so a SizeWindow call made during that
// step still counts. A request to show the window minimised is left as it is.
void MainWindow::Show(int showCommand) {
  form_.FormShowBeforeReading();
  // Left maximised at the last OK: maximised again, unless the caller asked for something else.
  if (opensMaximised_ &&
      (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT || showCommand == SW_SHOW))
    showCommand = SW_SHOWMAXIMIZED;
  ShowWindow(hwnd_, showCommand);
  // Paints at once instead of waiting for the message queue, so the window is drawn before
  // WindowShown begins.
  UpdateWindow(hwnd_);
  SetFocus(Control(kTabControl));  // the first control in the Tab order
  // Drawn first, then read: the reading would slow down the first drawing.
  form_.WindowShown();
}

void MainWindow::CreateControls() {
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_GROUP;  // arrows never wander between controls
  const DWORD stop = child | WS_TABSTOP;
  const TControlSpec specs[] = {
      // The tab control first; it is put beneath the controls on its page below.
      {kTabControl, WC_TABCONTROLW, u"", stop | TCS_FIXEDWIDTH | WS_CLIPSIBLINGS, 0},
      {kCommentEdit, L"EDIT", u"", stop | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {kTableList, WC_COMBOBOXW, u"", stop | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
      {kHelpMemo, L"EDIT", u"", child | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_VSCROLL,
       WS_EX_CLIENTEDGE},
      {kPointsCheckBox, L"BUTTON", window_texts::kCheckBoxCaptions[0], stop | BS_AUTOCHECKBOX, 0},
      {kTextsCheckBox, L"BUTTON", window_texts::kCheckBoxCaptions[1], stop | BS_AUTOCHECKBOX, 0},
      {kDimensionsCheckBox, L"BUTTON", window_texts::kCheckBoxCaptions[2], stop | BS_AUTOCHECKBOX,
       0},
      {kSolidsCheckBox, L"BUTTON", window_texts::kCheckBoxCaptions[3], stop | BS_AUTOCHECKBOX, 0},
      {kAnyColourCheckBox, L"BUTTON", window_texts::kCheckBoxCaptions[4], stop | BS_AUTOCHECKBOX,
       0},
      {kBulkInputLabel, L"STATIC", window_texts::kBulkInputCaption, child | SS_NOPREFIX, 0},
      {kBulkInputEdit, L"EDIT", u"", stop | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {kStatusLabel, L"STATIC", u"", child | SS_CENTER | SS_NOPREFIX, 0},
      {kOkButton, L"BUTTON", window_texts::kOkCaption, stop | BS_DEFPUSHBUTTON, 0},
      {kCancelButton, L"BUTTON", window_texts::kCancelCaption, stop | BS_PUSHBUTTON, 0},
      {kClearGroupsButton, L"BUTTON", window_texts::kClearGroupsCaption, stop | BS_PUSHBUTTON, 0},
      {kClearLayersButton, L"BUTTON", window_texts::kClearLayersCaption, stop | BS_PUSHBUTTON, 0},
  };
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const TControlSpec& spec : specs) {
    const std::wstring text = Wide(spec.text);
    CreateWindowExW(spec.exStyle, spec.windowClass, text.c_str(), spec.style, 0, 0, 0, 0, hwnd_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
  }
  grid_.Create(hwnd_, kLayerGrid);
  preview_.Create(hwnd_, kPreviewPane);

  // Label1 is the tab control's own child, so that the page shows through its background.
  HWND tabs = Control(kTabControl);
  const std::wstring comment = Wide(window_texts::kCommentCaption);
  CreateWindowExW(0, L"STATIC", comment.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0,
                  tabs, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCommentLabel)), instance,
                  nullptr);
  SetWindowSubclass(tabs, TabControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(Control(kStatusLabel), StatusLineProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int n = 0; n < kTableCount; ++n) {
    wchar_t circled[2] = {static_cast<wchar_t>(L'①' + n), L'\0'};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = circled;
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
  }
  tabTips_.Create(tabs);
  // Its entries' texts come with the tables (TFormPart::TableList).
  for (int n = 0; n < kTableCount; ++n)
    SendMessageW(Control(kTableList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));

  const std::wstring help = HelpText();
  SetWindowTextW(Control(kHelpMemo), help.c_str());
  // The bulk value is digits: no input method.
  ImmAssociateContext(Control(kBulkInputEdit), nullptr);
}

void MainWindow::ApplyDpi() {
  fonts_.Create(dpi_);
  for (int id :
       {kTabControl, kTableList, kCommentEdit, kHelpMemo, kPointsCheckBox, kTextsCheckBox,
        kDimensionsCheckBox, kSolidsCheckBox, kAnyColourCheckBox, kBulkInputLabel, kBulkInputEdit,
        kStatusLabel, kOkButton, kCancelButton, kClearGroupsButton, kClearLayersButton}) {
    HWND control = GetDlgItem(hwnd_, id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Window()), FALSE);
  }
  for (int id : {kClearGroupsButton, kClearLayersButton}) {
    SendMessageW(GetDlgItem(hwnd_, id), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Gothic()),
                 FALSE);
  }
  HWND tabs = Control(kTabControl);
  SendMessageW(GetDlgItem(tabs, kCommentLabel), WM_SETFONT,
               reinterpret_cast<WPARAM>(fonts_.Window()), FALSE);
  const int tabHeight = layout::Scale(layout::kGridRowHeight, dpi_) - layout::Scale(4, dpi_);
  SendMessageW(tabs, TCM_SETITEMSIZE, 0,
               MAKELPARAM(layout::Scale(layout::kTabWidth, dpi_), tabHeight));
  tabTips_.Place();
  grid_.SetMetrics(dpi_, fonts_.Window(), fonts_.Italic());
  captionRoom_.RowNameWidth = grid_.RowNameRoom();

  // What each caption needs, measured in its control's font at this DPI.
  const WindowDC dc(hwnd_);
  auto extent = [&](HFONT font, std::u16string_view text) {
    const SelectedObject selected(dc.Get(), font);
    std::wstring shown = Wide(text);
    std::erase(shown, L'&');  // a mnemonic's mark is drawn as an underline
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), shown.c_str(), static_cast<int>(shown.size()), &size);
    return size;
  };
  TEXTMETRICW metrics{};
  {
    const SelectedObject selected(dc.Get(), fonts_.Window());
    GetTextMetricsW(dc.Get(), &metrics);
  }
  // A check box draws its box, then half a digit's width of gap, then its caption.
  const int box = layout::SystemMetric(SM_CXMENUCHECK, dpi_);
  const int gap = extent(fonts_.Window(), u"0").cx;
  captionRoom_.CheckBoxHeight =
      std::max<int>(metrics.tmHeight, layout::SystemMetric(SM_CYMENUCHECK, dpi_));
  for (int i = 0; i < 5; ++i) {
    captionRoom_.CheckBoxWidths[i] =
        box + gap + extent(fonts_.Window(), window_texts::kCheckBoxCaptions[i]).cx;
  }
  // A push button keeps its edge and the focus rectangle's margin on either side.
  const int buttonMargin = 2 * (layout::SystemMetric(SM_CXEDGE, dpi_) + layout::Scale(4, dpi_));
  const std::pair<HFONT, std::u16string_view> buttons[4] = {
      {fonts_.Window(), window_texts::kOkCaption},
      {fonts_.Window(), window_texts::kCancelCaption},
      {fonts_.Gothic(), window_texts::kClearGroupsCaption},
      {fonts_.Gothic(), window_texts::kClearLayersCaption}};
  for (int i = 0; i < 4; ++i)
    captionRoom_.ButtonWidths[i] = extent(buttons[i].first, buttons[i].second).cx + buttonMargin;
  // The drop-down's closed field, as the control sizes it for its font.
  RECT field{};
  GetWindowRect(Control(kTableList), &field);
  captionRoom_.TableListHeight = field.bottom - field.top;
  // One line of the status font, its ascent and descent whole.
  captionRoom_.StatusHeight = metrics.tmHeight + metrics.tmExternalLeading;
  statusLinesAt_.clear();
  captionRoom_.StatusLines = [this](int labelWidth) { return StatusLinesAt(labelWidth); };
  laidOut_ = true;
}

// Adds the frame to a client size at the current DPI. SizeWindow and WindowSize both rely on it,
// so a size that is saved and set again does not grow or shrink by the frame.
SIZE MainWindow::OuterSize(SIZE client) const {
  return layout::WindowSizeFor(kWindowStyle, 0, dpi_, client);
}

void MainWindow::LayoutControls() {
  if (!laidOut_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (IsIconic(hwnd_)) return;  // nothing on show; laid out again when restored
  const layout::TPlacement at =
      layout::PlaceControls(captionRoom_, dpi_, {client.right, client.bottom});

  // Every control moves in one batch and keeps none of its old pixels: a window manager's
  // resize left old pictures of moved controls behind and a widened label's text twice.
  constexpr UINT kMove = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
  struct TMove {
    HWND control;
    RECT to;
  };
  std::vector<TMove> moves;
  auto place = [&moves](HWND control, const RECT& r) { moves.push_back({control, r}); };
  // Labels size themselves to their text.
  auto labelRect = [this](HWND label, POINT topLeft, POINT parentOrigin) {
    const std::wstring text = Wide(WindowText(label));
    SIZE extent{};
    {
      const WindowDC dc(label);
      const SelectedObject font(dc.Get(), fonts_.Window());
      GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    }
    const LONG left = topLeft.x - parentOrigin.x;
    const LONG top = topLeft.y - parentOrigin.y;
    return RECT{left, top, left + extent.cx, top + extent.cy};
  };

  HWND tabs = Control(kTabControl);
  place(tabs, at.TabControl);
  place(Control(kCommentEdit), at.CommentEdit);
  grid_.SetRowNameWidth(at.RowNameWidth);
  grid_.SetExtraWidth(at.GridExtra);
  place(grid_.Handle(), at.Grid);
  place(Control(kHelpMemo), at.HelpMemo);
  // A drop-down's height is its field's and the list's below it: every table without scrolling.
  RECT dropped = at.TableList;
  const auto itemHeight = SendMessageW(Control(kTableList), CB_GETITEMHEIGHT, 0, 0);
  dropped.bottom += static_cast<LONG>(itemHeight) * kTableCount + layout::Scale(2, dpi_);
  place(Control(kTableList), dropped);
  // The pane beside the grid when there is room, else in the help text's place when asked for.
  const bool beside = at.Preview.right > at.Preview.left;
  const bool inHelpPlace = previewInHelpPlace_ && !beside;
  preview_.SetDpi(dpi_);
  place(preview_.Handle(), inHelpPlace ? at.HelpMemo : at.Preview);
  for (int box = 0; box < 5; ++box)
    place(Control(static_cast<ControlId>(kPointsCheckBox + box)), at.CheckBoxes[box]);
  place(Control(kBulkInputLabel), labelRect(Control(kBulkInputLabel), at.BulkInputLabel, {0, 0}));
  place(Control(kBulkInputEdit), at.BulkInputEdit);
  place(Control(kStatusLabel), at.StatusLabel);
  const ControlId buttons[4] = {kOkButton, kCancelButton, kClearGroupsButton, kClearLayersButton};
  for (int i = 0; i < 4; ++i)
    place(Control(buttons[i]), at.Buttons[i]);

  HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.size()));
  for (const TMove& m : moves) {
    if (batch == nullptr) break;
    batch = DeferWindowPos(batch, m.control, nullptr, m.to.left, m.to.top, m.to.right - m.to.left,
                           m.to.bottom - m.to.top, kMove);
  }
  if (batch == nullptr || !EndDeferWindowPos(batch)) {
    for (const TMove& m : moves)  // the batch failed: one by one
      SetWindowPos(m.control, nullptr, m.to.left, m.to.top, m.to.right - m.to.left,
                   m.to.bottom - m.to.top, kMove);
  }
  // The comment label sits on the tab control, in a batch of its own parent.
  HWND comment = GetDlgItem(tabs, kCommentLabel);
  const RECT label = labelRect(comment, at.CommentLabel, {at.TabControl.left, at.TabControl.top});
  SetWindowPos(comment, nullptr, label.left, label.top, label.right - label.left,
               label.bottom - label.top, kMove);
  ShowWindow(preview_.Handle(), beside || inHelpPlace ? SW_SHOWNA : SW_HIDE);
  ShowWindow(Control(kHelpMemo), beside || !inHelpPlace ? SW_SHOWNA : SW_HIDE);
  if (beside || inHelpPlace) UpdatePreview();  // the picture is made once the pane shows
  // Everything painted whole again, the panels' edges and every control.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// --- Messages -----------------------------------------------------------------------------------

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    // IsDialogMessageW asks this to learn which button Enter presses. DefWindowProcW, unlike a
    // dialog's procedure, has no answer, so it is given here.
    case DM_GETDEFID:
      return MAKELRESULT(kOkButton, DC_HASDEFID);
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case kReadingProgressMessage:
      OnReadingProgressed();
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      return DefWindowProcW(hwnd_, message, wParam, lParam);  // frees what Windows keeps
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

// Sees the tab control's messages before the control does. `self` is the MainWindow passed to
// SetWindowSubclass; messages not answered here go on to the control.
LRESULT CALLBACK MainWindow::TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  // The tabs' tooltips ask the tab strip, their tools' window, for each tab's text.
  if (message == WM_NOTIFY) {
    MainWindow& window = *reinterpret_cast<MainWindow*>(self);
    if (window.tabTips_.Answer(*reinterpret_cast<NMHDR*>(lParam),
                               [&window](int index) { return window.form_.TabToolTip(index); }))
      return 0;
  }
  // The comment label on the page asks the tab control for its colours: this window answers.
  if (message == WM_CTLCOLORSTATIC) {
    // No background behind the letters and a brush that paints nothing: the tab page already drawn
    // beneath stays visible.
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  // The subclass comes off with the last message, which is still passed on so that the control can
  // clean up after itself.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, TabControlProc, 0);
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The STATIC control keeps the text and the alignment style but never draws them: both painting
// messages go to PaintStatusLine, so the live total can share the line and a printed copy looks
// like the screen.
LRESULT CALLBACK MainWindow::StatusLineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  switch (message) {
    case WM_PAINT: {
      const PaintScope paint(hwnd);
      reinterpret_cast<MainWindow*>(self)->PaintStatusLine(hwnd, paint.Dc());
      return 0;
    }
    case WM_PRINTCLIENT:  // a copy of the line, as painted
      reinterpret_cast<MainWindow*>(self)->PaintStatusLine(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, StatusLineProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The order matters: brushes before controls that ask for them, dpi_ before the controls and
// fonts, captions measured before MinimumClient uses them. The closing LayoutControls does not
// rely on SetWindowPos having caused a WM_SIZE.
void MainWindow::OnCreate() {
  panelBrush_.Reset(CreateSolidBrush(kMoneyGreen));
  memoBrush_.Reset(CreateSolidBrush(kMemoColour));
  dpi_ = layout::WindowDpi(hwnd_);
  progressTarget_ = hwnd_;
  CreateControls();
  ApplyDpi();
  // The start size: the designed one, grown where a caption needs it.
  const SIZE outer = OuterSize(layout::MinimumClient(captionRoom_, dpi_));
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutControls();
  SetIcons();
}

// WM_SETICON does not hand over ownership: smallIcon_ and bigIcon_ keep the handles for as long as
// the window shows them.
void MainWindow::SetIcons() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const bool isSmall : {true, false}) {
    const SIZE size = layout::IconSize(isSmall, dpi_);
    Icon icon(static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, size.cx, size.cy, 0)));
    // If an image cannot be loaded, the icon already in use stays.
    if (!icon) continue;
    SendMessageW(hwnd_, WM_SETICON, isSmall ? ICON_SMALL : ICON_BIG,
                 reinterpret_cast<LPARAM>(icon.Get()));
    (isSmall ? smallIcon_ : bigIcon_) = std::move(icon);  // the old one goes once replaced
  }
}

// Draws the two panels behind the controls. WS_CLIPCHILDREN in the window style keeps this filling
// off the controls themselves.
void MainWindow::OnPaint() {
  const PaintScope paint(hwnd_);
  RECT client{};
  GetClientRect(hwnd_, &client);
  const layout::TPlacement at =
      layout::PlaceControls(captionRoom_, dpi_, {client.right, client.bottom});
  for (RECT panel : {at.Panel1, at.Panel2}) {
    FillRect(paint.Dc(), &panel, panelBrush_.Get());
    DrawEdge(paint.Dc(), &panel, BDR_RAISEDINNER, BF_RECT);  // a panel's raised one-pixel bevel
  }
}

// The help memo is a read-only EDIT, and those ask with WM_CTLCOLORSTATIC, so it arrives here with
// the labels. SetBkColor covers the area behind the letters and the returned brush the rest; the
// two must have the same colour. The brushes remain this object's and are not freed by the
// control.
LRESULT MainWindow::OnCtlColor(HDC dc, HWND control) {
  if (control == Control(kHelpMemo)) {
    SetBkColor(dc, kMemoColour);
    return reinterpret_cast<LRESULT>(memoBrush_.Get());
  }
  SetBkColor(dc, kMoneyGreen);
  return reinterpret_cast<LRESULT>(panelBrush_.Get());
}

void MainWindow::OnCommand(int id, int code) {
  switch (id) {
    case kOkButton:
      grid_.CommitEdit();  // the text a cell shows takes part
      form_.Button1Click();
      break;
    case kCancelButton:
      form_.Button2Click();
      break;
    case kClearGroupsButton:
      if (code == BN_CLICKED) form_.Button3Click();
      break;
    case kClearLayersButton:
      if (code == BN_CLICKED) form_.Button4Click();
      break;
    case kPointsCheckBox:
    case kTextsCheckBox:
    case kDimensionsCheckBox:
    case kSolidsCheckBox:
    case kAnyColourCheckBox:
      if (code == BN_CLICKED) {
        const bool checked =
            SendMessageW(Control(static_cast<ControlId>(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
        form_.CheckBoxClick(id - kPointsCheckBox, checked);
      }
      break;
    case kCommentEdit:
      if (code == EN_CHANGE && !updating_) form_.Edit1Change(WindowText(Control(kCommentEdit)));
      break;
    case kBulkInputEdit:
      if (code == EN_CHANGE && !updating_) {
        // Only an edit of the text fills: Wine notifies Ctrl+A too, the flag unset.
        HWND field = Control(kBulkInputEdit);
        const bool edited = SendMessageW(field, EM_GETMODIFY, 0, 0) != 0;
        SendMessageW(field, EM_SETMODIFY, FALSE, 0);
        form_.Edit2Change(WindowText(field), edited);
      }
      break;
    case kTableList:
      OnTableListCommand(code);
      break;
    default:
      break;
  }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
  if (header.idFrom != kTabControl) return 0;
  switch (header.code) {
    case TCN_SELCHANGING:
      // The commit belongs here and not in TCN_SELCHANGE: once SelectTab has run, the text would
      // land in the table being entered.
      grid_.CommitEdit();  // the table being left takes the text a cell shows
      return FALSE;        // the change is always allowed
    case TCN_SELCHANGE:
      form_.SelectTab(static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
      return 0;
    default:
      return 0;
  }
}

void MainWindow::OnTableListCommand(int code) {
  HWND list = Control(kTableList);
  // A table is chosen by a click or Enter in the dropped list, or by the arrow keys on the
  // closed field; moving over the dropped list only points at one.
  const bool dropped = SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
  if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
    const auto chosen = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return;
    grid_.CommitEdit();  // the table being left takes the text a cell shows
    form_.SelectTab(static_cast<int>(chosen));
  } else if (code == CBN_CLOSEUP || code == CBN_SELENDCANCEL) {
    Changed(TFormPart::TableList);  // closed without a choice: the table shown again
  }
}

// WM_ACTIVATE is not passed to DefWindowProcW, which would put the focus on the window itself. The
// remembered handle may have been destroyed or hidden in the meantime, so it is tested before use;
// before the first deactivation it is null and Show sets the focus.
void MainWindow::OnActivate(bool active) {
  // Back in the window, the focus returns to the control that had it.
  if (!active) {
    HWND focus = GetFocus();
    if (IsInside(focus, hwnd_)) lastFocus_ = focus;
  } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
    SetFocus(lastFocus_);
  }
}

// FormClose runs while the window still exists, so WindowPosition, WindowSize and the controls can
// still be asked.
void MainWindow::OnClose() {
  form_.FormClose();
  DestroyWindow(hwnd_);
}

// Clearing progressTarget_ stops further progress messages from being posted to a window that is
// going away. The loop is ended only if Create was told that it belongs to this window.
void MainWindow::OnDestroy() {
  progressTarget_ = nullptr;
  if (endsMessageLoop_) PostQuitMessage(0);
}

void MainWindow::OnNcDestroy() {
  // The last message: nothing is drawn any more, so what it was drawn with goes.
  panelBrush_.Reset();
  memoBrush_.Reset();
  smallIcon_.Reset();
  bigIcon_.Reset();
}

// The new DPI and measurements have to be in place before SetWindowPos, which sends
// WM_GETMINMAXINFO while it runs; with the old ones the minimum would be wrong. The layout is run
// explicitly because an unchanged size brings no WM_SIZE.
void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  ApplyDpi();
  SetIcons();
  // Windows suggests the window scaled to the new DPI; the minimum holds it (WM_GETMINMAXINFO).
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutControls();
}

void MainWindow::OnSize() {
  LayoutControls();
}

void MainWindow::OnGetMinMaxInfo(MINMAXINFO& limits) {
  if (!laidOut_) return;  // before the controls are measured: the system's limits
  const SIZE minimum = OuterSize(layout::MinimumClient(captionRoom_, dpi_));
  limits.ptMinTrackSize = {minimum.cx, minimum.cy};
}

// --- Keyboard -----------------------------------------------------------------------------------

bool MainWindow::TranslateDialogKey(MSG& message) {
  if (hwnd_ == nullptr || !IsInside(message.hwnd, hwnd_)) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_F6) {
    TogglePreview();
    return true;
  }
  if (UndoKey(message)) return true;
  if (NextTableKey(message)) return true;
  if (EnterKey(message)) return true;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    MoveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    return true;
  }
  return IsDialogMessageW(hwnd_, &message) != 0;
}

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. Combinations with Alt are left alone, because AltGr
// is reported as Ctrl and Alt together and types characters on many keyboards.
bool MainWindow::UndoKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
    return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool undo = message.wParam == 'Z' && !shift;
  const bool redo = message.wParam == 'Y' || (message.wParam == 'Z' && shift);
  if (!undo && !redo) return false;
  // In a cell's editor and in the comment field the key goes on to the EDIT control, which undoes
  // its own typing. The bulk field is not excepted: there the key acts on form_.
  if (grid_.Editing() || GetFocus() == Control(kCommentEdit)) return false;
  undo ? form_.Undo() : form_.Redo();
  return true;
}

// Ctrl+Tab and Ctrl+Page Down go forward, Ctrl+Shift+Tab and Ctrl+Page Up back. With Shift held
// the page keys give step 0 and pass through unused.
bool MainWindow::NextTableKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
    return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  int step = 0;
  if (message.wParam == VK_TAB) step = shift ? -1 : 1;
  if (message.wParam == VK_NEXT && !shift) step = 1;
  if (message.wParam == VK_PRIOR && !shift) step = -1;
  if (step == 0) return false;
  grid_.CommitEdit();  // the table being left takes the text a cell shows, as on a click
  form_.SelectNextTab(step);
  return true;
}

bool MainWindow::EnterKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  TEnterPlace place = TEnterPlace::Elsewhere;
  if (message.hwnd == Control(kCommentEdit)) place = TEnterPlace::Comment;
  if (message.hwnd == Control(kBulkInputEdit)) place = TEnterPlace::BulkInput;
  if (place == TEnterPlace::Elsewhere) return false;  // the grid's own, or the dialog manager's
  if (form_.EnterPressed(place) != TEnterOutcome::FocusGrid) return false;
  SetFocus(grid_.Handle());
  return true;
}

// Walks kTabOrder in a circle from the control with the focus to the next one that is visible and
// enabled, so the bulk field is passed over while Changed has it hidden.
void MainWindow::MoveFocus(int step) {
  const int count = static_cast<int>(std::size(kTabOrder));
  int current = -1;
  HWND focus = GetFocus();
  for (int i = 0; i < count; ++i) {
    if (IsInside(focus, Control(kTabOrder[i]))) current = i;
  }
  // With the focus on none of the stops, the start is chosen so that one step lands on an end:
  // forward from the last entry, 12, to 0, backward from 0 to 12.
  if (current < 0) current = step > 0 ? count - 1 : 0;
  // After `count` tries the walk is back at its start, so it ends even if no control can take the
  // focus.
  for (int tried = 1; tried <= count; ++tried) {
    // A remainder in C++ keeps the sign of the dividend, hence the second one: from 0 with step -1
    // and 13 stops, -1 % 13 is -1, plus 13 is 12.
    const int next = ((current + step * tried) % count + count) % count;
    HWND control = Control(kTabOrder[next]);
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
    SetFocus(control);
    // As in a dialog, an edit field reached by Tab has its text selected.
    if (kTabOrder[next] == kCommentEdit || kTabOrder[next] == kBulkInputEdit)
      SendMessageW(control, EM_SETSEL, 0, -1);
    return;
  }
}

// --- What the behaviour asks of the window
// --------------------------------------------------------

void MainWindow::SetControlText(ControlId id, std::u16string_view text) {
  HWND control = Control(id);
  // When form_ reports back what the user has just typed, the field already shows it. Setting it
  // again would send the caret to the start in the middle of typing.
  if (WindowText(control) == text) return;
  updating_ = true;
  SetWindowTextW(control, Wide(text).c_str());
  updating_ = false;
}

void MainWindow::ShowTableList() {
  HWND list = Control(kTableList);
  for (int index = 0; index < kTableCount; ++index) {
    const std::wstring item = Wide(form_.TableListItem(index));
    const auto length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring shown(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(shown.data()));
    if (shown == item) continue;
    // A combo box's entry is replaced, not edited.
    SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(item.c_str()));
  }
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) != form_.TabIndex)
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(form_.TabIndex), 0);
}

void MainWindow::ShowStatus() {
  HWND status = Control(kStatusLabel);
  // Only the type bits are exchanged, so SS_NOPREFIX and the window styles survive.
  // PaintStatusLine reads the alignment back from this style.
  LONG_PTR style = GetWindowLongPtrW(status, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  style |= form_.LabelMAlign == TStatusAlign::Right ? SS_RIGHT : SS_CENTER;
  SetWindowLongPtrW(status, GWL_STYLE, style);
  SetWindowTextW(status, Wide(form_.LabelM).c_str());
  // Painted now: during the conversion only paint messages run, and only now and then.
  RedrawWindow(status, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

namespace {

TTextWidth WidthIn(HDC dc) {
  return [dc](std::u16string_view text) {
    const std::wstring shown = Wide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    return static_cast<int>(extent.cx);
  };
}

}  // namespace

int MainWindow::StatusLinesAt(int labelWidth) {
  if (const auto known = statusLinesAt_.find(labelWidth); known != statusLinesAt_.end())
    return known->second;
  const WindowDC dc(Control(kStatusLabel));
  const SelectedObject font(dc.Get(), fonts_.Window());
  const int lines = StatusLinesNeeded(labelWidth - 2 * layout::Scale(layout::kStatusIndent, dpi_),
                                      layout::Scale(layout::kStatusGap, dpi_), WidthIn(dc.Get()));
  statusLinesAt_.emplace(labelWidth, lines);
  return lines;
}

// The status line holds two texts: the live total at its left, and LabelM as its style aligns it
// (centred, or right-aligned in range mode), broken into lines as the behaviour breaks them. A
// centred text that would run into the total is centred in the room right of it.
void MainWindow::PaintStatusLine(HWND status, HDC dc) {
  RECT client;
  GetClientRect(status, &client);
  FillRect(dc, &client, panelBrush_.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const SelectedObject font(dc, fonts_.Window());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  const int indent = layout::Scale(layout::kStatusIndent, dpi_);
  const int gap = layout::Scale(layout::kStatusGap, dpi_);
  const LONG left = client.left + indent;
  const LONG right = client.right - indent;
  const TTextWidth width = WidthIn(dc);
  const std::size_t room = static_cast<std::size_t>(std::max<LONG>(1, client.bottom / lineHeight));
  const std::vector<TStatusLine> lines = BreakStatusLine(
      form_.LabelTotal, WindowText(status), static_cast<int>(right - left), gap, width, room);
  const bool alignRight = (GetWindowLongW(status, GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT;
  constexpr UINT kFormat = DT_SINGLELINE | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS;
  // The lines in the middle of the room the longest status needs.
  LONG top = std::max<LONG>(0, (client.bottom - static_cast<LONG>(lines.size()) * lineHeight) / 2);
  for (const TStatusLine& line : lines) {
    RECT r{left, top, right, top + lineHeight};
    if (!line.total.empty()) {
      const std::wstring total = Wide(line.total);
      DrawTextW(dc, total.c_str(), static_cast<int>(total.size()), &r, kFormat | DT_LEFT);
      r.left = std::min(right, left + width(line.total) + gap);
    }
    if (!line.message.empty()) {
      const std::wstring text = Wide(line.message);
      if (!alignRight && (client.right - width(line.message)) / 2 >= r.left) {
        r.left = client.left;
        r.right = client.right;
      }
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                kFormat | (alignRight ? DT_RIGHT : DT_CENTER));
    }
    top += lineHeight;
  }
}

void MainWindow::Changed(TFormPart part) {
  if (hwnd_ == nullptr) return;
  switch (part) {
    case TFormPart::Grid:
      grid_.Refresh();
      UpdatePreview();
      break;
    case TFormPart::Comment:
      SetControlText(kCommentEdit, form_.Edit1);
      break;
    case TFormPart::BulkInput: {
      SetControlText(kBulkInputEdit, form_.Edit2);
      const int show = form_.BulkInputShown ? SW_SHOW : SW_HIDE;
      ShowWindow(Control(kBulkInputEdit), show);
      ShowWindow(Control(kBulkInputLabel), show);
      break;
    }
    case TFormPart::CheckBoxes: {
      const bool states[] = {form_.CheckBoxes.points, form_.CheckBoxes.texts,
                             form_.CheckBoxes.dimensions, form_.CheckBoxes.solids,
                             form_.CheckBoxes.anyColourSolids};
      for (int box = 0; box < 5; ++box) {
        SendMessageW(Control(static_cast<ControlId>(kPointsCheckBox + box)), BM_SETCHECK,
                     states[box] ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      break;
    }
    case TFormPart::Tab:
      // Set from here, the tab control sends no change notifications.
      SendMessageW(Control(kTabControl), TCM_SETCURSEL, static_cast<WPARAM>(form_.TabIndex), 0);
      break;
    case TFormPart::TableList:
      ShowTableList();
      break;
    case TFormPart::Status:
      ShowStatus();
      break;
  }
}

// The box runs a message loop of its own, so posted messages such as the reading's progress are
// still handled before this returns.
bool MainWindow::Confirm(std::u16string_view message) {
  // Yes/No has no Cancel: Esc and the close box give no Yes, so they answer No.
  return MessageBoxW(hwnd_, Wide(message).c_str(), Wide(window_texts::kConfirmTitle).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

void MainWindow::ShowError(std::u16string_view message) {
  MessageBoxW(hwnd_, Wide(message).c_str(), Wide(window_texts::kErrorTitle).c_str(),
              MB_OK | MB_ICONERROR);
}

void MainWindow::PlaceWindow(TScreenPoint topLeft) {
  RECT frame;
  GetWindowRect(hwnd_, &frame);
  // The stored corner may lie anywhere in its range; PlaceOnScreen adds the size without overflow.
  const TScreenSize size{frame.right - frame.left, frame.bottom - frame.top};
  std::vector<TScreenRect> workAreas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&workAreas));
  const TScreenPoint placed = PlaceOnScreen(topLeft, size, workAreas);
  SetWindowPos(hwnd_, nullptr, placed.X, placed.Y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TScreenPoint MainWindow::WindowPosition() const {
  const RECT frame = RestoredRect();
  return {frame.left, frame.top};
}

// The window's rectangle as it is or would be when restored, in screen coordinates. Maximised or
// minimised, the current rectangle is not the one to remember, so Windows is asked for the normal
// one; if that fails, the current one has to do.
RECT MainWindow::RestoredRect() const {
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  if (!IsZoomed(hwnd_) && !IsIconic(hwnd_)) return frame;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(hwnd_, &placement)) return frame;
  // The restored rectangle is in work-area coordinates of the window's monitor.
  RECT restored = placement.rcNormalPosition;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&restored, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // With a taskbar 40 pixels high along the top, the work area starts 40 below the monitor's
    // edge, and a stored top of 100 is 140 on the screen. Without this shift a saved window would
    // creep upwards each time.
    OffsetRect(&restored, monitor.rcWork.left - monitor.rcMonitor.left,
               monitor.rcWork.top - monitor.rcMonitor.top);
  }
  return restored;
}

// Sets the restored size, from the kept one or, with none, from what SizeToOpen chooses given the
// minimum, the frame and the work areas. Sizes are exchanged as client areas because the frame's
// thickness depends on the DPI.
void MainWindow::SizeWindow(const std::optional<TWindowSize>& kept) {
  const SIZE minimum = layout::MinimumClient(captionRoom_, dpi_);
  const SIZE framed = OuterSize(minimum);
  std::vector<TScreenRect> workAreas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&workAreas));
  const TOpeningSize opening =
      SizeToOpen(kept, static_cast<int32_t>(dpi_), {minimum.cx, minimum.cy},
                 {framed.cx - minimum.cx, framed.cy - minimum.cy}, workAreas);
  const SIZE outer = OuterSize({opening.Client.Width, opening.Client.Height});
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Only noted here; Show does the maximising, so the size just set remains the one to restore to.
  opensMaximised_ = opening.Maximised;
}

std::optional<TWindowSize> MainWindow::WindowSize() const {
  // The client area of the restored window: its rectangle less the frame.
  const RECT restored = RestoredRect();
  // The outer size of an empty client area is the frame alone: if it is 16 by 39, a window of 816
  // by 639 has a client area of 800 by 600.
  const SIZE frame = OuterSize({0, 0});
  return TWindowSize{
      {(restored.right - restored.left) - frame.cx, (restored.bottom - restored.top) - frame.cy},
      static_cast<int32_t>(dpi_),
      IsZoomed(hwnd_) != FALSE};
}

// The handle is copied once, so the test and the post use the same value. With no window there is
// no target and the progress is dropped; the message carries no data, as form_ is asked for the
// state when it arrives.
void MainWindow::ReadingProgressed() {
  // On the reading's thread: the window's thread takes it from its queue.
  if (HWND target = progressTarget_) PostMessageW(target, kReadingProgressMessage, 0, 0);
}

void MainWindow::OnReadingProgressed() {
  form_.ShowReadingProgress();
}

void MainWindow::KeepPainting() {
  // Paint messages only: the user's input waits until the work is done. A bounded number, in
  // case some window leaves its area invalid.
  MSG message;
  // PM_REMOVE does not take a WM_PAINT away while its window still has an invalid area, so without
  // the limit of 64 such a window would keep this loop running. The paint handlers run in the
  // middle of form_'s work and see its state as it stands then.
  for (int i = 0; i < 64 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++i)
    DispatchMessageW(&message);
}

// Sent and not posted: by the time this returns, FormClose has run and the window is destroyed, so
// the caller must not touch the controls afterwards.
void MainWindow::RequestClose() {
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void MainWindow::CellCommitted(int col, int row, std::u16string_view text) {
  form_.CellEdited(col, row, text);
}

void MainWindow::ClearRequested() {
  form_.ClearSelectedCells();
}

void MainWindow::CopyRequested() {
  PutTextOnClipboard(hwnd_, form_.SelectedCellsText());
}

// Without text on the clipboard nothing happens; an empty text that is present is still passed on.
void MainWindow::PasteRequested() {
  if (const std::optional<std::u16string> text = TextOnClipboard(hwnd_)) form_.PasteText(*text);
}

void MainWindow::CutRequested() {
  PutTextOnClipboard(hwnd_, form_.CutSelectedCells());
}

void MainWindow::FillDownRequested() {
  form_.FillDown();
}

void MainWindow::UndoRequested() {
  form_.Undo();
}

void MainWindow::RedoRequested() {
  form_.Redo();
}

void MainWindow::EnterPressed(bool inEditor) {
  if (form_.EnterPressed(inEditor ? TEnterPlace::CellEditor : TEnterPlace::Grid) ==
      TEnterOutcome::FocusGrid)
    SetFocus(grid_.Handle());
}

void MainWindow::GridDoubleClicked() {
  form_.StringGrid1DblClick();
}

void MainWindow::RowsInUseToggled() {
  form_.ToggleRowsInUse();
}

bool MainWindow::RowsInUseOnly() const {
  return form_.RowsInUseOnly;
}

int64_t MainWindow::RowElements(int row) const {
  return form_.RowElements(row);
}

std::u16string MainWindow::CellShown(int col, int row) const {
  return form_.CellShown(col, row);
}

TPlaceState MainWindow::CellMark(int col, int row) const {
  return form_.CellMark(col, row).state;
}

std::u16string MainWindow::CellToolTip(int col, int row) const {
  return row == 0 ? form_.HeaderToolTip(col) : form_.CellToolTip(col, row);
}

std::vector<TPickerRow> MainWindow::PickerRows() const {
  return form_.PickerRows();
}

void MainWindow::ValuePicked(int32_t value) {
  form_.PickValue(value);
}

// --- Tables as a whole --------------------------------------------------------------------------

std::optional<std::u16string> MainWindow::AskSaveFile(std::u16string_view suggestedName) {
  return AskSaveTableFile(hwnd_, suggestedName);
}

std::optional<std::u16string> MainWindow::AskOpenFile() {
  return AskOpenTableFile(hwnd_);
}

// Answers from form_, whose index Changed also sends to the tab strip, so the menu and the strip
// go by the same value.
int MainWindow::ShownTab() const {
  return form_.TabIndex;
}

std::u16string MainWindow::TableMenuItem(int index) const {
  return form_.CopyMenuItem(index);
}

void MainWindow::CopyTableRequested(int index) {
  form_.CopyTableTo(index);
}

void MainWindow::ExportTableRequested() {
  form_.ExportTable();
}

void MainWindow::ImportTableRequested() {
  form_.ImportTable();
}

void MainWindow::ExportAllTablesRequested() {
  form_.ExportAllTables();
}

void MainWindow::ImportAllTablesRequested() {
  form_.ImportAllTables();
}

// --- The preview pane ---------------------------------------------------------------------------

void MainWindow::TogglePreview() {
  previewInHelpPlace_ = !previewInHelpPlace_;
  LayoutControls();
}

void MainWindow::UpdatePreview() {
  // Made only once the pane is on show: the picture of a big selection takes memory (about 50 MB
  // for a million elements) that a window at its start size never needs.
  if ((GetWindowLongW(preview_.Handle(), GWL_STYLE) & WS_VISIBLE) == 0) return;
  const TJGdata* store = form_.Reading() ? nullptr : form_.JG.get();
  if (store != pictured_) {
    pictured_ = store;
    picture_ = store != nullptr ? std::make_unique<TPreviewPicture>(*store) : nullptr;
    preview_.SetPicture(picture_.get(),
                        store != nullptr ? store->LGrpName : std::vector<std::u16string>{});
  }
  previewTable_ = form_.TableOnShow();
  preview_.SetTable(&previewTable_);
  preview_.SetLitRows(form_.StringGrid1.SelectedRows());
}

void MainWindow::SelectionMoved() {
  preview_.SetLitRows(form_.StringGrid1.SelectedRows());
}

void MainWindow::PreviewRowClicked(int row) {
  if (!MakeRowCurrent(form_.StringGrid1, row)) return;
  grid_.ScrollIntoView(row);
  grid_.Refresh();
  SelectionMoved();
}
