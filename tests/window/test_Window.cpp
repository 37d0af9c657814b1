// The real main window, created in this process with its program file in a scratch folder and
// driven as a person drives it: clicks and keys through SendInput, the program's own message
// loop, message boxes found by polling and answered. The files it writes are checked against
// the core's own conversion of the same drawing.
#include <gtest/gtest.h>

#include "MainWindow.h"  // <windows.h> before <commctrl.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "MainWindow.h"
#include "SmallDrawing.h"
#include "TestFiles.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "WindowLayout.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"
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
    EXPECT_TRUE(window_->Create(false));
    window_->Show(SW_SHOWNORMAL);
    SetForegroundWindow(window_->Handle());
    EXPECT_TRUE(PumpUntil(*window_, [&] {
      return IsWindowVisible(window_->Handle()) && GetForegroundWindow() == window_->Handle() &&
             GetFocus() == Control(kTabControl);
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
  bool RightAligned(ControlId id) {
    return (GetWindowLongW(Control(id), GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT;
  }
  RECT WindowRect() {
    RECT r{};
    GetWindowRect(window_->Handle(), &r);
    return r;
  }

  // What OK must write: the core's own run on a fresh store of the same drawing.
  std::string ExpectedExchangeFile(const TLayerTable& table, const TConversionSwitches& switches,
                                   bool withDrawing = true) {
    ScratchFolder expected("window-expected");
    if (withDrawing) WriteBytes(expected / "JWC_TEMP.TXT", kSmallDrawing);
    TJGdata store;
    EXPECT_EQ(store.OpenTempFile(U16(expected / "JWC_TEMP.TXT")), withDrawing);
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

TEST_F(WindowTest, OpensWithDefaultsWithoutSettingsFile) {
  WriteBytes(TempFile(), kSmallDrawing);
  MainWindow& window = Open();

  EXPECT_EQ(WindowRect().left, 50);
  EXPECT_EQ(WindowRect().top, 50);
  RECT client{};
  GetClientRect(window.Handle(), &client);
  const UINT dpi = layout::WindowDpi(window.Handle());
  std::printf("the window is drawn at %u DPI\n", dpi);  // scripts/test-window.sh checks it
  EXPECT_EQ(client.right, layout::Scale(523, dpi));
  EXPECT_EQ(client.bottom, layout::Scale(361, dpi));
  EXPECT_EQ(WindowText(window.Handle()), window_texts::kCaption);
  const LONG style = GetWindowLongW(window.Handle(), GWL_STYLE);
  EXPECT_TRUE((style & WS_MINIMIZEBOX) && (style & WS_SYSMENU));
  EXPECT_FALSE((style & WS_MAXIMIZEBOX) || (style & WS_THICKFRAME));

  HWND tabs = Control(kTabControl);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 20);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  wchar_t last[8] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = last;
  item.cchTextMax = 8;
  SendMessageW(tabs, TCM_GETITEMW, 19, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::wstring(last), L"⑳");
  EXPECT_EQ(Form().LayN, 1);

  EXPECT_TRUE(TextOf(kCommentEdit).empty());
  for (int box = 0; box < 5; ++box)
    EXPECT_FALSE(Checked(box)) << box;
  EXPECT_EQ(Column(1), std::vector<std::u16string>(kColourRows, u"-1"));
  EXPECT_EQ(Column(2), std::vector<std::u16string>(kColourRows, u"-1"));
  EXPECT_EQ(TextOf(kStatusLabel), window_texts::kRangeSelectHint);
  EXPECT_FALSE(RightAligned(kStatusLabel));
  EXPECT_TRUE(IsWindowVisible(Control(kBulkInputEdit)) &&
              IsWindowVisible(Control(kBulkInputLabel)));
  ASSERT_NE(Form().JG, nullptr);
  EXPECT_EQ(Form().JG->EntLineN, 3);  // the drawing was read from the program folder
  EXPECT_EQ(Form().DatFile, U16(DatFile()));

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

TEST_F(WindowTest, LabelsTheGridsFixedCells) {
  Open();
  const struct {
    int col, row;
    std::u16string_view label;
  } cases[] = {{0, 0, u""},
               {1, 0, u"レイヤグループ"},
               {2, 0, u"レイヤ"},
               {0, 1, u"線色 1"},
               {0, 8, u"線色 8"},
               {0, 9, u"補助線色"},
               {0, 10, u"ｿﾘｯﾄﾞ任意色"},
               {0, 11, u"SXF線色 1"},
               {0, 266, u"SXF線色 256"}};
  for (const auto& c : cases)
    EXPECT_EQ(Form().StringGrid1.Cells(c.col, c.row), c.label) << c.col << "," << c.row;
  // The last row scrolls into view.
  window_->Grid().ScrollIntoView(266);
  EXPECT_GT(window_->Grid().TopRow(), 250);
}

TEST_F(WindowTest, OpensFromSettingsFile) {
  TSettings settings;
  settings.Fmx = 120;
  settings.Fmy = 80;
  settings.switches.points = true;
  settings.switches.solids = true;
  settings.LayN = 3;
  settings.LayTbl[1].lgrp[1] = 7;
  settings.LayTbl[3].Comment = u"外構 A";
  settings.LayTbl[3].lgrp[1] = 5;
  settings.LayTbl[3].lay[266] = 15;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));

  Open();
  EXPECT_EQ(WindowRect().left, 120);
  EXPECT_EQ(WindowRect().top, 80);
  EXPECT_EQ(SendMessageW(Control(kTabControl), TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(kCommentEdit), u"外構 A");
  EXPECT_EQ(Form().StringGrid1.Cells(1, 1), u"5");
  EXPECT_EQ(Form().StringGrid1.Cells(2, 266), u"15");
  EXPECT_EQ(Form().StringGrid1.Cells(2, 1), u"-1");
  const bool expected[] = {true, false, false, true, false};
  for (int box = 0; box < 5; ++box)
    EXPECT_EQ(Checked(box), expected[box]) << box;
  // Selecting the saved tab stored nothing: table 1 keeps its value.
  EXPECT_EQ(Form().LayTbl[1].lgrp[1], 7);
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

TEST_F(WindowTest, TypedCellsAreNormalisedByATabSwitch) {
  const struct {
    std::wstring_view typed;
    std::u16string_view shown;
    int stored;
  } cases[] = {{L"15", u"15", 15}, {L"16", u"-1", -1},  {L"-3", u"-1", -1},
               {L"-1", u"-1", -1}, {L"abc", u"0", 0},   {L"", u"0", 0},
               {L"$A", u"10", 10}, {L"0xA", u"10", 10}, {L"A", u"0", 0}};
  Open();
  ClickAt(CentreOf(Control(kCommentEdit)));
  TypeText(L"memo");
  Settle();
  int row = 1;
  for (const auto& c : cases)
    TypeIntoCell(2, row++, c.typed);
  // The last cell's editor is still open: the tab switch takes the text it shows.
  ASSERT_TRUE(window_->Grid().Editing());
  ClickTab(1);
  row = 1;
  for (const auto& c : cases)
    EXPECT_EQ(Form().LayTbl[1].lay[row++], c.stored) << std::string(c.typed.begin(), c.typed.end());
  EXPECT_EQ(Form().LayTbl[1].Comment, u"memo");
  EXPECT_EQ(Form().StringGrid1.Cells(2, 1), u"-1");  // table 2 is shown, untouched
  EXPECT_TRUE(TextOf(kCommentEdit).empty());

  ClickTab(0);
  row = 1;
  for (const auto& c : cases)
    EXPECT_EQ(Form().StringGrid1.Cells(2, row++), c.shown);
  EXPECT_EQ(Form().StringGrid1.Cells(1, 1), u"-1");
  EXPECT_EQ(TextOf(kCommentEdit), u"memo");
  EXPECT_EQ(Form().LayN, 1);  // only OK changes the current table
}

TEST_F(WindowTest, EditorKeys) {
  Open();
  // F2 edits the cell's text, Esc cancels; Enter edits and Enter commits; Down commits and moves.
  ClickCell(1, 2);
  PressKey(VK_F2);
  TypeText(L"9");
  PressKey(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(window_->Grid().Editing());
  EXPECT_FALSE(Closed());  // Esc in the editor is the editor's
  EXPECT_EQ(Form().StringGrid1.Cells(1, 2), u"-1");

  PressKey(VK_RETURN);
  TypeText(L"4");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_FALSE(Closed());  // Enter in the editor is the editor's
  EXPECT_EQ(Form().StringGrid1.Cells(1, 2), u"4");

  TypeText(L"5");
  PressKey(VK_DOWN);
  TypeText(L"6");
  PressKey(VK_RIGHT, {VK_SHIFT});  // in the editor: moves the caret, no selection
  PressKey(VK_TAB);                // leaves the grid, committing
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(1, 2), u"5");
  EXPECT_EQ(Form().StringGrid1.Cells(1, 3), u"6");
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
    EXPECT_EQ(Form().StringGrid1.Options() & (goEditing | goRangeSelect), unsigned{goRangeSelect});
    EXPECT_TRUE(IsWindowVisible(Control(kBulkInputEdit)));

    DoubleClickCell(place.col, place.row);
    EXPECT_FALSE(Form().sgmode);
    EXPECT_EQ(TextOf(kStatusLabel), window_texts::kRangeSelectHint);
    EXPECT_FALSE(RightAligned(kStatusLabel));
    EXPECT_EQ(Form().StringGrid1.Options() & (goEditing | goRangeSelect), unsigned{goEditing});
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

TEST_F(WindowTest, BulkInputFillsTheRangeSelectedByDragging) {
  Open();
  DoubleClickCell(1, 1);  // range-select mode
  DragFromTo(CellCentre(1, 1), CellCentre(2, 6));
  Settle();
  ClickCell(2, 8, {VK_SHIFT});  // Shift-click stretches the same selection
  EXPECT_EQ(Form().StringGrid1.Selection(), (TGridRect{1, 1, 2, 8}));

  TypeText(L"7");  // cells cannot be edited in this mode
  Settle();
  EXPECT_FALSE(window_->Grid().Editing());

  ClickControl(kBulkInputEdit);
  TypeText(L"3");
  Settle();
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(Form().StringGrid1.Cells(1, row), u"3") << row;
    EXPECT_EQ(Form().StringGrid1.Cells(2, row), u"3") << row;
  }
  EXPECT_EQ(Form().StringGrid1.Cells(1, 9), u"-1");
  TypeText(L"2");  // every keystroke copies the whole text
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(2, 8), u"32");
  PressKey(VK_BACK);
  PressKey(VK_BACK);
  Settle();
  EXPECT_EQ(Form().StringGrid1.Cells(1, 1), u"");
  ClickTab(1);
  EXPECT_EQ(Form().LayTbl[1].lgrp[1], 0);  // an emptied cell stores as 0
  EXPECT_EQ(Form().LayTbl[1].lay[9], -1);

  // Back in normal input mode a Shift-click selects the one cell only.
  DoubleClickCell(1, 1);
  ClickCell(1, 2);
  ClickCell(2, 4, {VK_SHIFT});
  EXPECT_EQ(Form().StringGrid1.Selection(), (TGridRect{2, 4, 2, 4}));
}

// What the selection holds, seen before OK: a count beside each row's name (rows without
// elements dimmed), only the rows in use on Ctrl+U or from the context menu, and the total that
// the table shown would move, after every typed value and check box.
TEST_F(WindowTest, CountsRowsInUseAndTheLiveTotal) {
  WriteBytes(TempFile(), kSmallDrawing);
  MainWindow& window = Open();
  LayerGrid& grid = window.Grid();
  EXPECT_EQ(grid.RowCountShown(3), u"1");
  EXPECT_EQ(grid.RowCountShown(2), u"0");
  EXPECT_EQ(Form().RowElements(2), 0);  // drawn dimmed
  EXPECT_EQ(Form().LabelTotal, window_texts::LiveTotal(0, 3));

  ClickControl(kPointsCheckBox);
  EXPECT_EQ(grid.RowCountShown(3), u"2");
  EXPECT_EQ(Form().LabelTotal, window_texts::LiveTotal(0, 4));
  TypeIntoCell(1, 3, L"5");
  PressKey(VK_RETURN);
  Settle();
  EXPECT_EQ(Form().LabelTotal, window_texts::LiveTotal(2, 2));
  EXPECT_EQ(TextOf(kStatusLabel), window_texts::kRangeSelectHint);

  // Ctrl+U: the rows in use, the current cell where it was.
  ClickCell(2, 15);
  PressKey('U', {VK_CONTROL});
  Settle();
  ASSERT_TRUE(Form().RowsInUseOnly);
  const TStringGridModel& model = Form().StringGrid1;
  ASSERT_EQ(model.ShownRowCount(), 3);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(model.Row(), 15);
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
}

TEST_F(WindowTest, BeforeTheFirstDoubleClickShiftArrowsSelectForTheBulkInput) {
  Open();
  ClickCell(1, 1);
  PressKey(VK_DOWN, {VK_SHIFT});
  PressKey(VK_DOWN, {VK_SHIFT});
  PressKey(VK_RIGHT, {VK_SHIFT});
  Settle();
  EXPECT_FALSE(window_->Grid().Editing());
  ClickControl(kBulkInputEdit);
  TypeText(L"12");
  Settle();
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(Form().StringGrid1.Cells(1, row), u"12");
    EXPECT_EQ(Form().StringGrid1.Cells(2, row), u"12");
  }
  EXPECT_EQ(Form().StringGrid1.Cells(1, 4), u"-1");
}

TEST_F(WindowTest, ClearButtonsAskFirst) {
  const struct {
    ControlId button;
    Answer answer;
    bool cleared;
  } cases[] = {
      {kClearGroupsButton, Answer::Yes, true},     {kClearGroupsButton, Answer::No, false},
      {kClearLayersButton, Answer::Yes, true},     {kClearLayersButton, Answer::No, false},
      {kClearLayersButton, Answer::Escape, false}, {kClearLayersButton, Answer::CloseBox, false}};
  TSettings settings;
  settings.LayTbl[1].Comment = u"kept";
  settings.LayTbl[1].lgrp.fill(3);
  settings.LayTbl[1].lay.fill(4);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  const std::string savedSettings = ReadBytes(DatFile());
  WriteBytes(TempFile(), kSmallDrawing);

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " answered " << static_cast<int>(c.answer));
    Open();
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
    EXPECT_EQ(Column(3 - col), std::vector<std::u16string>(kColourRows, col == 1 ? u"4" : u"3"));
    EXPECT_EQ(TextOf(kCommentEdit), u"kept");
    EXPECT_EQ(Form().LayTbl[1].lgrp[1], 3);  // only the grid changed so far

    // Cancel after clearing: the saved presets stay as they were.
    ClickControl(kCancelButton);
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_EQ(ReadBytes(DatFile()), savedSettings);
    EXPECT_EQ(ReadBytes(TempFile()), kSmallDrawing);
  }
}

// --- Keyboard -----------------------------------------------------------------------------------

TEST_F(WindowTest, TabVisitsTheControlsInTheirOrderAndLeavesTheGrid) {
  Open();
  const ControlId order[] = {
      kCommentEdit,       kLayerGrid,         kPointsCheckBox, kTextsCheckBox, kDimensionsCheckBox,
      kSolidsCheckBox,    kAnyColourCheckBox, kBulkInputEdit,  kOkButton,      kCancelButton,
      kClearGroupsButton, kClearLayersButton, kTabControl};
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

// --- Leaving ------------------------------------------------------------------------------------

TEST_F(WindowTest, OkConvertsAndWritesBothFiles) {
  const struct {
    std::vector<int> checked;  // check boxes, 0 = "点"
    const char* how;
  } cases[] = {{{0, 2, 4}, "OK button"}, {{1, 3}, "Enter in the comment"}, {{3, 4}, "Alt+Y"}};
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

TEST_F(WindowTest, OkWithoutExchangeFileAnswersTheHostWithAnEmptyDrawing) {
  Open();
  EXPECT_EQ(Form().JG->EntN, 0);
  ClickControl(kOkButton);
  ASSERT_TRUE(WaitUntilClosed());
  // An empty store still answers the host: "hd" and nothing to draw.
  EXPECT_EQ(ReadBytes(TempFile()), ExpectedExchangeFile(TLayerTable(), {}, false));
  EXPECT_TRUE(std::filesystem::exists(DatFile()));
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

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
