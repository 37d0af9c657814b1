// The real main window, created in this process with its program file in a scratch folder and
// driven as a person drives it: clicks and keys through SendInput, the program's own message
// loop, message boxes found by polling and answered. What the behaviour decides is tested
// through the core (tests/core/test_MainWindowBehaviour.cpp); here what only the window does:
// that keys and clicks reach the right control, what it paints and where, the focus, its size
// at the monitor's DPI, the system's message boxes, and the files written through its buttons,
// checked against the core's own conversion of the same drawing.
#include <gtest/gtest.h>

#include "MainWindow.h"  // <windows.h> before <commctrl.h>

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Clipboard.h"
#include "ControlIds.h"
#include "ExchangeFileGenerator.h"
#include "LayerStateDrawing.h"
#include "MainWindow.h"
#include "SmallDrawing.h"
#include "TestFiles.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "WindowLayout.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"
#include "window/TableCsv.h"
#include "window/WindowTexts.h"

using namespace window_driver;

namespace {

std::wstring W(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

// Records the texts the status line painted, in order: no messages run during the conversion,
// so each text must be painted the moment it is set.
class PaintedTexts {
 public:
  explicit PaintedTexts(HWND label) : label_(label) {
    active_ = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, OnMessage, nullptr, GetCurrentThreadId());
  }
  ~PaintedTexts() {
    UnhookWindowsHookEx(hook_);
    active_ = nullptr;
  }
  std::vector<std::wstring> texts;

 private:
  static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && active_ != nullptr && sent->hwnd == active_->label_ &&
        sent->message == WM_PAINT) {
      const std::wstring text = W(WindowText(sent->hwnd));
      if (active_->texts.empty() || active_->texts.back() != text) active_->texts.push_back(text);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline PaintedTexts* active_ = nullptr;
  HWND label_;
  HHOOK hook_ = nullptr;
};

class WindowTest : public ::testing::Test {
 protected:
  ScratchFolder dir_{"window"};
  std::unique_ptr<MainWindow> window_;

  std::filesystem::path TempFile() const { return dir_ / "JWC_TEMP.TXT"; }
  std::filesystem::path DatFile() const { return dir_ / "w418.dat"; }

  void TearDown() override { window_.reset(); }

  // The window as the program opens it, in front and with the keyboard.
  MainWindow& Open() {
    window_ = std::make_unique<MainWindow>(U16(dir_ / "w418.exe"));
    EXPECT_TRUE(OpenUntil(*window_, [&] {
      return IsWindowVisible(window_->Handle()) && GetForegroundWindow() == window_->Handle() &&
             GetFocus() == Control(kTabControl) && !Form().Reading();
    })) << "the window did not come to the front";
    return *window_;
  }

  TForm1& Form() { return window_->Form(); }
  HWND Control(ControlId id) { return window_->Control(id); }
  void Settle() { window_driver::Settle(*window_); }
  bool Closed() { return window_->Handle() == nullptr; }
  bool WaitUntilClosed() {
    return PumpUntil(*window_, [&] { return Closed(); });
  }

  POINT CellCentre(int col, int row) {
    window_->Grid().ScrollIntoView(row);
    Settle();
    return CentreOf(window_->Grid().Handle(), window_->Grid().CellRect(col, row));
  }
  void ClickCell(int col, int row, std::initializer_list<WORD> modifiers = {}) {
    ClickAt(CellCentre(col, row), 1, modifiers);
    Settle();
  }
  void DoubleClickCell(int col, int row) {
    ClickAt(CellCentre(col, row), 2);
    Settle();
  }
  // A click on a cell, then its new text typed: the first character opens the editor. A click
  // on the row's label first, so that two cells that scrolling puts on the same spot are no
  // double click.
  void TypeIntoCell(int col, int row, std::wstring_view text) {
    ClickCell(0, row);
    ClickCell(col, row);
    if (text.empty()) {
      PressKey(VK_F2);  // the cell's text, all selected
      PressKey(VK_BACK);
    } else {
      TypeText(text);
    }
    Settle();
    ASSERT_TRUE(window_->Grid().Editing());
  }
  void ClickTab(int index) {
    HWND tabs = Control(kTabControl);
    RECT item{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    ClickAt(CentreOf(tabs, item));
    ASSERT_TRUE(PumpUntil(*window_, [&] { return Form().TabIndex == index; }));
    ASSERT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), index);
  }
  void ClickControl(ControlId id) {
    ClickAt(CentreOf(Control(id)));
    Settle();
  }
  std::vector<std::u16string> Column(int col) {
    std::vector<std::u16string> cells;
    for (int row = 1; row <= kColourRows; ++row)
      cells.push_back(Form().StringGrid1.Cells(col, row));
    return cells;
  }
  bool Checked(int box) {
    return SendMessageW(Control(static_cast<ControlId>(kPointsCheckBox + box)), BM_GETCHECK, 0,
                        0) == BST_CHECKED;
  }
  std::u16string TextOf(ControlId id) { return WindowText(Control(id)); }
  // The texts the grid draws in a cell, scrolled into view: for a row's name cell, its count
  // first, then the name.
  std::vector<DrawnText> DrawnInCell(int col, int row) {
    LayerGrid& grid = window_->Grid();
    grid.ScrollIntoView(row);
    return TextsInside(TextsDrawnBy(grid.Handle()), grid.CellRect(col, row));
  }
  // The count and the name drawn in a row's name cell; empty when not both are drawn.
  std::pair<std::wstring, std::wstring> DrawnCountAndName(int row) {
    const std::vector<DrawnText> drawn = DrawnInCell(0, row);
    if (drawn.size() != 2) return {};
    return {drawn[0].text, drawn[1].text};
  }
  // The one text drawn in a value or header cell; empty when there is none or more.
  DrawnText DrawnValue(int col, int row) {
    const std::vector<DrawnText> drawn = DrawnInCell(col, row);
    return drawn.size() == 1 ? drawn.front() : DrawnText{};
  }
  bool RightAligned(ControlId id) {
    return (GetWindowLongW(Control(id), GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT;
  }
  RECT WindowRect() {
    RECT r{};
    GetWindowRect(window_->Handle(), &r);
    return r;
  }

  // What OK must write: the core's own run on a fresh store of the same drawing.
  std::string ExpectedExchangeFile(const TLayerTable& table, const TConversionSwitches& switches) {
    ScratchFolder expected("window-expected");
    WriteBytes(expected / "JWC_TEMP.TXT", kSmallDrawing);
    TJGdata store;
    EXPECT_TRUE(store.OpenTempFile(U16(expected / "JWC_TEMP.TXT")));
    store.S_Init();
    EXPECT_TRUE(RunConversion(store, table, switches, U16(expected / "JWC_TEMP.TXT")));
    return ReadBytes(expected / "JWC_TEMP.TXT");
  }
  std::string ExpectedSettingsFile(const TSettings& settings) {
    ScratchFolder expected("window-expected");
    EXPECT_TRUE(SaveSettingsFile(U16(expected / "w418.dat"), settings));
    return ReadBytes(expected / "w418.dat");
  }
};

// --- Opening ------------------------------------------------------------------------------------

TEST_F(WindowTest, OpensAtTheMonitorsDpiWithItsCaptionsAndIcon) {
  WriteBytes(TempFile(), kSmallDrawing);
  MainWindow& window = Open();

  RECT client{};
  GetClientRect(window.Handle(), &client);
  const UINT dpi = layout::WindowDpi(window.Handle());
  std::printf("the window is drawn at %u DPI\n", dpi);  // scripts/test-window.sh checks it
  // The designed size, grown only where a caption needs more room in this DPI's font: a check
  // box or button, the row names with their counts, and up to four lines of the status line for
  // its longest texts.
  TEXTMETRICW status{};
  {
    const WindowDC dc(Control(kStatusLabel));
    const SelectedObject font(
        dc.Get(), reinterpret_cast<HFONT>(SendMessageW(Control(kStatusLabel), WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc.Get(), &status);
  }
  EXPECT_GE(client.right, layout::Scale(523, dpi));
  EXPECT_GE(client.bottom, layout::Scale(361, dpi));
  EXPECT_LE(client.right, layout::Scale(523 + 40, dpi));
  EXPECT_LE(client.bottom, layout::Scale(361 + 16, dpi) + 3 * status.tmHeight);
  EXPECT_EQ(WindowText(window.Handle()), window_texts::kCaption);
  const LONG style = GetWindowLongW(window.Handle(), GWL_STYLE);
  EXPECT_TRUE((style & WS_MINIMIZEBOX) && (style & WS_SYSMENU));
  EXPECT_TRUE((style & WS_MAXIMIZEBOX) && (style & WS_THICKFRAME));  // room to see the table

  // The caption's icon is the program's, at the system's small-icon size for this DPI.
  const auto icon =
      reinterpret_cast<HICON>(SendMessageW(window.Handle(), WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(bitmap.bmWidth, layout::IconSize(true, dpi).cx);

  HWND tabs = Control(kTabControl);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 20);
  wchar_t last[8] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = last;
  item.cchTextMax = 8;
  SendMessageW(tabs, TCM_GETITEMW, 19, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::wstring(last), L"⑳");

  // Captions with their mnemonics, the default button, the help text.
  const std::pair<ControlId, std::u16string_view> captions[] = {
      {kOkButton, u"ＯＫ (&Y)"},
      {kCancelButton, u"キャンセル (&N)"},
      {kClearGroupsButton, u"レイヤグループクリア"},
      {kClearLayersButton, u"レイヤクリア"},
      {kBulkInputLabel, u"一括入力値"},
      {kPointsCheckBox, u"点"},
      {kAnyColourCheckBox, u"任意色"}};
  for (const auto& [id, caption] : captions)
    EXPECT_EQ(TextOf(id), caption) << id;
  EXPECT_EQ(WindowText(GetDlgItem(tabs, kCommentLabel)), u"コメント");
  EXPECT_EQ(GetWindowLongW(Control(kOkButton), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  const std::u16string help = TextOf(kHelpMemo);
  EXPECT_TRUE(help.starts_with(u"◆-1値は変換しません\r\n◆レイヤグループ,レイヤ\r\n\u3000の値は"));
  EXPECT_NE(help.find(u"\r\n\u3000\r\n◆ブロック図形内のものは"), std::u16string::npos);
  EXPECT_TRUE(GetWindowLongW(Control(kHelpMemo), GWL_STYLE) & ES_READONLY);
}

// The controls show what the behaviour read: the defaults without a settings file, the stored
// values with one.
TEST_F(WindowTest, ControlsShowTheStoredSettings) {
  TSettings stored;
  stored.Fmx = 120;
  stored.Fmy = 80;
  stored.switches.points = true;
  stored.switches.solids = true;
  stored.LayN = 3;
  stored.LayTbl[3].Comment = u"外構 A";
  stored.LayTbl[3].lgrp[1] = 5;
  const struct {
    const char* what;
    bool file;
    LONG left, top;
    LRESULT tab;
    std::u16string_view comment, value;
    bool boxes[5];
  } cases[] = {{"no settings file", false, 50, 50, 0, u"", u"-1", {}},
               {"settings file", true, 120, 80, 2, u"外構 A", u"5", {true, false, false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DatFile());
    if (c.file) {
      ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), stored));
    }
    WriteBytes(TempFile(), kSmallDrawing);
    Open();
    EXPECT_EQ(WindowRect().left, c.left);
    EXPECT_EQ(WindowRect().top, c.top);
    EXPECT_EQ(SendMessageW(Control(kTabControl), TCM_GETCURSEL, 0, 0), c.tab);
    EXPECT_EQ(TextOf(kCommentEdit), c.comment);
    for (int box = 0; box < 5; ++box)
      EXPECT_EQ(Checked(box), c.boxes[box]) << box;
    EXPECT_EQ(W(c.value), DrawnValue(1, 1).text);
    EXPECT_EQ(TextOf(kStatusLabel), window_texts::kRangeSelectHint);
    EXPECT_FALSE(RightAligned(kStatusLabel));
    EXPECT_TRUE(IsWindowVisible(Control(kBulkInputEdit)) &&
                IsWindowVisible(Control(kBulkInputLabel)));
    ClickControl(kCancelButton);
    ASSERT_TRUE(WaitUntilClosed());
  }
}

// What the grid draws and where: the labels of the fixed cells upright, the values in italics,
// each row's element count at the right of its name, rows without elements dimmed; scrolled,
// the header row stays on top.
TEST_F(WindowTest, GridDrawsLabelsValuesAndCounts) {
  WriteBytes(TempFile(), kSmallDrawing);  // elements in rows 1, 3 and 15
  TSettings settings;
  settings.LayTbl[1].lgrp[3] = 5;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  Open();
  const COLORREF fixedText = GetSysColor(COLOR_BTNTEXT);
  const COLORREF dimmed = GetSysColor(COLOR_GRAYTEXT);

  for (const auto& [col, title] : {std::pair{1, L"レイヤグループ"}, std::pair{2, L"レイヤ"}}) {
    const DrawnText header = DrawnValue(col, 0);
    EXPECT_EQ(header.text, title);
    EXPECT_FALSE(header.italic);
  }
  const struct {
    int row;
    std::wstring_view name, count, group;
    bool dim;
  } rows[] = {{1, L"線色 1", L"1", L"-1", false},      {2, L"線色 2", L"0", L"-1", true},
              {3, L"線色 3", L"1", L"5", false},       {9, L"補助線色", L"0", L"-1", true},
              {10, L"ｿﾘｯﾄﾞ任意色", L"0", L"-1", true}, {15, L"SXF線色 5", L"1", L"-1", false},
              {266, L"SXF線色 256", L"0", L"-1", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const std::vector<DrawnText> name = DrawnInCell(0, r.row);
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(name[0].text, r.count);
    EXPECT_EQ(name[1].text, r.name);
    EXPECT_GT(name[0].at.x, name[1].at.x);  // the count at the right
    EXPECT_EQ(name[1].colour, r.dim ? dimmed : fixedText);
    EXPECT_FALSE(name[1].italic);
    const DrawnText value = DrawnValue(1, r.row);
    EXPECT_EQ(value.text, r.group);
    EXPECT_TRUE(value.italic);
    if (r.dim) {
      EXPECT_EQ(value.colour, dimmed);
    }
    EXPECT_EQ(DrawnValue(1, 0).text, L"レイヤグループ");  // still on top
  }
  EXPECT_GT(window_->Grid().TopRow(), 250);
}

// A stored position off every monitor (a monitor unplugged, settings from another computer):
// the window opens on the screen, and the stored values change only on OK.
TEST_F(WindowTest, StoredPositionOffEveryMonitorOpensOnTheScreen) {
  const struct {
    int x, y;
    bool moved;
  } cases[] = {{5000, 4000, true}, {-3000, 100, true}, {-100, 100, false}};
  for (const auto& c : cases) {
    TSettings settings;
    settings.Fmx = c.x;
    settings.Fmy = c.y;
    ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
    const std::string saved = ReadBytes(DatFile());
    Open();
    const RECT frame = WindowRect();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (c.moved) {
      EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                  frame.bottom <= work.bottom)
          << c.x << "," << c.y << " opened at " << frame.left << "," << frame.top;
    } else {
      EXPECT_EQ(frame.left, c.x);
      EXPECT_EQ(frame.top, c.y);
    }
    ClickControl(kCancelButton);
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_EQ(ReadBytes(DatFile()), saved);
  }
}

// --- Editing ------------------------------------------------------------------------------------

// Typed keys reach the cell's editor (F2 and Backspace empty it), and a tab switch commits the
// editor still open; back on the table, the grid draws the values as stored.
TEST_F(WindowTest, TypedKeysReachTheCellsAndATabSwitchCommitsTheOpenEditor) {
  const struct {
    std::wstring_view typed;
    std::wstring_view shown;
    int stored;
  } cases[] = {{L"15", L"15", 15}, {L"", L"-1", -1}, {L"$A", L"10", 10}, {L"16", L"-1", -1}};
  Open();
  ClickAt(CentreOf(Control(kCommentEdit)));
  TypeText(L"memo");
  Settle();
  for (int row = 1; const auto& c : cases)
    TypeIntoCell(2, row++, c.typed);
  ASSERT_TRUE(window_->Grid().Editing());
  ClickTab(1);
  for (int row = 1; const auto& c : cases) {
    EXPECT_EQ(Form().LayTbl[1].lay[row], c.stored) << "row " << row;
    ++row;
  }
  EXPECT_EQ(Form().LayTbl[1].Comment, u"memo");
  EXPECT_TRUE(TextOf(kCommentEdit).empty());
  EXPECT_EQ(DrawnValue(2, 1).text, L"-1");  // table 2 is drawn, untouched

  ClickTab(0);
  for (int row = 1; const auto& c : cases) {
    EXPECT_EQ(DrawnValue(2, row).text, c.shown) << "row " << row;
    ++row;
  }
  EXPECT_EQ(TextOf(kCommentEdit), u"memo");
}

TEST_F(WindowTest, EditorKeys) {
  Open();
  // F2 edits the cell's text, all selected, Esc cancels; Enter commits and moves down, and on
  // the grid Enter moves down; Down commits and moves.
  ClickCell(1, 2);
  PressKey(VK_F2);
  TypeText(L"9");
  PressKey(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(window_->Grid().Editing());
  EXPECT_FALSE(Closed());  // Esc in the editor is the editor's
  EXPECT_EQ(Form().StringGrid1.Cells(1, 2), u"-1");

  PressKey(VK_F2);
  TypeText(L"4");  // replaces the text shown
  PressKey(VK_RETURN);
  Settle();
  EXPECT_FALSE(Closed());  // Enter in the editor is the editor's
  EXPECT_FALSE(window_->Grid().Editing());
  EXPECT_EQ(Form().StringGrid1.Cells(1, 2), u"4");
  EXPECT_EQ(Form().StringGrid1.Row(), 3);
  PressKey(VK_RETURN);
  Settle();
  EXPECT_FALSE(Closed());
  EXPECT_FALSE(window_->Grid().Editing());
  EXPECT_EQ(Form().StringGrid1.Row(), 4);

  TypeText(L"5");
  PressKey(VK_DOWN);
  TypeText(L"6");
  PressKey(VK_RIGHT, {VK_SHIFT});  // in the editor: moves the caret, no selection
  PressKey(VK_TAB);                // leaves the grid, committing
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(1, 4), u"5");
  EXPECT_EQ(Form().StringGrid1.Cells(1, 5), u"6");
  EXPECT_EQ(GetFocus(), Control(kPointsCheckBox));
  EXPECT_EQ(Form().TabIndex, 0);
}

TEST_F(WindowTest, DoubleClickTogglesTheModeAnywhereInTheGrid) {
  const struct {
    const char* where;
    int col, row;
  } places[] = {
      {"value cell", 1, 1}, {"fixed row", 1, 0}, {"fixed column", 0, 3}, {"corner", 0, 0}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    Open();
    PaintedTexts painted(Control(kStatusLabel));
    DoubleClickCell(place.col, place.row);
    EXPECT_TRUE(Form().sgmode);
    EXPECT_EQ(TextOf(kStatusLabel), window_texts::kNormalInputHint);
    EXPECT_TRUE(RightAligned(kStatusLabel));
    EXPECT_TRUE(IsWindowVisible(Control(kBulkInputEdit)));

    DoubleClickCell(place.col, place.row);
    EXPECT_FALSE(Form().sgmode);
    EXPECT_EQ(TextOf(kStatusLabel), window_texts::kRangeSelectHint);
    EXPECT_FALSE(RightAligned(kStatusLabel));
    EXPECT_FALSE(IsWindowVisible(Control(kBulkInputEdit)) ||
                 IsWindowVisible(Control(kBulkInputLabel)));

    DoubleClickCell(place.col, place.row);
    EXPECT_TRUE(Form().sgmode);
    const std::vector<std::wstring> expected = {W(window_texts::kNormalInputHint),
                                                W(window_texts::kRangeSelectHint),
                                                W(window_texts::kNormalInputHint)};
    EXPECT_EQ(painted.texts, expected);
    EXPECT_FALSE(window_->Grid().Editing());
    EXPECT_EQ(Column(1), std::vector<std::u16string>(kColourRows, u"-1"));
    ClickControl(kCancelButton);
    ASSERT_TRUE(WaitUntilClosed());
  }
}

// A range chosen with the mouse in range mode, or with Shift and the arrows before the first
// double click, is drawn selected, and every keystroke in the bulk field fills it.
TEST_F(WindowTest, SelectingARangeForTheBulkInput) {
  enum class Way { DragAndShiftClick, ShiftArrows };
  const struct {
    Way way;
    TGridRect selected;
  } cases[] = {{Way::DragAndShiftClick, {1, 1, 2, 8}}, {Way::ShiftArrows, {1, 1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.way));
    Open();
    if (c.way == Way::DragAndShiftClick) {
      DoubleClickCell(1, 1);  // range-select mode
      DragFromTo(CellCentre(1, 1), CellCentre(2, 6));
      Settle();
      ClickCell(2, 8, {VK_SHIFT});  // Shift-click stretches the same selection
      TypeText(L"7");               // cells cannot be edited in this mode
      Settle();
    } else {
      ClickCell(1, 1);
      PressKey(VK_DOWN, {VK_SHIFT});
      PressKey(VK_DOWN, {VK_SHIFT});
      PressKey(VK_RIGHT, {VK_SHIFT});
      Settle();
    }
    EXPECT_FALSE(window_->Grid().Editing());
    const TGridRect& r = c.selected;
    EXPECT_EQ(Form().StringGrid1.Selection(), r);
    // The range is drawn selected, but for its current cell; the row below it is not.
    const COLORREF selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    for (const auto& [col, row, selected] :
         {std::tuple{r.Right, r.Bottom, true}, std::tuple{r.Left, r.Top, false},
          std::tuple{r.Left, r.Bottom + 1, false}}) {
      const DrawnText drawn = DrawnValue(col, row);
      EXPECT_EQ(drawn.text, L"-1") << col << "," << row;
      EXPECT_EQ(drawn.colour == selectedText, selected) << col << "," << row;
    }

    ClickControl(kBulkInputEdit);
    TypeText(L"1");
    Settle();
    EXPECT_EQ(DrawnValue(r.Right, r.Bottom).text, L"1");
    TypeText(L"2");  // every keystroke fills the selection with the whole value
    Settle();
    for (int row = r.Top; row <= r.Bottom; ++row) {
      EXPECT_EQ(Form().StringGrid1.Cells(1, row), u"12") << row;
      EXPECT_EQ(Form().StringGrid1.Cells(2, row), u"12") << row;
    }
    EXPECT_EQ(Form().StringGrid1.Cells(1, r.Bottom + 1), u"-1");
    EXPECT_EQ(DrawnValue(r.Left, r.Top).text, L"12");
    ClickControl(kCancelButton);
    ASSERT_TRUE(WaitUntilClosed());
  }

  // Back in normal input mode a Shift-click selects the one cell only.
  Open();
  DoubleClickCell(1, 1);
  DoubleClickCell(1, 1);
  ClickCell(1, 2);
  ClickCell(2, 4, {VK_SHIFT});
  EXPECT_EQ(Form().StringGrid1.Selection(), (TGridRect{2, 4, 2, 4}));
}

// Enter where a value is typed ends the value and never converts, in either mode: the editor and
// the grid move down, the bulk field and the comment give the grid the focus. Ctrl+A in the bulk
// field (which Wine notifies as a change) fills nothing.
TEST_F(WindowTest, EnterEndsTheValueTypedAndNeverConverts) {
  WriteBytes(TempFile(), kSmallDrawing);
  const std::string drawing = ReadBytes(TempFile());
  Open();
  HWND grid = window_->Grid().Handle();
  const TStringGridModel& model = Form().StringGrid1;
  ClickCell(1, 3);
  TypeText(L"5");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(model.Cells(1, 3), u"5");
  EXPECT_EQ(model.Row(), 4);
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(model.Row(), 5);
  ClickControl(kCommentEdit);
  TypeText(L"memo");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(GetFocus(), grid);
  EXPECT_EQ(Form().Edit1, u"memo");
  ASSERT_FALSE(Closed());

  DoubleClickCell(1, 1);  // range mode
  ASSERT_TRUE(Form().sgmode);
  ClickCell(0, 6);
  ClickCell(1, 6);
  ClickControl(kBulkInputEdit);
  TypeText(L"5");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(model.Cells(1, 6), u"5");
  EXPECT_EQ(GetFocus(), grid);
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(model.Row(), 7);
  ASSERT_FALSE(Closed());

  ClickCell(1, 8);
  ClickControl(kBulkInputEdit);
  PressKey('A', {VK_CONTROL});
  Settle();
  EXPECT_EQ(model.Cells(1, 8), u"-1");
  TypeText(L"B");  // replaces the text selected: an edit
  Settle();
  EXPECT_EQ(model.Cells(1, 8), u"11");
  EXPECT_EQ(model.Cells(1, 6), u"5");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_FALSE(Closed());
  EXPECT_EQ(ReadBytes(TempFile()), drawing);
  EXPECT_FALSE(std::filesystem::exists(DatFile()));
  ClickControl(kCancelButton);
  ASSERT_TRUE(WaitUntilClosed());
}

// A block with row names goes to its rows wherever the current cell is, a value that is no value
// is counted in the status line; Ctrl+D fills down, and the grid's menu cuts, undoes, redoes,
// pastes, deletes and copies; OK writes what was made so.
TEST_F(WindowTest, PasteByNamesFillDownAndTheMenusEditingItems) {
  WriteBytes(TempFile(), kSmallDrawing);
  MainWindow& window = Open();
  const TStringGridModel& model = Form().StringGrid1;
  ASSERT_TRUE(PutTextOnClipboard(
      nullptr, ColourRowLabel(3) + u"\t3\t4\r\n" + ColourRowLabel(15) + u"\t5\t6\r\n"));
  ClickCell(2, 100);
  PressKey('V', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 3).text, L"3");
  EXPECT_EQ(DrawnValue(2, 3).text, L"4");
  EXPECT_EQ(DrawnValue(2, 15).text, L"6");
  EXPECT_EQ(model.Cells(2, 100), u"-1");
  ASSERT_TRUE(PutTextOnClipboard(nullptr, u"16\tg\r\n"));
  ClickCell(1, 20);
  PressKey('V', {VK_CONTROL});
  Settle();
  EXPECT_EQ(TextOf(kStatusLabel), window_texts::CellsTookLeaveAsIs(2));

  DoubleClickCell(1, 1);  // range mode
  ClickCell(0, 3);
  ClickCell(1, 3);
  ClickCell(2, 5, {VK_SHIFT});
  PressKey('D', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 5).text, L"3");
  EXPECT_EQ(DrawnValue(2, 4).text, L"4");

  auto menuItem = [&](WORD key) {
    PressKey(VK_APPS);
    PressKey(key);
    Settle();
  };
  ClickCell(1, 4);
  ClickCell(2, 4, {VK_SHIFT});
  menuItem('T');  // cut
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 4) == u"-1"; }));
  EXPECT_EQ(TextOnClipboard(nullptr), u"3\t4");
  EXPECT_EQ(model.Cells(2, 4), u"-1");
  menuItem('Z');  // undo
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 4) == u"3"; }));
  menuItem('R');  // redo
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 4) == u"-1"; }));
  ClickCell(1, 6);
  menuItem('P');  // paste
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(2, 6) == u"4"; }));
  menuItem('D');  // delete
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 6) == u"-1"; }));
  ClickCell(2, 15);
  menuItem('O');  // copy
  ASSERT_TRUE(PumpUntil(window, [&] { return TextOnClipboard(nullptr) == u"6"; }));

  ClickControl(kOkButton);
  ASSERT_TRUE(WaitUntilClosed());
  TLayerTable table;
  table.lgrp[3] = 3;
  table.lay[3] = 4;
  table.lgrp[5] = 3;
  table.lay[5] = 4;
  table.lay[6] = 4;
  table.lgrp[15] = 5;
  table.lay[15] = 6;
  EXPECT_EQ(ReadBytes(TempFile()), ExpectedExchangeFile(table, {}));
}

// What the selection holds, seen before OK: the counts the grid draws follow a check box, the
// status line draws the live total at its left after a typed value, Ctrl+U and the context menu
// switch to the rows in use and back, and clicks land on the rows on show.
TEST_F(WindowTest, CountsRowsInUseAndTheLiveTotalAsDrawn) {
  WriteBytes(TempFile(), kSmallDrawing);
  MainWindow& window = Open();
  auto statusLine = [&] { return TextsDrawnBy(Control(kStatusLabel)); };
  EXPECT_EQ(DrawnCountAndName(3).first, L"1");
  ClickControl(kPointsCheckBox);
  EXPECT_EQ(DrawnCountAndName(3).first, L"2");

  TypeIntoCell(1, 3, L"5");
  PressKey(VK_RETURN);
  Settle();
  const std::vector<DrawnText> status = statusLine();
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0].text, W(window_texts::LiveTotal(2, 2)));
  EXPECT_EQ(status[1].text, W(window_texts::kRangeSelectHint));
  EXPECT_LT(status[0].at.x, status[1].at.x);
  // Range mode: the hint alone, at the right.
  DoubleClickCell(1, 1);
  ASSERT_EQ(statusLine().size(), 1u);
  EXPECT_EQ(statusLine()[0].text, W(window_texts::kNormalInputHint));
  DoubleClickCell(1, 1);

  // Ctrl+U: the rows in use, the current cell where it was.
  ClickCell(2, 15);
  PressKey('U', {VK_CONTROL});
  Settle();
  ASSERT_TRUE(Form().RowsInUseOnly);
  const TStringGridModel& model = Form().StringGrid1;
  EXPECT_EQ(window.Grid().TopRow(), 1);
  EXPECT_EQ(model.Row(), 15);
  // The row names drawn, counts left out.
  std::vector<std::wstring> names;
  for (const DrawnText& t : TextsDrawnBy(window.Grid().Handle())) {
    if (t.at.x < window.Grid().CellRect(0, 0).right && !iswdigit(t.text.front()))
      names.push_back(t.text);
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"線色 1", L"線色 3", L"SXF線色 5"}));
  // Clicks land on the rows on show: the second row below the header is row 3.
  ClickCell(2, 3);
  EXPECT_EQ(model.Row(), 3);
  PressKey(VK_DOWN);
  Settle();
  EXPECT_EQ(model.Row(), 15);

  // The context menu from the keyboard shows all rows again.
  PressKey(VK_APPS);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil(window, [&] { return !Form().RowsInUseOnly; }));
  EXPECT_TRUE(model.ShowsAllRows());
  EXPECT_EQ(model.Row(), 15);
  EXPECT_EQ(DrawnCountAndName(2).second, L"線色 2");
}

// The confirmation is the system's Yes/No box with its own labels, Yes the default; Esc and the
// close box answer No.
TEST_F(WindowTest, ClearButtonsAskWithTheSystemsYesNoBox) {
  if (!JapaneseSystem())
    GTEST_SKIP() << "the system's Yes/No box speaks the locale's language, Japanese only on a "
                    "Japanese system (code page 932)";
  const struct {
    ControlId button;
    Answer answer;
    bool cleared;
  } cases[] = {
      {kClearGroupsButton, Answer::No, false},       {kClearLayersButton, Answer::Escape, false},
      {kClearLayersButton, Answer::CloseBox, false}, {kClearLayersButton, Answer::No, false},
      {kClearGroupsButton, Answer::Yes, true},       {kClearLayersButton, Answer::Yes, true}};
  TSettings settings;
  settings.LayTbl[1].lgrp.fill(3);
  settings.LayTbl[1].lay.fill(4);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  WriteBytes(TempFile(), kSmallDrawing);
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " answered " << static_cast<int>(c.answer));
    {
      BoxAnswerer answerer(W(window_texts::kConfirmTitle), {c.answer});
      ClickControl(c.button);
      ASSERT_TRUE(PumpUntil(*window_, [&] { return !answerer.Seen().empty(); }));
      Settle();
      const SeenBox& seen = answerer.Seen().front();
      EXPECT_EQ(seen.title, L"確認");
      EXPECT_EQ(seen.text, W(c.button == kClearGroupsButton ? window_texts::ClearGroupsQuestion()
                                                            : window_texts::ClearLayersQuestion()));
      EXPECT_EQ(seen.yes, L"はい(&Y)");
      EXPECT_EQ(seen.no, L"いいえ(&N)");
      EXPECT_TRUE(seen.yesIsDefault);
      if (seen.stayedOpen)
        std::printf("note: the box stayed open after the answer; No closed it\n");
    }
    const int col = c.button == kClearGroupsButton ? 1 : 2;
    const std::u16string before = col == 1 ? u"3" : u"4";
    EXPECT_EQ(Column(col), std::vector<std::u16string>(kColourRows, c.cleared ? u"-1" : before));
  }
}

// --- Keyboard -----------------------------------------------------------------------------------

TEST_F(WindowTest, TabVisitsTheControlsInTheirOrderAndLeavesTheGrid) {
  Open();
  const ControlId order[] = {
      kTableList,          kCommentEdit,       kLayerGrid,         kPointsCheckBox, kTextsCheckBox,
      kDimensionsCheckBox, kSolidsCheckBox,    kAnyColourCheckBox, kBulkInputEdit,  kOkButton,
      kCancelButton,       kClearGroupsButton, kClearLayersButton, kTabControl};
  for (ControlId id : order) {
    PressKey(VK_TAB);
    Settle();
    EXPECT_EQ(GetFocus(), Control(id)) << "expected control " << id;
  }
  // On the tab strip the arrow keys switch tables as a click does.
  PressKey(VK_RIGHT);
  ASSERT_TRUE(PumpUntil(*window_, [&] { return Form().TabIndex == 1; }));
  EXPECT_EQ(GetFocus(), Control(kTabControl));
  // Backwards, from the tab control to the last button.
  PressKey(VK_TAB, {VK_SHIFT});
  Settle();
  EXPECT_EQ(GetFocus(), Control(kClearLayersButton));

  // With the bulk input hidden (normal input mode) Tab passes from the last check box to OK.
  DoubleClickCell(1, 1);
  DoubleClickCell(1, 1);
  ClickControl(kAnyColourCheckBox);
  EXPECT_TRUE(Checked(4));
  PressKey(VK_TAB);
  Settle();
  EXPECT_EQ(GetFocus(), Control(kOkButton));
}

// The spreadsheet keys through the real keyboard and clipboard: a hex letter typed through the
// editor (no input method) is drawn as its value, Ctrl+C and Ctrl+V exchange cells with the
// clipboard, Delete clears, Ctrl+Z and Ctrl+Y step back and forth also from a button, and OK
// writes what the grid shows.
TEST_F(WindowTest, SpreadsheetKeysAndTheFileWrittenOnOk) {
  WriteBytes(TempFile(), kSmallDrawing);
  Open();
  HWND grid = window_->Grid().Handle();
  EXPECT_EQ(ImmGetContext(grid), nullptr);
  ClickCell(1, 3);
  TypeText(L"A");
  Settle();
  ASSERT_TRUE(window_->Grid().Editing());
  EXPECT_EQ(ImmGetContext(GetFocus()), nullptr);  // the editor
  PressKey(VK_RETURN);
  ClickCell(2, 3);
  TypeText(L"7");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(DrawnValue(1, 3).text, L"10");
  EXPECT_EQ(DrawnValue(2, 3).text, L"7");

  // Shift+Right selects the row's two cells; Ctrl+C copies them, Ctrl+V puts them on row 15.
  ClickCell(1, 3);
  PressKey(VK_RIGHT, {VK_SHIFT});
  PressKey('C', {VK_CONTROL});
  Settle();
  EXPECT_EQ(TextOnClipboard(nullptr), u"10\t7");
  ClickCell(1, 15);
  PressKey('V', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 15).text, L"10");
  EXPECT_EQ(DrawnValue(2, 15).text, L"7");

  // A block as a spreadsheet copies it.
  ASSERT_TRUE(PutTextOnClipboard(nullptr, u"1\t2\r\n3\t4\r\n"));
  ClickCell(1, 1);
  PressKey('V', {VK_CONTROL});
  // Delete on a cell and Backspace on a row's two cells: both to -1, each a step of undo.
  ClickCell(2, 2);
  PressKey(VK_DELETE);
  Settle();
  EXPECT_EQ(DrawnValue(1, 2).text, L"3");
  EXPECT_EQ(DrawnValue(2, 2).text, L"-1");
  ClickCell(1, 1);
  PressKey(VK_RIGHT, {VK_SHIFT});
  PressKey(VK_BACK);
  Settle();
  EXPECT_FALSE(window_->Grid().Editing());
  EXPECT_EQ(DrawnValue(1, 1).text, L"-1");
  EXPECT_EQ(DrawnValue(2, 1).text, L"-1");
  PressKey('Z', {VK_CONTROL});  // the backspace
  Settle();
  EXPECT_EQ(DrawnValue(1, 1).text, L"1");
  EXPECT_EQ(DrawnValue(2, 1).text, L"2");
  EXPECT_EQ(DrawnValue(2, 2).text, L"-1");
  PressKey('Z', {VK_CONTROL});  // the delete
  Settle();
  EXPECT_EQ(DrawnValue(2, 2).text, L"4");
  PressKey('Z', {VK_CONTROL});  // the paste
  Settle();
  EXPECT_EQ(DrawnValue(1, 1).text, L"-1");
  PressKey('Y', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 1).text, L"1");

  // The layers cleared, then taken back from the button that cleared them.
  {
    BoxAnswerer answerer(W(window_texts::kConfirmTitle), {Answer::Yes});
    ClickControl(kClearLayersButton);
    ASSERT_TRUE(PumpUntil(*window_, [&] { return !answerer.Seen().empty(); }));
    Settle();
  }
  EXPECT_EQ(Column(2), std::vector<std::u16string>(kColourRows, u"-1"));
  EXPECT_EQ(GetFocus(), Control(kClearLayersButton));
  PressKey('Z', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(2, 3).text, L"7");
  PressKey('Z', {VK_CONTROL, VK_SHIFT});  // redo, and undo once more
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(2, 3), u"-1");
  PressKey('Z', {VK_CONTROL});
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(2, 15), u"7");

  // In the comment field the undo keys are the field's own and leave the tables alone: the
  // clear of the layers waits to be redone, the paste to be undone.
  const std::vector<std::u16string> layers = Column(2);
  ClickControl(kCommentEdit);
  TypeText(L"memo");
  PressKey('Y', {VK_CONTROL});
  Settle();
  EXPECT_EQ(Column(2), layers);
  EXPECT_EQ(TextOf(kCommentEdit), u"memo");
  PressKey('Z', {VK_CONTROL});
  Settle();
  EXPECT_EQ(Column(2), layers);
  EXPECT_EQ(Form().StringGrid1.Cells(1, 1), u"1");
  EXPECT_EQ(TextOf(kCommentEdit), u"");  // the field took its typing back
  EXPECT_EQ(Form().Edit1, u"");

  ClickControl(kOkButton);
  ASSERT_TRUE(WaitUntilClosed());
  TLayerTable table;
  table.lgrp[1] = 1;
  table.lay[1] = 2;
  table.lgrp[2] = 3;
  table.lay[2] = 4;
  table.lgrp[3] = 10;
  table.lay[3] = 7;
  table.lgrp[15] = 10;
  table.lay[15] = 7;
  EXPECT_EQ(ReadBytes(TempFile()), ExpectedExchangeFile(table, {}));
  TSettings saved;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
  EXPECT_EQ(saved.LayTbl[1].lgrp, table.lgrp);
  EXPECT_EQ(saved.LayTbl[1].lay, table.lay);
}

// --- Tables as a whole --------------------------------------------------------------------------

// The visible tooltip of this thread, if any.
// A named callback: on 32-bit Windows a lambda does not convert to the stdcall WNDENUMPROC.
BOOL CALLBACK FindShownToolTip(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND ShownToolTip() {
  HWND tip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindShownToolTip, reinterpret_cast<LPARAM>(&tip));
  return tip;
}

std::wstring Joined(const std::vector<DrawnText>& texts) {
  std::wstring joined;
  for (const DrawnText& t : texts)
    joined += t.text;
  return joined;
}

// A tab's tooltip is its table's comment; Ctrl+Tab and Ctrl+PgDn go round the tables from any
// control, committing an open cell; the grid's menu copies the table to another tab (asking
// first), writes it to a file and reads one back, through the system's dialogs.
TEST_F(WindowTest, TableTipsKeysCopyExportAndImport) {
  if (!JapaneseSystem())
    GTEST_SKIP() << "it imports a Shift-JIS file, read in the system's ANSI code page: code page "
                    "932 only on a Japanese system";
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[3].Comment = u"外構 & 植栽";
  settings.LayTbl[3].lgrp[1] = 4;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  MainWindow& window = Open();
  HWND tabs = Control(kTabControl);

  // The mouse resting on tab ③.
  RECT item{};
  SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  MoveMouseTo(CentreOf(tabs, item));
  ASSERT_TRUE(PumpUntil(
      window, [] { return ShownToolTip() != nullptr; }, 10000))
      << "no tooltip over the tab";
  EXPECT_EQ(Joined(TextsDrawnBy(ShownToolTip())), L"設定表 ③：外構 & 植栽");
  MoveMouseTo(CentreOf(Control(kHelpMemo)));

  // Ctrl+Tab from a cell being edited: the cell is committed into the table left.
  TypeIntoCell(1, 3, L"7");
  PressKey(VK_TAB, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 1; }));
  EXPECT_EQ(Form().LayTbl[1].lgrp[3], 7);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
  const struct {
    WORD key;
    std::initializer_list<WORD> modifiers;
    int tab;
  } keys[] = {{VK_TAB, {VK_CONTROL, VK_SHIFT}, 0},
              {VK_PRIOR, {VK_CONTROL}, 19},
              {VK_NEXT, {VK_CONTROL}, 0}};
  for (const auto& k : keys) {
    PressKey(k.key, k.modifiers);
    ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == k.tab; })) << k.tab;
  }
  EXPECT_EQ(DrawnValue(1, 3).text, L"7");

  // Copy ① to ③ from the grid's menu: ③ holds a table, so the system's Yes/No box asks first.
  ClickControl(kCommentEdit);
  TypeText(L"元");
  ClickCell(2, 3);
  {
    BoxAnswerer answerer(W(window_texts::kConfirmTitle), {Answer::Yes});
    PressKey(VK_APPS);
    PressKey('C');      // the copy submenu, on its first item
    PressKey(VK_DOWN);  // ②
    PressKey(VK_DOWN);  // ③
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil(window, [&] { return !answerer.Seen().empty(); }));
    Settle();
    EXPECT_EQ(answerer.Seen().front().text, W(window_texts::OverwriteTableQuestion(1, 3)));
  }
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 2; }));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(kCommentEdit), u"元");
  EXPECT_EQ(DrawnValue(1, 3).text, L"7");
  EXPECT_EQ(DrawnValue(1, 1).text, L"-1");

  // Exported through the save dialog, which suggests the table's number.
  const std::filesystem::path exported = dir_ / "exported.csv";
  {
    FileDialogAnswerer answerer(W(window_texts::kExportTableTitle), exported.wstring());
    PressKey(VK_APPS);
    PressKey('E');
    ASSERT_TRUE(PumpUntil(window, [&] { return answerer.Answered(); }));
    ASSERT_TRUE(PumpUntil(window, [&] { return std::filesystem::exists(exported); }));
    EXPECT_NE(answerer.Suggested().find(L"設定表03"), std::wstring::npos) << answerer.Suggested();
  }
  TLayerTable copied;
  copied.Comment = u"元";
  copied.lgrp[3] = 7;
  EXPECT_EQ(ReadBytes(exported), TableCsvBytes(copied));

  // A spreadsheet's tab-separated text in code page 932 read back into ③: one step of undo.
  const std::filesystem::path edited = dir_ / "edited.txt";
  WriteBytes(edited,
             "\x90\xfc\x90\x46\tA\tB\r\n3\t5\t6\r\n\x83\x52\x83\x81\x83\x93\x83\x67\t\x8c\xb3\r\n");
  {
    FileDialogAnswerer answerer(W(window_texts::kImportTableTitle), edited.wstring());
    PressKey(VK_APPS);
    PressKey('I');
    ASSERT_TRUE(PumpUntil(window, [&] { return answerer.Answered(); }));
    ASSERT_TRUE(PumpUntil(window, [&] { return Form().StringGrid1.Cells(1, 3) == u"5"; }));
  }
  EXPECT_EQ(DrawnValue(2, 3).text, L"6");
  EXPECT_EQ(TextOf(kCommentEdit), u"元");
  EXPECT_EQ(TextOf(kStatusLabel), window_texts::TableImported(3, U16(edited)));
  ClickCell(1, 1);
  PressKey('Z', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 3).text, L"7");

  // A file that is no table: said with its line, and nothing changes.
  const std::filesystem::path refused = dir_ / "refused.csv";
  WriteBytes(refused, "\xEF\xBB\xBF線色,a,b\r\n線色 1,1,99\r\n");
  {
    BoxAnswerer box(W(window_texts::kErrorTitle), {Answer::Ok});
    FileDialogAnswerer answerer(W(window_texts::kImportTableTitle), refused.wstring());
    PressKey(VK_APPS);
    PressKey('I');
    ASSERT_TRUE(PumpUntil(window, [&] { return !box.Seen().empty(); }));
    Settle();
    EXPECT_EQ(box.Seen().front().text,
              W(window_texts::TableNotImported(U16(refused), 2,
                                               window_texts::TableFileBadValue(u"レイヤ", u"99"))));
  }
  EXPECT_EQ(DrawnValue(1, 1).text, L"-1");
  EXPECT_EQ(DrawnValue(1, 3).text, L"7");

  // A spreadsheet's workbook: told to save it as CSV first, and nothing changes.
  const std::filesystem::path workbook = dir_ / "table.xlsx";
  WriteBytes(workbook, std::string("PK\x03\x04\x14\0\x06\0\x08\0", 10));
  {
    BoxAnswerer box(W(window_texts::kErrorTitle), {Answer::Ok});
    FileDialogAnswerer answerer(W(window_texts::kImportTableTitle), workbook.wstring());
    PressKey(VK_APPS);
    PressKey('I');
    ASSERT_TRUE(PumpUntil(window, [&] { return !box.Seen().empty(); }));
    Settle();
    EXPECT_EQ(box.Seen().front().text, W(window_texts::TableNotImported(
                                           U16(workbook), 0, window_texts::kTableFileIsWorkbook)));
  }
  EXPECT_EQ(DrawnValue(1, 3).text, L"7");
  ClickControl(kCancelButton);
  ASSERT_TRUE(WaitUntilClosed());
}

// The drop-down beside the tabs: a table picked by the mouse and by keys switches as a tab does,
// the tab strip and the drop-down follow each other and the comments, and OK converts with the
// table picked.
TEST_F(WindowTest, TableListPicksATableByMouseAndKeysAndOkConvertsWithIt) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[15].Comment = u"外構";
  settings.LayTbl[15].lgrp[3] = 5;
  settings.LayTbl[15].lay[4] = 2;
  settings.LayTbl[16].lgrp[3] = 9;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  MainWindow& window = Open();
  HWND list = Control(kTableList);
  HWND tabs = Control(kTabControl);
  auto entry = [&](int index) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, index, 0)),
                      L'\0');
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
  };
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), kTableCount);
  EXPECT_EQ(entry(14), L"⑮  外構");
  EXPECT_EQ(entry(0), L"①");

  // It follows the tab strip, the keys and the comment.
  ClickTab(2);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  PressKey(VK_NEXT, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 3; }));
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 3);
  ClickControl(kCommentEdit);
  TypeText(L"屋根");
  Settle();
  EXPECT_EQ(entry(3), L"④  屋根");
  TypeIntoCell(1, 1, L"4");  // left uncommitted: the switch stores it

  // By the mouse: the list dropped, ⑮ clicked.
  ClickAt(CentreOf(list));
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(list, &info));
  ASSERT_TRUE(PumpUntil(window, [&] { return IsWindowVisible(info.hwndList) != FALSE; }));
  RECT item{};
  SendMessageW(info.hwndList, LB_GETITEMRECT, 14, reinterpret_cast<LPARAM>(&item));
  ClickAt(CentreOf(info.hwndList, item));
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 14; }));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 14);
  EXPECT_EQ(Form().LayTbl[4].lgrp[1], 4);
  EXPECT_EQ(DrawnValue(1, 3).text, L"5");

  // By keys on the closed field, the focus on it: down to ⑯, up to ⑮ again.
  PressKey(VK_DOWN);
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 15; }));
  EXPECT_EQ(DrawnValue(1, 3).text, L"9");
  PressKey(VK_UP);
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 14; }));
  EXPECT_EQ(GetFocus(), list);

  // Away by keys, back by the mouse, and OK.
  PressKey(VK_NEXT, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 15; }));
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 15);
  ClickAt(CentreOf(list));
  ASSERT_TRUE(PumpUntil(window, [&] { return IsWindowVisible(info.hwndList) != FALSE; }));
  SendMessageW(info.hwndList, LB_GETITEMRECT, 14, reinterpret_cast<LPARAM>(&item));
  ClickAt(CentreOf(info.hwndList, item));
  ASSERT_TRUE(PumpUntil(window, [&] { return Form().TabIndex == 14; }));
  ClickControl(kOkButton);
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(ReadBytes(TempFile()), ExpectedExchangeFile(settings.LayTbl[15], settings.switches));
  TSettings stored;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), stored), TSettingsFileRead::Loaded);
  EXPECT_EQ(stored.LayN, 15);
  EXPECT_EQ(stored.LayTbl[4].Comment, u"屋根");
}

// All twenty tables through the grid's menu and the system's dialogs: written as the core writes
// them, read back after one question, undone as one step.
TEST_F(WindowTest, AllTablesExportAndImportThroughTheDialogs) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[7].Comment = u"=仮, \"案\"";
  settings.LayTbl[7].lgrp[2] = 3;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  MainWindow& window = Open();
  TypeIntoCell(2, 5, L"B");  // the table shown, as shown

  const std::filesystem::path exported = dir_ / "all.csv";
  {
    FileDialogAnswerer answerer(W(window_texts::kExportTableTitle), exported.wstring());
    ClickCell(1, 1);
    PressKey(VK_APPS);
    PressKey('W');
    ASSERT_TRUE(PumpUntil(window, [&] { return answerer.Answered(); }));
    ASSERT_TRUE(PumpUntil(window, [&] { return std::filesystem::exists(exported); }));
    EXPECT_NE(answerer.Suggested().find(L"設定表すべて"), std::wstring::npos)
        << answerer.Suggested();
  }
  TAllTables expected = settings.LayTbl;
  expected[1].lay[5] = 11;
  EXPECT_EQ(ReadBytes(exported), AllTablesCsvBytes(expected));

  // Another office's set: ① and ⑦ hold values and are named in the one question.
  TAllTables incoming;
  incoming[1].lgrp[1] = 8;
  incoming[7].Comment = u"他社";
  incoming[20].lay[266] = 1;
  const std::filesystem::path other = dir_ / "other.csv";
  WriteBytes(other, AllTablesCsvBytes(incoming));
  {
    BoxAnswerer box(W(window_texts::kConfirmTitle), {Answer::Yes});
    FileDialogAnswerer answerer(W(window_texts::kImportTableTitle), other.wstring());
    PressKey(VK_APPS);
    PressKey('F');
    ASSERT_TRUE(PumpUntil(window, [&] { return !box.Seen().empty(); }));
    ASSERT_TRUE(PumpUntil(window, [&] { return Form().StringGrid1.Cells(1, 1) == u"8"; }));
    EXPECT_EQ(box.Seen().front().text, W(window_texts::OverwriteAllTablesQuestion(u"①⑦")));
  }
  EXPECT_EQ(DrawnValue(2, 5).text, L"-1");
  EXPECT_EQ(Form().TableListItem(6), u"⑦  他社");
  ClickCell(1, 2);
  PressKey('Z', {VK_CONTROL});
  Settle();
  EXPECT_EQ(DrawnValue(1, 1).text, L"-1");
  EXPECT_EQ(DrawnValue(2, 5).text, L"11");
  EXPECT_EQ(Form().LayTbl[7].Comment, settings.LayTbl[7].Comment);
  EXPECT_EQ(Form().LayTbl[20].lay[266], -1);
  ClickControl(kCancelButton);
  ASSERT_TRUE(WaitUntilClosed());
}

// --- Leaving ------------------------------------------------------------------------------------

TEST_F(WindowTest, OkConvertsAndWritesBothFiles) {
  const struct {
    std::vector<int> checked;  // check boxes, 0 = "点"
    const char* how;
  } cases[] = {{{0, 2, 4}, "OK button"}, {{1, 3}, "Enter on a check box"}, {{3, 4}, "Alt+Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove(DatFile());
    WriteBytes(TempFile(), kSmallDrawing);
    Open();
    TConversionSwitches switches;
    bool* flags[] = {&switches.points, &switches.texts, &switches.dimensions, &switches.solids,
                     &switches.anyColourSolids};
    for (int box : c.checked) {
      ClickControl(static_cast<ControlId>(kPointsCheckBox + box));
      *flags[box] = true;
    }
    // Edits on tab ② without a further tab switch: OK itself stores them.
    ClickTab(1);
    TypeIntoCell(1, 3, L"5");
    TypeIntoCell(2, 3, L"2");
    TypeIntoCell(2, 15, L"$C");
    TypeIntoCell(1, 4, L"6");
    TypeIntoCell(1, 10, L"7");
    ClickControl(kCommentEdit);
    TypeText(L"変換");
    Settle();
    SetWindowPos(window_->Handle(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Settle();

    PaintedTexts painted(Control(kStatusLabel));
    if (std::string_view(c.how) == "OK button") {
      ClickControl(kOkButton);
    } else if (std::string_view(c.how) == "Alt+Y") {
      PressKey('Y', {VK_MENU});
    } else {
      PressKey(VK_RETURN);  // in the comment: back to the grid
      Settle();
      ASSERT_FALSE(Closed());
      PressKey(VK_TAB);  // to the first check box
      PressKey(VK_RETURN);
    }
    ASSERT_TRUE(WaitUntilClosed());
    const std::vector<std::wstring> stages = {L"処理中です", L"ファイル生成中です"};
    EXPECT_EQ(painted.texts, stages);

    TLayerTable table;
    table.Comment = u"変換";
    table.lgrp[3] = 5;
    table.lay[3] = 2;
    table.lay[15] = 12;
    table.lgrp[4] = 6;
    table.lgrp[10] = 7;
    const std::string written = ReadBytes(TempFile());
    EXPECT_EQ(written.substr(0, 4), "hd\r\n");
    EXPECT_EQ(written, ExpectedExchangeFile(table, switches));

    TSettings settings;
    settings.Fmx = 200;
    settings.Fmy = 150;
    settings.switches = switches;
    settings.LayN = 2;
    settings.LayTbl[2] = table;
    EXPECT_EQ(ReadBytes(DatFile()), ExpectedSettingsFile(settings));
  }
}

// A big file is read in the background: the window shows at once and draws the reading's
// progress, and OK, even while the file is read, converts all of it.
TEST_F(WindowTest, ABigFileIsReadWhileTheWindowShowsItsProgress) {
  const std::string big = GenerateExchangeFile({.elements = 300000, .seed = 22});
  WriteBytes(TempFile(), big);
  TSettings settings;
  settings.LayTbl[1].lgrp[1] = 5;
  settings.LayTbl[1].lay[2] = 7;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));

  window_ = std::make_unique<MainWindow>(U16(dir_ / "w418.exe"));
  ASSERT_TRUE(window_->Create(false));
  // The reading waits until the window has been seen on the screen while it reads: a fast
  // machine would otherwise read the whole file before the first look.
  std::promise<void> windowSeen;
  Form().BeforeReading = [seen = windowSeen.get_future().share()] { seen.wait(); };
  // A failed assertion below must not leave the reading held when the window is destroyed.
  struct TReleaseAtEnd {
    std::promise<void>& seen;
    bool released = false;
    void operator()() {
      if (!std::exchange(released, true)) seen.set_value();
    }
    ~TReleaseAtEnd() { (*this)(); }
  } release{windowSeen};
  std::vector<std::wstring> painted;
  {
    PaintedTexts status(Control(kStatusLabel));
    window_->Show(SW_SHOWNORMAL);
    SetForegroundWindow(window_->Handle());
    ASSERT_TRUE(PumpUntil(
        *window_, [&] { return IsWindowVisible(window_->Handle()) && !status.texts.empty(); }));
    EXPECT_TRUE(Form().Reading());
    release();
    ASSERT_TRUE(PumpUntil(
        *window_, [&] { return !Form().Reading(); }, 120000));
    painted = status.texts;
  }
  EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [](const std::wstring& text) {
    return text.starts_with(L"読み込み中です ") && text.ends_with(L"%");
  }));
  EXPECT_GT(Form().RowElements(1), 0);

  {
    // A generated drawing holds elements the write-back drops: OK asks once.
    BoxAnswerer answerer(W(window_texts::kConfirmTitle), {Answer::Yes});
    ClickControl(kOkButton);
    ASSERT_TRUE(PumpUntil(
        *window_, [&] { return Closed(); }, 120000));
  }
  ScratchFolder expected("window-expected");
  WriteBytes(expected / "JWC_TEMP.TXT", big);
  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(U16(expected / "JWC_TEMP.TXT")));
  store.S_Init();
  ASSERT_TRUE(RunConversion(store, settings.LayTbl[1], {}, U16(expected / "JWC_TEMP.TXT")));
  EXPECT_TRUE(ReadBytes(TempFile()) == ReadBytes(expected / "JWC_TEMP.TXT"));
}

TEST_F(WindowTest, LeavingWithoutOkWritesNothing) {
  const char* ways[] = {"Cancel", "Esc in the grid", "Esc in the comment", "close box", "Alt+N"};
  for (const char* how : ways) {
    SCOPED_TRACE(how);
    WriteBytes(TempFile(), kSmallDrawing);
    TSettings settings;
    settings.LayTbl[1].lgrp[3] = 5;
    ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
    const std::string savedSettings = ReadBytes(DatFile());
    Open();
    ClickControl(kPointsCheckBox);
    TypeIntoCell(1, 3, L"9");
    ClickTab(4);
    TypeIntoCell(2, 1, L"8");
    ClickCell(1, 1);  // ends the edit
    SetWindowPos(window_->Handle(), nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    const std::string_view way = how;
    if (way == "Cancel") {
      ClickControl(kCancelButton);
    } else if (way == "Esc in the grid") {
      PressKey(VK_ESCAPE);
    } else if (way == "Esc in the comment") {
      ClickControl(kCommentEdit);
      PressKey(VK_ESCAPE);
    } else if (way == "Alt+N") {
      PressKey('N', {VK_MENU});
    } else {
      PostMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);  // what the close box sends
    }
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_FALSE(Form().OKflag);
    EXPECT_EQ(Form().JG, nullptr);
    EXPECT_EQ(ReadBytes(TempFile()), kSmallDrawing);
    EXPECT_EQ(ReadBytes(DatFile()), savedSettings);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "w418.dat"}));
  }
}

// A file that will not be converted: the status line draws why, whole (no live total beside
// it), OK says it again in an error box, and the file stays as it is or, missing (the program
// started from Explorer), is not created.
TEST_F(WindowTest, OkLeavesAFileItWillNotConvertAndSaysWhy) {
  std::string noise;
  for (int i = 0; i < 4096; ++i)
    noise.push_back(static_cast<char>((i * 7919) % 256));
  const struct {
    const char* what;
    std::optional<std::string> bytes;
    std::u16string_view why;
    bool readOnly = false;
  } cases[] = {
      {"no file", std::nullopt, window_texts::kTempMissing},
      {"another program's file", noise, window_texts::kTempNotExchange},
      {"converted already", "hd\r\nlg1\r\n0 0 1 1\r\n", window_texts::kTempAlreadyConverted},
      {"read-only", std::string(kSmallDrawing), window_texts::kTempReadOnly, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(TempFile());
    if (c.bytes) WriteBytes(TempFile(), *c.bytes);
    if (c.readOnly) SetFileAttributesW(TempFile().c_str(), FILE_ATTRIBUTE_READONLY);
    Open();
    const std::vector<DrawnText> status = TextsDrawnBy(Control(kStatusLabel));
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, W(c.why));
    BoxAnswerer answerer(W(window_texts::kErrorTitle), {Answer::Ok});
    ClickControl(kOkButton);
    ASSERT_TRUE(WaitUntilClosed());
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text,
              W(window_texts::TempFileNotConverted(c.why, U16(TempFile()))));
    EXPECT_TRUE(answerer.Seen()[0].errorIcon);
    if (c.readOnly) SetFileAttributesW(TempFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(std::filesystem::exists(TempFile()), c.bytes.has_value());
    if (c.bytes) {
      EXPECT_EQ(ReadBytes(TempFile()), *c.bytes);
    }
    EXPECT_TRUE(std::filesystem::exists(DatFile()));
  }
}

// When the host's file cannot be written (held open by another program, a full disk), it stays
// exactly as it was and a message box says so; so does a settings file that cannot be saved.
TEST_F(WindowTest, FailingSavesLeaveTheFilesAndSaySo) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[1].lgrp[3] = 5;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  const std::string savedSettings = ReadBytes(DatFile());
  Open();
  TypeIntoCell(1, 1, L"2");

  // Another program holds both files open without sharing them.
  auto lock = [](const std::filesystem::path& file) {
    return CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE lockedTemp = lock(TempFile());
  HANDLE lockedDat = lock(DatFile());
  ASSERT_NE(lockedTemp, INVALID_HANDLE_VALUE);
  ASSERT_NE(lockedDat, INVALID_HANDLE_VALUE);
  {
    BoxAnswerer answerer(W(window_texts::kErrorTitle), {Answer::Ok, Answer::Ok});
    ClickControl(kOkButton);
    ASSERT_TRUE(WaitUntilClosed());
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].text, W(window_texts::TempFileNotWritten(U16(TempFile()))));
    EXPECT_EQ(answerer.Seen()[1].text, W(window_texts::SettingsNotWritten(U16(DatFile()))));
    for (const SeenBox& seen : answerer.Seen())
      EXPECT_TRUE(seen.errorIcon);
  }
  CloseHandle(lockedTemp);
  CloseHandle(lockedDat);
  EXPECT_EQ(ReadBytes(TempFile()), kSmallDrawing);
  EXPECT_EQ(ReadBytes(DatFile()), savedSettings);
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "w418.dat"}));
}

// --- The host's names, the picker and the marks ------------------------------------------------

// Clicks item `index` of the first popup menu that shows, once it is on the screen, and keeps its
// items' texts. Polled by a timer, which the menu's own loop runs.
class MenuClicker {
 public:
  explicit MenuClicker(int index) : index_(index) {
    active_ = this;
    timer_ = SetTimer(nullptr, 0, 50, OnTimer);
  }
  ~MenuClicker() {
    KillTimer(nullptr, timer_);
    active_ = nullptr;
  }
  const std::vector<std::wstring>& Items() const { return items_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (active_ != nullptr) active_->Poll();
  }
  void Poll() {
    if (!items_.empty()) return;
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (popup == nullptr || !IsWindowVisible(popup)) return;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    if (menu == nullptr || count <= index_) return;
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      items_.emplace_back(text);
    }
    RECT item{};
    GetMenuItemRect(nullptr, menu, static_cast<UINT>(index_), &item);
    ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  }

  static inline MenuClicker* active_ = nullptr;
  int index_;
  UINT_PTR timer_ = 0;
  std::vector<std::wstring> items_;
};

// With the host's names and states, cells draw number and name, the picker sets a value by keys
// (F4, the context menu) and by the mouse (Alt+Down), a protected target is marked and its
// tooltip says why, and OK writes what the core writes for the table picked.
TEST_F(WindowTest, PickerSetsValuesByKeysAndMouseAndMarksTellWhy) {
  if (!JapaneseSystem())
    GTEST_SKIP() << "the host's Japanese layer names come in the system's ANSI code page: code "
                    "page 932 only on a Japanese system";
  using namespace layer_state_drawing;
  TStates states;
  states.groups[5] = 21;  // protected
  const std::string drawing = Drawing(TListAt::AfterElements, TListOf::EveryGroup, states);
  WriteBytes(TempFile(), drawing);
  MainWindow& window = Open();
  const TStringGridModel& model = Form().StringGrid1;

  // Keys: F4 on row 2's group cell, down to the fifth item (group 4).
  ClickCell(1, 2);
  PressKey(VK_F4);
  for (int i = 0; i < 5; ++i)
    PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 2) == u"4"; }));
  Settle();
  EXPECT_EQ(DrawnValue(1, 2).text, L"4 グループ４");

  // The mouse: Alt+Down on row 2's layer cell, a click on layer 5 of group 4.
  ClickCell(2, 2);
  {
    MenuClicker clicker(5);
    PressKey(VK_DOWN, {VK_MENU});
    ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(2, 2) == u"5"; }));
    ASSERT_EQ(clicker.Items().size(), 16u);
    EXPECT_EQ(clicker.Items()[5], L"5 壁 45\t編集可・0 件");
  }
  Settle();
  EXPECT_EQ(DrawnValue(2, 2).text, L"5 壁 45");

  // The context menu's picker in range mode fills the selection's column, one step of undo.
  DoubleClickCell(1, 1);
  ClickCell(1, 1);
  PressKey(VK_DOWN, {VK_SHIFT});
  PressKey(VK_APPS);
  PressKey('L');
  for (int i = 0; i < 6; ++i)
    PressKey(VK_DOWN);  // group 5
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 1) == u"5"; }));
  EXPECT_EQ(model.Cells(1, 2), u"5");
  PressKey('Z', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 2) == u"4"; }));
  EXPECT_EQ(model.Cells(1, 1), u"-1");
  DoubleClickCell(1, 1);  // normal input again

  // Row 1 to the protected group: the cell is marked and its tooltip says why.
  ClickCell(1, 1);
  PressKey(VK_F4);
  for (int i = 0; i < 6; ++i)
    PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil(window, [&] { return model.Cells(1, 1) == u"5"; }));
  EXPECT_EQ(Form().CellMark(1, 1).state, TPlaceState::Protected);
  MoveMouseTo(CellCentre(1, 1));
  ASSERT_TRUE(PumpUntil(
      window, [] { return ShownToolTip() != nullptr; }, 10000))
      << "no tooltip over the marked cell";
  EXPECT_NE(Joined(TextsDrawnBy(ShownToolTip())).find(L"プロテクト"), std::wstring::npos);
  MoveMouseTo(CentreOf(Control(kHelpMemo)));

  // OK asks about the protected target; Yes converts the rest as the core does.
  {
    BoxAnswerer answerer(W(window_texts::kConfirmTitle), {Answer::Yes});
    ClickControl(kOkButton);
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_EQ(answerer.Seen().size(), 1u);
  }
  TLayerTable table;
  table.lgrp[1] = 5;
  table.lgrp[2] = 4;
  table.lay[2] = 5;
  ScratchFolder expected("window-expected");
  WriteBytes(expected / "JWC_TEMP.TXT", drawing);
  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(U16(expected / "JWC_TEMP.TXT")));
  store.S_Init();
  ASSERT_TRUE(RunConversion(store, table, TConversionSwitches{}, U16(expected / "JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(TempFile()), ReadBytes(expected / "JWC_TEMP.TXT"));
}

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// --- The preview pane ---------------------------------------------------------------------------

TEST_F(WindowTest, PreviewPaneShowsTheSelectionAndAClickMakesItsRowCurrent) {
  WriteBytes(TempFile(), kSmallDrawing);
  Open();
  const HWND pane = window_->Preview().Handle();
  EXPECT_FALSE(IsWindowVisible(pane));  // at the start size the help text stands there
  PressKey(VK_F6);
  ASSERT_TRUE(PumpUntil(*window_, [&] { return IsWindowVisible(pane) != FALSE; }));
  EXPECT_FALSE(IsWindowVisible(Control(kHelpMemo)));
  // The drawing has no group scales: paper millimetres are its own. The line of colour 105 lies
  // at y = 1 (SXF colour 5, row 15), the line of colour 1 at y = 2 (row 1).
  const struct {
    double y;
    int row;
  } clicks[] = {{1.0, 15}, {2.0, 1}, {1.0, 15}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.row);
    const TPanePointF at = window_->Preview().View().ToPane({7.0, click.y});
    POINT screen{static_cast<LONG>(std::lround(at.x)), static_cast<LONG>(std::lround(at.y))};
    ClientToScreen(pane, &screen);
    ClickAt(screen);
    ASSERT_TRUE(PumpUntil(*window_, [&] { return Form().StringGrid1.Row() == click.row; }));
  }
  PressKey(VK_F6);
  ASSERT_TRUE(PumpUntil(*window_, [&] { return IsWindowVisible(pane) == FALSE; }));
  EXPECT_TRUE(IsWindowVisible(Control(kHelpMemo)));
}
