// Room to see the table: the real window resized, maximised and held to its minimum, its size
// kept across an OK and a restart, and every caption measured in its control's font at the
// monitor's DPI against the control that shows it.
#include <gtest/gtest.h>

#include "MainWindow.h"  // <windows.h> before <commctrl.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "SmallDrawing.h"
#include "TestFiles.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "WindowLayout.h"
#include "layers/ConversionWarnings.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"
#include "window/UiFontChoice.h"
#include "window/WindowSize.h"
#include "window/WindowTexts.h"

using namespace window_driver;

namespace {

std::string U8(std::wstring_view text) {
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr)));
  return bytes;
}

class WindowRoom : public ::testing::Test {
 protected:
  ScratchFolder dir_{"window-room"};
  std::unique_ptr<MainWindow> window_;

  void TearDown() override { window_.reset(); }

  MainWindow& Open() {
    window_ = std::make_unique<MainWindow>(U16(dir_ / "w418.exe"));
    EXPECT_TRUE(OpenUntil(*window_, [&] {
      return IsWindowVisible(window_->Handle()) != FALSE && !window_->Form().Reading();
    }));
    Settle();
    return *window_;
  }
  void Settle() { window_driver::Settle(*window_); }
  HWND Control(ControlId id) { return window_->Control(id); }
  UINT Dpi() { return layout::WindowDpi(window_->Handle()); }

  SIZE Client() {
    RECT r{};
    GetClientRect(window_->Handle(), &r);
    return {r.right, r.bottom};
  }
  // A control's rectangle in the main window's client coordinates.
  RECT Placed(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window_->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The rows the grid draws, by their names in the fixed column.
  int RowsDrawn() {
    LayerGrid& grid = window_->Grid();
    int rows = 0;
    for (const DrawnText& t : TextsDrawnBy(grid.Handle())) {
      if (t.at.x < grid.CellRect(0, 0).right && !iswdigit(t.text.front())) ++rows;
    }
    return rows;
  }
  void Resize(int width, int height) {
    SetWindowPos(window_->Handle(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
  }
  // The controls along the bottom, left to right.
  std::vector<RECT> Buttons() {
    std::vector<RECT> placed;
    for (ControlId id : {kOkButton, kCancelButton, kClearGroupsButton, kClearLayersButton})
      placed.push_back(Placed(Control(id)));
    return placed;
  }
  void ExpectButtonsInOrderAtTheBottom() {
    const std::vector<RECT> buttons = Buttons();
    const SIZE client = Client();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(buttons[i].left, 0);
      EXPECT_LE(buttons[i].right, client.cx);
      EXPECT_LE(buttons[i].bottom, client.cy);
      EXPECT_GE(buttons[i].bottom, client.cy - layout::Scale(4, Dpi()));
      if (i > 0) {
        EXPECT_GE(buttons[i].left, buttons[i - 1].right);
      }
    }
    // Nothing of Panel1 runs into them.
    EXPECT_LE(Placed(Control(kStatusLabel)).bottom, buttons[0].top);
    EXPECT_LE(Placed(window_->Grid().Handle()).bottom, Placed(Control(kPointsCheckBox)).top);
  }
  void ClickOkAndWait() {
    ClickAt(CentreOf(Control(kOkButton)));
    ASSERT_TRUE(PumpUntil(*window_, [&] { return window_->Handle() == nullptr; }));
  }
};

// Every control's font holds a glyph for each character the window draws, whatever the locale
// Wine runs under: a font without them draws digits, ①–⑳ or kana as boxes. The grid draws in
// the font of the tab control and the labels.
TEST_F(WindowRoom, EveryControlsFontHoldsTheGlyphsItDraws) {
  // The pass under another locale runs with the code page that locale gives.
  if (const char* expected = std::getenv("W418_EXPECT_ACP"))
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  Open();
  const std::u16string drawn = u"0123456789①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳" + ui_fonts::GlyphsTheWindowDraws();
  const std::u16string clearButtons = ui_fonts::GlyphsOfTheClearButtons();
  const struct {
    ControlId id;
    const std::u16string& glyphs;
  } controls[] = {{kTabControl, drawn},
                  {kStatusLabel, drawn},
                  {kBulkInputLabel, drawn},
                  {kPointsCheckBox, drawn},
                  {kHelpMemo, drawn},
                  {kOkButton, drawn},
                  {kClearGroupsButton, clearButtons},
                  {kClearLayersButton, clearButtons}};
  const WindowDC screen(nullptr);
  for (const auto& [id, glyphs] : controls) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Control(id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << id;
    const SelectedObject selected(screen.Get(), font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen.Get(), LF_FACESIZE, face);
    const std::wstring text = Wide(glyphs);
    std::vector<WORD> indices(text.size());
    ASSERT_NE(GetGlyphIndicesW(screen.Get(), text.c_str(), static_cast<int>(text.size()),
                               indices.data(), GGI_MARK_NONEXISTING_GLYPHS),
              GDI_ERROR);
    std::wstring lacking;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (indices[i] == 0xFFFF) lacking.push_back(text[i]);
    EXPECT_TRUE(lacking.empty()) << "control " << id << " in \"" << U8(face) << "\" lacks "
                                 << U8(lacking);
    if (id == kTabControl || id == kClearGroupsButton)
      std::printf("control %d draws in \"%s\"\n", id, U8(face).c_str());
  }
}

// Each caption measured in its control's font fits the control, at this DPI: check boxes with
// their box and its gap, buttons with their edges, the labels and the status line's text and
// height. A caption that did not fit was cut ("ソリッド" read "ソリット").
TEST_F(WindowRoom, EveryCaptionFitsItsControl) {
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  Open();
  const UINT dpi = Dpi();
  std::printf("captions measured at %u DPI\n", dpi);

  struct Measured {
    SIZE text;
    TEXTMETRICW metrics;
    int zeroWidth;
  };
  auto measure = [](HWND control, std::u16string_view caption) {
    std::wstring shown(caption.begin(), caption.end());
    std::erase(shown, L'&');
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    Measured m{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &m.text);
    GetTextMetricsW(dc, &m.metrics);
    SIZE zero{};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    m.zeroWidth = zero.cx;
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return m;
  };
  auto clientOf = [](HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    return r;
  };

  const int box = layout::SystemMetric(SM_CXMENUCHECK, dpi);
  LONG captionEnd = 0;
  for (int i = 0; i < 5; ++i) {
    HWND control = Control(static_cast<ControlId>(kPointsCheckBox + i));
    SCOPED_TRACE(i);
    ASSERT_EQ(WindowText(control), window_texts::kCheckBoxCaptions[i]);
    const Measured m = measure(control, window_texts::kCheckBoxCaptions[i]);
    const RECT r = clientOf(control);
    EXPECT_LE(box + m.zeroWidth / 2 + m.text.cx, r.right);
    EXPECT_LE(m.metrics.tmHeight, r.bottom);
    // The next check box (the design overlaps their edges) leaves this caption uncovered.
    if (i > 0) {
      EXPECT_LE(captionEnd, Placed(control).left);
    }
    captionEnd = Placed(control).left + box + m.zeroWidth / 2 + m.text.cx;
  }
  EXPECT_LE(Placed(Control(kAnyColourCheckBox)).right, Placed(Control(kHelpMemo)).left);

  const int edges = 2 * layout::SystemMetric(SM_CXEDGE, dpi);
  for (ControlId id : {kOkButton, kCancelButton, kClearGroupsButton, kClearLayersButton}) {
    SCOPED_TRACE(id);
    const Measured m = measure(Control(id), WindowText(Control(id)));
    const RECT r = clientOf(Control(id));
    EXPECT_LE(m.text.cx + edges, r.right);
    EXPECT_LE(m.metrics.tmHeight + edges, r.bottom);
  }

  for (HWND label : {GetDlgItem(Control(kTabControl), kCommentLabel), Control(kBulkInputLabel)}) {
    const Measured m = measure(label, WindowText(label));
    const RECT r = clientOf(label);
    EXPECT_LE(m.text.cx, r.right);
    EXPECT_LE(m.text.cy, r.bottom);
  }
  EXPECT_LE(Placed(GetDlgItem(Control(kTabControl), kCommentLabel)).right,
            Placed(Control(kCommentEdit)).left);
  EXPECT_LE(Placed(Control(kBulkInputLabel)).right, Placed(Control(kBulkInputEdit)).left);
  // The drop-down of the tables beside the tab strip, above the help text.
  EXPECT_LE(Placed(Control(kTabControl)).right, Placed(Control(kTableList)).left);
  EXPECT_LE(Placed(Control(kTableList)).bottom, Placed(Control(kHelpMemo)).top);
  EXPECT_LE(Placed(Control(kTableList)).right, Client().cx);

  // The status line: a whole line of its font, and each of its texts in its width.
  HWND status = Control(kStatusLabel);
  const RECT line = clientOf(status);
  for (std::u16string_view text :
       {window_texts::kRangeSelectHint, window_texts::kNormalInputHint, window_texts::kTempMissing,
        window_texts::kTempNotExchange, window_texts::kTempAlreadyConverted}) {
    const Measured m = measure(status, text);
    EXPECT_LE(m.metrics.tmHeight, line.bottom);
    EXPECT_LE(m.text.cx, line.right);
  }
  // The header's titles whole (no ellipsis) in the grid.
  LayerGrid& grid = window_->Grid();
  for (int col : {1, 2}) {
    const std::vector<DrawnText> drawn =
        TextsInside(TextsDrawnBy(grid.Handle()), grid.CellRect(col, 0));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, col == 1 ? L"レイヤグループ" : L"レイヤ");
  }
}

// A million elements of one colour: the host's file as it writes them, one line record each.
std::string MillionLines(int32_t colourCode) {
  std::string file = "hq\r\nlg1\r\nly1\r\nlc" + std::to_string(colourCode) + "\r\n";
  constexpr std::string_view kLine = " 0 0 10 0\r\n";
  file.reserve(file.size() + kLine.size() * 1'000'000);
  for (int i = 0; i < 1'000'000; ++i)
    file += kLine;
  return file;
}

// A text as a control's font sets it.
SIZE ExtentIn(HWND control, HFONT font, std::wstring_view text, TEXTMETRICW* metrics = nullptr) {
  const WindowDC dc(control);
  const SelectedObject selected(dc.Get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), text.data(), static_cast<int>(text.size()), &size);
  if (metrics != nullptr) GetTextMetricsW(dc.Get(), metrics);
  return size;
}

// With a million elements in a row nothing is cut: each row's name and count whole, side by
// side in the fixed column, with room for a count of 9,999,999; and every text the status line
// shows whole in its lines, the longest live total (7-digit counts and every warning) beside each
// message that stands beside one. The row's name once read "SXF線… 1,000,000", the hint
// "…範囲選択モードにな…".
TEST_F(WindowRoom, NothingIsCutWithAMillionElementsInARow) {
  WriteBytes(dir_ / "JWC_TEMP.TXT", MillionLines(356));  // SXF線色 256, the widest name
  MainWindow& window = Open();
  ASSERT_EQ(window.Form().RowElements(266), 1'000'000);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(Control(kTabControl), WM_GETFONT, 0, 0));

  LayerGrid& grid = window.Grid();
  grid.ScrollIntoView(266);
  Settle();
  const std::vector<DrawnText> drawn = TextsDrawnBy(grid.Handle());
  const SIZE most = ExtentIn(grid.Handle(), font, Wide(window_texts::CountText(9'999'999)));
  int rowsSeen = 0;
  for (int row = grid.TopRow(); row <= 266; ++row) {
    SCOPED_TRACE(row);
    const RECT cell = grid.CellRect(0, row);
    std::vector<DrawnText> texts = TextsInside(drawn, cell);
    ASSERT_EQ(texts.size(), 2u);
    std::sort(texts.begin(), texts.end(),
              [](const DrawnText& a, const DrawnText& b) { return a.at.x < b.at.x; });
    EXPECT_EQ(texts[0].text, Wide(ColourRowLabel(row)));
    EXPECT_EQ(texts[1].text, Wide(window_texts::CountText(window.Form().RowElements(row))));
    const SIZE name = ExtentIn(grid.Handle(), font, texts[0].text);
    const SIZE count = ExtentIn(grid.Handle(), font, texts[1].text);
    EXPECT_LT(texts[0].at.x + name.cx, texts[1].at.x);
    EXPECT_LE(texts[1].at.x + count.cx, cell.right);
    EXPECT_LT(name.cx + most.cx, cell.right - cell.left);
    ++rowsSeen;
  }
  EXPECT_GE(rowsSeen, 6);

  // Each text of the status line inside it, and all of it there.
  HWND status = Control(kStatusLabel);
  RECT line{};
  GetClientRect(status, &line);
  auto expectAllShown = [&] {
    std::wstring shown;
    for (const DrawnText& t : TextsDrawnBy(status)) {
      SCOPED_TRACE(U8(t.text));
      TEXTMETRICW metrics{};
      const SIZE extent = ExtentIn(status, font, t.text, &metrics);
      EXPECT_GE(t.at.x, 0);
      EXPECT_GE(t.at.y, 0);
      EXPECT_LE(t.at.x + extent.cx, line.right);
      EXPECT_LE(t.at.y + metrics.tmHeight, line.bottom);
      shown += t.text;
    }
    std::wstring expected = Wide(window.Form().LabelTotal + window.Form().LabelM);
    std::erase(expected, L' ');
    std::erase(shown, L' ');
    EXPECT_EQ(U8(shown), U8(expected));
  };
  EXPECT_NE(window.Form().LabelTotal.find(u"1,000,000"), std::u16string::npos);
  expectAllShown();

  constexpr int64_t kMost = 9'999'999;
  const std::u16string longestTotal = window_texts::WithWarnings(
      window_texts::LiveTotal(kMost, kMost), ConversionWarnings(kMost, kMost, kMost));
  const struct {
    bool withTotal;
    std::u16string message;
  } statuses[] = {
      {true, std::u16string(window_texts::kRangeSelectHint)},
      {true, std::u16string(window_texts::kSettingsUnreadable)},
      {true, window_texts::CellsTookLeaveAsIs(532)},
      {true, window_texts::TableImported(20, window_texts::TableFileName(20))},
      {false, std::u16string(window_texts::kNormalInputHint)},
      {false, window_texts::WithPercent(window_texts::kReading, 100)},
      {false, std::u16string(window_texts::kTempMissing)},
      {false, std::u16string(window_texts::kTempUnreadable)},
      {false, std::u16string(window_texts::kTempNotExchange)},
      {false, std::u16string(window_texts::kTempAlreadyConverted)},
      {false, std::u16string(window_texts::kTempReadOnly)},
  };
  TFormView& view = window;
  for (const auto& [withTotal, message] : statuses) {
    SCOPED_TRACE(U8(Wide(message)));
    window.Form().LabelTotal = withTotal ? longestTotal : u"";
    window.Form().LabelM = message;
    view.Changed(TFormPart::Status);
    expectAllShown();
  }
}

// Bigger, the window shows more of the table; the controls below keep their order at the
// bottom, the help text at the right; smaller than its start size it will not go.
TEST_F(WindowRoom, ResizedOrMaximisedTheGridShowsMoreRows) {
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  MainWindow& window = Open();
  const UINT dpi = Dpi();
  const SIZE start = Client();
  EXPECT_GE(start.cx, layout::Scale(523, dpi));
  EXPECT_GE(start.cy, layout::Scale(361, dpi));
  RECT frame{};
  GetWindowRect(window.Handle(), &frame);
  const SIZE outer{frame.right - frame.left, frame.bottom - frame.top};
  const int rowsAtStart = RowsDrawn();
  EXPECT_GE(rowsAtStart, 6);
  ExpectButtonsInOrderAtTheBottom();
  // The help text and the last button keep their distance to the right edge.
  const int memoMargin = start.cx - Placed(Control(kHelpMemo)).right;
  const int buttonMargin = start.cx - Buttons().back().right;

  Resize(outer.cx + layout::Scale(200, dpi), outer.cy + layout::Scale(240, dpi));
  EXPECT_EQ(Client().cx, start.cx + layout::Scale(200, dpi));
  EXPECT_GE(RowsDrawn(), rowsAtStart + 8);
  ExpectButtonsInOrderAtTheBottom();
  EXPECT_EQ(Placed(Control(kHelpMemo)).right, Client().cx - memoMargin);
  EXPECT_GT(Placed(Control(kHelpMemo)).bottom - Placed(Control(kHelpMemo)).top,
            layout::Scale(294 + 200, dpi));
  EXPECT_EQ(Buttons().back().right, Client().cx - buttonMargin);

  // The minimum: the start size, however small it is asked to be.
  Resize(layout::Scale(200, dpi), layout::Scale(120, dpi));
  EXPECT_EQ(Client().cx, start.cx);
  EXPECT_EQ(Client().cy, start.cy);
  EXPECT_EQ(RowsDrawn(), rowsAtStart);
  MINMAXINFO limits{};
  SendMessageW(window.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, outer.cx);
  EXPECT_EQ(limits.ptMinTrackSize.y, outer.cy);

  // Maximised as the caption's button does it, and back.
  PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(PumpUntil(window, [&] { return IsZoomed(window.Handle()) != FALSE; }));
  Settle();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  if (work.bottom - work.top > outer.cy + layout::Scale(48, dpi)) {
    EXPECT_GT(RowsDrawn(), rowsAtStart);
  }
  ExpectButtonsInOrderAtTheBottom();
  PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(PumpUntil(window, [&] { return IsZoomed(window.Handle()) == FALSE; }));
  Settle();
  EXPECT_EQ(Client().cx, start.cx);
  EXPECT_EQ(RowsDrawn(), rowsAtStart);
}

// The size is kept on OK, in a file of its own: the settings file keeps its layout. A restart
// opens at that size, maximised when it was left so; Cancel keeps nothing.
TEST_F(WindowRoom, SizeKeptAcrossAnOkAndARestart) {
  const std::filesystem::path sizeFile = dir_ / "w418.window";
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  MainWindow& first = Open();
  const UINT dpi = Dpi();
  const SIZE start = Client();
  RECT frame{};
  GetWindowRect(first.Handle(), &frame);
  const SIZE grown{start.cx + layout::Scale(150, dpi), start.cy + layout::Scale(100, dpi)};
  Resize(frame.right - frame.left + layout::Scale(150, dpi),
         frame.bottom - frame.top + layout::Scale(100, dpi));
  ASSERT_EQ(Client().cx, grown.cx);
  ClickAt(CentreOf(Control(kCancelButton)));
  ASSERT_TRUE(PumpUntil(first, [&] { return first.Handle() == nullptr; }));
  EXPECT_FALSE(std::filesystem::exists(sizeFile));

  MainWindow& second = Open();
  EXPECT_EQ(Client().cx, start.cx);
  Resize(frame.right - frame.left + layout::Scale(150, dpi),
         frame.bottom - frame.top + layout::Scale(100, dpi));
  ClickOkAndWait();
  (void)second;
  const std::optional<TWindowSize> kept = LoadWindowSizeFile(U16(sizeFile));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(*kept, (TWindowSize{{grown.cx, grown.cy}, static_cast<int32_t>(dpi), false}));
  TSettings settings;
  EXPECT_EQ(LoadSettingsFile(U16(dir_ / "w418.dat"), settings), TSettingsFileRead::Loaded);
  const std::string dat = ReadBytes(dir_ / "w418.dat");
  EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), 10668);

  // Restarted at that size; maximised, then OK.
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  MainWindow& third = Open();
  EXPECT_EQ(Client().cx, grown.cx);
  EXPECT_EQ(Client().cy, grown.cy);
  PostMessageW(third.Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(PumpUntil(third, [&] { return IsZoomed(third.Handle()) != FALSE; }));
  Settle();
  ClickOkAndWait();
  EXPECT_EQ(LoadWindowSizeFile(U16(sizeFile)),
            (TWindowSize{{grown.cx, grown.cy}, static_cast<int32_t>(dpi), true}));

  // Opens maximised; restored, it has the size it had before.
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  MainWindow& fourth = Open();
  EXPECT_TRUE(IsZoomed(fourth.Handle()));
  PostMessageW(fourth.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(PumpUntil(fourth, [&] { return IsZoomed(fourth.Handle()) == FALSE; }));
  Settle();
  EXPECT_EQ(Client().cx, grown.cx);
  EXPECT_EQ(Client().cy, grown.cy);

  // A file that holds no size, or a size for no screen here: the start size.
  for (const char* bytes : {"wide\r\n", "60000\r\n40000\r\n96\r\n0\r\n"}) {
    SCOPED_TRACE(bytes);
    WriteBytes(sizeFile, bytes);
    Open();
    EXPECT_EQ(Client().cx, start.cx);
    EXPECT_EQ(Client().cy, start.cy);
    EXPECT_FALSE(IsZoomed(window_->Handle()));
  }
}

}  // namespace
