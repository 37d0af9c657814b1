// The main window's behaviour driven as a person drives the window: tabs clicked, cells typed,
// double clicks, the bulk field, the clear buttons, OK and Cancel; the files it writes are
// compared with the core's own conversion. The front end is a recording stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "LayerStateDrawing.h"
#include "MyFunc.h"
#include "ReaderTestSupport.h"
#include "SmallDrawing.h"
#include "TestFiles.h"
#include "UnwritableDrawing.h"
#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"
#include "layers/SettingsFileAside.h"
#include "window/CellValue.h"
#include "window/MainWindowBehaviour.h"
#include "window/TableCsv.h"
#include "window/WindowTexts.h"

namespace {

namespace texts = window_texts;

class RecordingView : public TFormView {
 public:
  void Changed(TFormPart part) override {
    if (part == TFormPart::Status) statusTexts.push_back(form->LabelM);
    if (part == TFormPart::TableList) ++tableListChanges;
  }
  bool Confirm(std::u16string_view message) override {
    questions.emplace_back(message);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void ShowError(std::u16string_view message) override { errors.emplace_back(message); }
  void PlaceWindow(TScreenPoint topLeft) override { position = topLeft; }
  TScreenPoint WindowPosition() const override { return position; }
  void RequestClose() override {
    closed = true;
    form->FormClose();
  }
  std::optional<std::u16string> AskSaveFile(std::u16string_view suggestedName) override {
    suggestedNames.emplace_back(suggestedName);
    return std::exchange(fileAnswer, std::nullopt);
  }
  std::optional<std::u16string> AskOpenFile() override {
    ++openAsked;
    return std::exchange(fileAnswer, std::nullopt);
  }
  // On the reading's thread.
  void ReadingProgressed() override {
    std::lock_guard lock(progress->mutex);
    progress->percents.push_back(form->ReadingPercent());
  }

  TForm1* form = nullptr;
  std::deque<bool> answers;
  std::vector<std::u16string> questions, errors, statusTexts;
  TScreenPoint position{-1, -1};
  bool closed = false;
  // The path the next file dialog answers, nothing for Cancel.
  std::optional<std::u16string> fileAnswer;
  std::vector<std::u16string> suggestedNames;
  int openAsked = 0;
  int tableListChanges = 0;
  struct TProgressLog {
    std::mutex mutex;
    std::vector<int> percents;  // as the reading reported them
  };
  std::shared_ptr<TProgressLog> progress = std::make_shared<TProgressLog>();
};

class MainWindowBehaviour : public ::testing::Test {
 protected:
  std::filesystem::path TempFile() const { return folder_ / "JWC_TEMP.TXT"; }
  std::filesystem::path DatFile() const { return folder_ / "w418.dat"; }

  // The window shown, its reading of the host's file ended.
  TForm1& Open() {
    TForm1& form = OpenReading();
    form.WaitForReading();
    return form;
  }
  // The window shown, the host's file still being read.
  TForm1& OpenReading() {
    form_ = std::make_unique<TForm1>(view_, U16(folder_ / "w418.exe"));
    view_.form = form_.get();
    form_->FormShow();
    return *form_;
  }

  // Clicks a value cell and types `text` into it, as the in-place editor commits it.
  void TypeIntoCell(int col, int row, std::u16string_view text) {
    form_->StringGrid1.ClickCell(col, row, false);
    form_->CellEdited(col, row, text);
  }

  const std::u16string& Cell(int col, int row) const { return form_->StringGrid1.Cells(col, row); }

  ScratchFolder folder_{"window"};
  RecordingView view_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowBehaviour, StartsWithDefaultsWithoutSettingsFile) {
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  EXPECT_EQ(view_.position, (TScreenPoint{50, 50}));
  EXPECT_EQ(form.TabIndex, 0);
  EXPECT_EQ(form.Edit1, u"");
  for (int row = 1; row <= kColourRows; ++row) {
    ASSERT_EQ(Cell(1, row), u"-1") << row;
    ASSERT_EQ(Cell(2, row), u"-1") << row;
  }
  const TConversionSwitches& c = form.CheckBoxes;
  EXPECT_FALSE(c.points || c.texts || c.dimensions || c.solids || c.anyColourSolids);
  EXPECT_EQ(form.LabelM, texts::kRangeSelectHint);
  EXPECT_EQ(form.LabelMAlign, TStatusAlign::Center);
  EXPECT_TRUE(form.BulkInputShown);
  EXPECT_FALSE(form.sgmode);
  EXPECT_FALSE(form.OKflag);
}

TEST_F(MainWindowBehaviour, LabelsTheGridsFixedCells) {
  Open();
  EXPECT_EQ(Cell(0, 0), u"");
  EXPECT_EQ(Cell(1, 0), u"レイヤグループ");
  EXPECT_EQ(Cell(2, 0), u"レイヤ");
  EXPECT_EQ(Cell(0, 1), u"線色 1");
  EXPECT_EQ(Cell(0, 8), u"線色 8");
  EXPECT_EQ(Cell(0, 9), u"補助線色");
  EXPECT_EQ(Cell(0, 10), u"ｿﾘｯﾄﾞ任意色");
  EXPECT_EQ(Cell(0, 11), u"SXF線色 1");
  EXPECT_EQ(Cell(0, 266), u"SXF線色 256");
}

TEST_F(MainWindowBehaviour, StartsFromSettingsFileWithoutStoringTheEmptyGrid) {
  TSettings settings;
  settings.Fmx = 120;
  settings.Fmy = -30;
  settings.LayN = 3;
  settings.switches = {true, false, true, false, true};
  settings.LayTbl[3].Comment = u"三番";
  settings.LayTbl[3].lgrp[2] = 4;
  settings.LayTbl[3].lay[266] = 15;
  settings.LayTbl[1].lgrp[1] = 9;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));

  TForm1& form = Open();
  EXPECT_EQ(view_.position, (TScreenPoint{120, -30}));
  EXPECT_EQ(form.TabIndex, 2);
  EXPECT_EQ(form.Edit1, u"三番");
  EXPECT_EQ(Cell(1, 2), u"4");
  EXPECT_EQ(Cell(2, 266), u"15");
  EXPECT_TRUE(form.CheckBoxes.points && form.CheckBoxes.dimensions &&
              form.CheckBoxes.anyColourSolids);
  EXPECT_FALSE(form.CheckBoxes.texts || form.CheckBoxes.solids);
  // Tab ① was not overwritten by the grid's state before the saved tab was selected.
  EXPECT_EQ(form.LayTbl[1].lgrp[1], 9);
}

TEST_F(MainWindowBehaviour, TypedCellIsNormalisedByATabSwitch) {
  struct Case {
    std::u16string typed, shown;
  };
  const Case cases[] = {{u"15", u"15"}, {u"16", u"-1"},  {u"abc", u"-1"}, {u"", u"-1"},
                        {u"$A", u"10"}, {u"0xA", u"10"}, {u"A", u"10"},   {u"-1", u"-1"},
                        {u"-3", u"-1"}, {u"7", u"7"}};
  TForm1& form = Open();
  for (const Case& c : cases) {
    TypeIntoCell(2, 3, c.typed);
    form.SelectTab(1);
    form.SelectTab(0);
    EXPECT_EQ(Cell(2, 3), c.shown) << "typed: " << Narrow(c.typed);
  }
}

TEST_F(MainWindowBehaviour, EachTabKeepsItsTableAndComment) {
  TForm1& form = Open();
  TypeIntoCell(1, 1, u"5");
  form.Edit1Change(u"first");
  form.SelectTab(4);
  EXPECT_EQ(Cell(1, 1), u"-1");
  EXPECT_EQ(form.Edit1, u"");
  TypeIntoCell(1, 1, u"6");
  form.SelectTab(0);
  EXPECT_EQ(Cell(1, 1), u"5");
  EXPECT_EQ(form.Edit1, u"first");
  form.SelectTab(4);
  EXPECT_EQ(Cell(1, 1), u"6");
  EXPECT_EQ(form.LayN, 1);  // only OK changes the table in use
}

TEST_F(MainWindowBehaviour, DoubleClickTogglesModeAndStatus) {
  TForm1& form = Open();
  const TGridOptions lines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  EXPECT_EQ(form.StringGrid1.Options(), lines | goRangeSelect | goEditing | goThumbTracking);
  for (int round = 0; round < 2; ++round) {
    form.StringGrid1DblClick();
    EXPECT_TRUE(form.sgmode);
    EXPECT_EQ(form.LabelM, texts::kNormalInputHint);
    EXPECT_EQ(form.LabelMAlign, TStatusAlign::Right);
    EXPECT_EQ(form.StringGrid1.Options(), lines | goRangeSelect | goThumbTracking);
    EXPECT_TRUE(form.BulkInputShown);

    form.StringGrid1DblClick();
    EXPECT_FALSE(form.sgmode);
    EXPECT_EQ(form.LabelM, texts::kRangeSelectHint);
    EXPECT_EQ(form.LabelMAlign, TStatusAlign::Center);
    EXPECT_EQ(form.StringGrid1.Options(), lines | goEditing | goThumbTracking);
    EXPECT_FALSE(form.BulkInputShown);
  }
}

TEST_F(MainWindowBehaviour, BulkInputFillsTheRangeAsItIsTyped) {
  TForm1& form = Open();
  form.StringGrid1DblClick();
  form.StringGrid1.ClickCell(1, 1, false);
  form.StringGrid1.DragTo(2, 8);
  form.Edit2Change(u"1");
  form.Edit2Change(u"12");
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(Cell(1, row), u"12");
    EXPECT_EQ(Cell(2, row), u"12");
  }
  EXPECT_EQ(Cell(1, 9), u"-1");
  // Deleting the text to type another value leaves the cells as they are.
  form.Edit2Change(u"");
  EXPECT_EQ(Cell(2, 8), u"12");
  form.SelectTab(1);
  form.SelectTab(0);
  EXPECT_EQ(Cell(2, 8), u"12");
}

TEST_F(MainWindowBehaviour, GridSelectionFollowsTheMode) {
  TForm1& form = Open();
  TStringGridModel& grid = form.StringGrid1;
  // At creation a click selects one cell and Shift with the arrows stretches the selection.
  grid.ClickCell(1, 5, false);
  grid.MoveBy(1, 0, true);
  grid.MoveBy(0, 2, true);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 5, 2, 7}));
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 5);
  // The selection never reaches the fixed cells.
  grid.MoveBy(-5, -20, true);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 1, 5}));
  // Range mode, then back: normal input keeps one cell whatever Shift does.
  form.StringGrid1DblClick();
  grid.ClickCell(2, 10, false);
  grid.ClickCell(1, 12, true);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 10, 2, 12}));
  form.StringGrid1DblClick();
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 10, 2, 10}));
  grid.MoveBy(0, 3, true);
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 13, 2, 13}));
  grid.MoveTo(99, 999, false);
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 266, 2, 266}));
}

TEST_F(MainWindowBehaviour, ClearButtonsAskFirst) {
  struct Case {
    bool groups;  // Button3 or Button4
    bool yes;
  };
  for (const Case c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    view_ = RecordingView();
    TForm1& form = Open();
    TypeIntoCell(1, 2, u"4");
    TypeIntoCell(2, 2, u"5");
    form.Edit1Change(u"note");
    view_.answers = {c.yes};
    c.groups ? form.Button3Click() : form.Button4Click();
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(view_.questions[0],
              c.groups ? texts::ClearGroupsQuestion() : texts::ClearLayersQuestion());
    const bool clearedGroups = c.groups && c.yes;
    const bool clearedLayers = !c.groups && c.yes;
    EXPECT_EQ(Cell(1, 2), clearedGroups ? u"-1" : u"4");
    EXPECT_EQ(Cell(2, 2), clearedLayers ? u"-1" : u"5");
    EXPECT_EQ(form.Edit1, u"note");
  }
  EXPECT_EQ(texts::ClearLayersQuestion(),
            u"この設定画面のレイヤ設定をクリア(-1値化)します。よろしいですか？\r\n"
            u"（※画面切替／[OK]をせず[キャンセル]をした場合は保存されません）");
}

TEST_F(MainWindowBehaviour, OkConvertsLikeTheCoreAndSavesTheSettings) {
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  for (const int box : {0, 2, 3, 4})
    form.CheckBoxClick(box, true);
  // Edits on tab ② without a further tab switch: OK itself must store them.
  form.SelectTab(1);
  TypeIntoCell(1, 3, u"5");
  TypeIntoCell(2, 3, u"2");
  TypeIntoCell(2, 15, u"$C");
  TypeIntoCell(1, 4, u"6");
  TypeIntoCell(1, 10, u"7");
  form.Edit1Change(u"変換");
  view_.position = {200, 150};
  view_.statusTexts.clear();
  form.Button1Click();

  EXPECT_TRUE(view_.closed);
  EXPECT_EQ(form.JG, nullptr);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(view_.statusTexts, (std::vector<std::u16string>{std::u16string(texts::kConverting),
                                                            std::u16string(texts::kSaving)}));

  // The same conversion done by the core on a fresh store gives the same bytes.
  TLayerTable table;
  table.lgrp[3] = 5;
  table.lay[3] = 2;
  table.lay[15] = 12;
  table.lgrp[4] = 6;
  table.lgrp[10] = 7;
  const std::filesystem::path expected = folder_ / "expected.txt";
  WriteBytes(expected, kSmallDrawing);
  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(U16(expected)));
  store.S_Init();
  ASSERT_TRUE(RunConversion(store, table, {true, false, true, true, true}, U16(expected)));
  const std::string written = ReadBytes(TempFile());
  EXPECT_EQ(written.substr(0, 4), "hd\r\n");
  EXPECT_EQ(written, ReadBytes(expected));

  TSettings saved;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
  EXPECT_EQ(saved.LayN, 2);
  EXPECT_EQ(saved.Fmx, 200);
  EXPECT_EQ(saved.Fmy, 150);
  EXPECT_EQ(saved.LayTbl[2].Comment, u"変換");
  EXPECT_EQ(saved.LayTbl[2].lgrp[3], 5);
  EXPECT_EQ(saved.LayTbl[2].lay[15], 12);
  EXPECT_EQ(saved.LayTbl[1].lgrp[3], -1);
  EXPECT_TRUE(saved.switches.points && saved.switches.dimensions && saved.switches.solids &&
              saved.switches.anyColourSolids);
  EXPECT_FALSE(saved.switches.texts);
}

// Esc held while OK converts: the user gave up, so the host's file stays as it was and no
// error is shown.
TEST_F(MainWindowBehaviour, EscDuringOkKeepsTheHostsFileWithoutAnError) {
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  form.EscKey = TStopToken([] { return true; });
  form.Button1Click();
  EXPECT_TRUE(view_.closed);
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(ReadBytes(TempFile()), kSmallDrawing);
}

TEST_F(MainWindowBehaviour, LeavingWithoutOkWritesNothing) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[1].lgrp[3] = 5;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  const std::string savedSettings = ReadBytes(DatFile());
  for (const bool cancelButton : {true, false}) {
    TForm1& form = Open();
    form.CheckBoxClick(0, true);
    TypeIntoCell(1, 3, u"9");
    form.SelectTab(4);
    TypeIntoCell(2, 1, u"8");
    view_.answers = {true};
    form.Button4Click();
    view_.position = {300, 300};
    if (cancelButton) {
      form.Button2Click();
    } else {
      form.FormClose();  // the close box, or Esc
    }
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(form.JG, nullptr);
    EXPECT_EQ(ReadBytes(TempFile()), kSmallDrawing);
    EXPECT_EQ(ReadBytes(DatFile()), savedSettings);
    EXPECT_EQ(folder_.Entries().size(), 2u);
  }
}

// Only the host's own file is converted. Anything else is said in the status line from the
// start and again on OK, and stays exactly as it is: no "hd" that would make the host erase the
// selection, nothing written over another program's file, no file created where there was none.
TEST_F(MainWindowBehaviour, ConvertsOnlyAFileTheHostWrote) {
  std::string noise;
  for (int i = 0; i < 4096; ++i)
    noise.push_back(static_cast<char>((i * 7919) % 256));
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
    std::u16string_view status;
    bool readOnly = false;
  } cases[] = {
      {"no file", std::nullopt, texts::kTempMissing},
      {"noise", noise, texts::kTempNotExchange},
      {"no hq", "lg1\r\n0 0 1 1\r\n", texts::kTempNotExchange},
      {"a line longer than the host writes",
       "hq\r\nlg1\r\n0 0 1 1\r\n" + std::string(200000, '1') + "\r\n", texts::kTempNotExchange},
      {"converted already", " hd\r\nlg1\r\n0 0 1 1\r\n", texts::kTempAlreadyConverted},
      {"read-only", std::string(kSmallDrawing), texts::kTempReadOnly, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(TempFile());
    std::filesystem::remove(DatFile());
    view_.errors.clear();
    if (c.bytes) WriteBytes(TempFile(), *c.bytes);
    if (c.readOnly)
      std::filesystem::permissions(TempFile(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    TForm1& form = Open();
    EXPECT_EQ(form.LabelM, c.status);
    if (!c.readOnly) {
      EXPECT_EQ(form.JG->EntN, 0);
    }
    TypeIntoCell(1, 3, u"5");
    form.Button1Click();
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_EQ(view_.errors[0], texts::TempFileNotConverted(c.status, U16(TempFile())));
    EXPECT_EQ(std::filesystem::exists(TempFile()), c.bytes.has_value());
    if (c.bytes) {
      EXPECT_EQ(ReadBytes(TempFile()), *c.bytes);
    }
    // The tables the user edited are kept all the same.
    TSettings saved;
    ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
    EXPECT_EQ(saved.LayTbl[1].lgrp[3], 5);
    if (c.readOnly)
      std::filesystem::permissions(TempFile(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
  }
}

TEST_F(MainWindowBehaviour, OpensOnMalformedFiles) {
  WriteBytes(DatFile(), "x\r\n-7\r\n1\r\n0\r\n0\r\n0\r\n0\r\n99\r\n\x81\r\n16\r\n7");
  std::string noise;
  for (int i = 0; i < 4096; ++i)
    noise.push_back(static_cast<char>((i * 7919) % 256));
  WriteBytes(TempFile(), noise);

  TForm1& form = Open();
  EXPECT_EQ(view_.position, (TScreenPoint{0, -7}));
  EXPECT_EQ(form.TabIndex, 0);
  EXPECT_TRUE(form.CheckBoxes.points);
  EXPECT_EQ(Cell(1, 1), u"-1");
  EXPECT_EQ(Cell(1, 2), u"7");
  form.Button1Click();
  TSettings saved;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
  EXPECT_EQ(saved.LayN, 1);
}

// A file at the settings' place that is no settings file (here a page of words) may be the
// user's: the window says so, opens with the defaults, and OK keeps it as "w418.dat.bad2" beside
// an older "w418.dat.bad" instead of overwriting either; leaving without OK changes nothing.
TEST_F(MainWindowBehaviour, NoSettingsFileIsReportedAndKeptAsideOnOk) {
  const std::string words = "Notes for the drawing\r\nWalls: red\r\nDoors: blue\r\n";
  const std::filesystem::path older = folder_ / "w418.dat.bad";
  const std::filesystem::path bad = folder_ / "w418.dat.bad2";
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    WriteBytes(TempFile(), kSmallDrawing);
    WriteBytes(DatFile(), words);
    WriteBytes(older, "an older one");
    view_.errors.clear();
    TForm1& form = Open();
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_EQ(view_.errors[0], texts::SettingsFileNotRecognised(U16(DatFile()), u"w418.dat.bad2"));
    EXPECT_EQ(view_.position, (TScreenPoint{50, 50}));
    EXPECT_EQ(form.TabIndex, 0);
    EXPECT_EQ(Cell(1, 1), u"-1");
    EXPECT_EQ(Cell(2, 266), u"-1");
    TypeIntoCell(1, 3, u"5");
    if (!ok) {
      form.Button2Click();
      EXPECT_EQ(ReadBytes(DatFile()), words);
      EXPECT_FALSE(std::filesystem::exists(bad));
      continue;
    }
    form.Button1Click();
    EXPECT_EQ(view_.errors.size(), 1u);
    EXPECT_EQ(ReadBytes(bad), words);
    EXPECT_EQ(ReadBytes(older), "an older one");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "w418.dat.bak")) << "nothing of ours to keep";
    TSettings saved;
    ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
    EXPECT_EQ(saved.LayTbl[1].lgrp[3], 5);
  }
}

// If the file cannot be moved aside (every name for it taken), it is not overwritten either, and
// the user hears so.
TEST_F(MainWindowBehaviour, NoSettingsFileThatCannotBeKeptAsideIsNotOverwritten) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  WriteBytes(TempFile(), kSmallDrawing);
  WriteBytes(DatFile(), png);
  std::filesystem::create_directories(folder_ / "w418.dat.bad" / "full");  // in the way
  for (int n = 2; n <= kRefusedNamesTried; ++n)
    WriteBytes(folder_ / ("w418.dat.bad" + std::to_string(n)), "older");
  TForm1& form = Open();
  form.Button1Click();
  ASSERT_EQ(view_.errors.size(), 2u);
  EXPECT_EQ(view_.errors[1], texts::SettingsNotWritten(U16(DatFile())));
  EXPECT_EQ(ReadBytes(DatFile()), png);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "w418.dat.bad" / "full"));
  EXPECT_EQ(ReadBytes(folder_ / "w418.dat.bad99"), "older");
}

// Every save keeps the file it replaces as w418.dat.bak, so that one bad save never costs the
// tables; a backup that cannot be written stops the save, and the user hears so.
TEST_F(MainWindowBehaviour, OkKeepsThePreviousSettingsAsBackup) {
  const std::filesystem::path backup = folder_ / "w418.dat.bak";
  TSettings settings;
  settings.LayTbl[1].lgrp[3] = 7;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  const std::string previous = ReadBytes(DatFile());
  WriteBytes(TempFile(), kSmallDrawing);
  Open();
  TypeIntoCell(1, 3, u"5");
  form_->Button1Click();
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_EQ(ReadBytes(backup), previous);
  TSettings saved;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
  EXPECT_EQ(saved.LayTbl[1].lgrp[3], 5);

  const std::string second = ReadBytes(DatFile());
  std::filesystem::remove(backup);
  std::filesystem::create_directories(backup / "in the way");
  WriteBytes(TempFile(), kSmallDrawing);
  Open();
  TypeIntoCell(1, 3, u"9");
  form_->Button1Click();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], texts::SettingsNotWritten(U16(DatFile())));
  EXPECT_EQ(ReadBytes(DatFile()), second);
}

#ifndef _WIN32
// A settings file that is there but cannot be read at start (another program holds it, no
// permission) may hold all twenty of the user's tables: the window says so, in its status line
// and in a message, converts on OK with what it shows, and never writes that file, even when it
// has become readable by then. /proc/self/mem fails at its first read, for root too.
TEST_F(MainWindowBehaviour, UnreadableSettingsFileIsReportedAndNeverWritten) {
  WriteBytes(TempFile(), kSmallDrawing);
  std::filesystem::create_symlink("/proc/self/mem", DatFile());
  TForm1& form = Open();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], texts::SettingsFileUnreadable(U16(DatFile())));
  EXPECT_EQ(form.LabelM, texts::kSettingsUnreadable);
  EXPECT_EQ(Cell(1, 1), u"-1");

  // The other program lets go of the user's tables before OK.
  TSettings users;
  users.LayTbl[1].lgrp[1] = 4;
  std::filesystem::remove(DatFile());
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), users));
  const std::string usersBytes = ReadBytes(DatFile());
  TypeIntoCell(1, 3, u"5");
  form.Button1Click();
  ASSERT_EQ(view_.errors.size(), 2u);
  EXPECT_EQ(view_.errors[1], texts::SettingsLeftUnread(U16(DatFile())));
  EXPECT_EQ(ReadBytes(DatFile()), usersBytes);
  EXPECT_EQ(ReadBytes(TempFile()).substr(0, 2), "hd") << "converted all the same";
  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "w418.dat"}));
}

TEST_F(MainWindowBehaviour, OkLeavesAnUnreadableExchangeFileAlone) {
  // A file that exists but fails to read: /proc/self/mem reads fail at offset 0.
  std::error_code error;
  std::filesystem::create_symlink("/proc/self/mem", TempFile(), error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  TForm1& form = Open();
  EXPECT_EQ(form.JG->EntN, 0);
  EXPECT_EQ(form.LabelM, texts::kTempUnreadable);
  form.Button1Click();
  // The selection stays with the host: no "hd" that would erase it.
  EXPECT_TRUE(std::filesystem::is_symlink(TempFile()));
  EXPECT_EQ(std::filesystem::read_symlink(TempFile()), "/proc/self/mem");
  EXPECT_TRUE(std::filesystem::exists(DatFile()));
}

// A full disk: the host's file keeps the selection and the user is told; so are presets that
// could not be stored.
TEST_F(MainWindowBehaviour, FailedSavesAreReportedAndKeepTheOldFiles) {
  std::string drawing;
  for (int i = 0; i < 2000; ++i)
    drawing += "lc3\r\n 0 " + std::to_string(i) + " 10 " + std::to_string(i) + "\r\n";
  drawing = "hq\r\n" + drawing;
  WriteBytes(TempFile(), drawing);
  WriteBytes(DatFile(), "7\r\n8\r\n");
  TForm1& form = Open();
  TypeIntoCell(1, 3, u"5");
  {
    TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    form.Button1Click();
  }
  EXPECT_EQ(ReadBytes(TempFile()), drawing);
  EXPECT_EQ(ReadBytes(DatFile()), "7\r\n8\r\n");
  ASSERT_EQ(view_.errors.size(), 2u);
  EXPECT_EQ(view_.errors[0], texts::TempFileNotWritten(U16(TempFile())));
  EXPECT_EQ(view_.errors[1], texts::SettingsNotWritten(U16(DatFile())));
  EXPECT_EQ(ReadBytes(folder_ / "w418.dat.bak"), "7\r\n8\r\n");
  EXPECT_EQ(folder_.Entries().size(), 3u);
}
#endif

// What the selection holds, before OK: counts per row that follow the check boxes, a live total
// that follows every edit, and a view of the rows in use that keeps the user's place.
TEST_F(MainWindowBehaviour, CountsFollowTheCheckBoxes) {
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  auto counts = [&] {
    std::vector<std::pair<int, int64_t>> rows;
    for (int row = 1; row <= kColourRows; ++row) {
      if (form.RowElements(row) > 0) rows.emplace_back(row, form.RowElements(row));
    }
    return rows;
  };
  using Rows = std::vector<std::pair<int, int64_t>>;
  EXPECT_EQ(counts(), (Rows{{1, 1}, {3, 1}, {15, 1}}));  // lines, circles and arcs only
  for (int box = 0; box < 5; ++box)
    form.CheckBoxClick(box, true);
  // The point, the text and the dimension join row 3; the solids rows 4 and 10.
  EXPECT_EQ(counts(), (Rows{{1, 1}, {3, 4}, {4, 1}, {10, 1}, {15, 1}}));
  form.CheckBoxClick(4, false);  // arbitrary colour off
  EXPECT_EQ(counts(), (Rows{{1, 1}, {3, 4}, {4, 1}, {15, 1}}));
}

TEST_F(MainWindowBehaviour, LiveTotalFollowsEditsTabsAndCheckBoxes) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[2].lay[15] = 7;
  settings.LayTbl[2].lgrp[1] = 1;  // the element's own layer group: stays
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  EXPECT_EQ(form.LabelM, texts::kRangeSelectHint);  // the hint itself is unchanged
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(0, 3));
  TypeIntoCell(1, 3, u"5");
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(1, 2));
  form.CheckBoxClick(0, true);  // the point of colour 3 moves too
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(2, 2));
  form.SelectTab(1);
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(1, 3));
  form.StringGrid1DblClick();  // range mode: the hint alone
  EXPECT_EQ(form.LabelTotal, u"");
  form.StringGrid1.ClickCell(1, 1, false);
  form.StringGrid1.DragTo(2, 3);
  form.Edit2Change(u"9");
  form.StringGrid1DblClick();
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(4, 0));
  view_.answers = {true, true};
  form.Button3Click();
  form.Button4Click();
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(0, 4));
  EXPECT_EQ(texts::LiveTotal(1234567, 0), u"移動 1,234,567 件・そのまま 0 件");
}

TEST_F(MainWindowBehaviour, RowsInUseViewKeepsPlaceAndFillsOnlyShownRows) {
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  TStringGridModel& grid = form.StringGrid1;
  grid.ClickCell(2, 15, false);
  form.ToggleRowsInUse();
  ASSERT_EQ(grid.ShownRowCount(), 3);
  EXPECT_EQ(grid.ShownRow(0), 1);
  EXPECT_EQ(grid.ShownRow(1), 3);
  EXPECT_EQ(grid.ShownRow(2), 15);
  EXPECT_EQ(grid.Row(), 15);  // the current cell is on show: it stays
  grid.MoveBy(0, -1, false);
  EXPECT_EQ(grid.Row(), 3);

  // A range over the view fills the rows on show, not those between them.
  form.StringGrid1DblClick();
  grid.ClickCell(1, 1, false);
  grid.MoveBy(1, 2, true);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 3, 15}));
  form.Edit2Change(u"4");
  EXPECT_EQ(Cell(1, 1), u"4");
  EXPECT_EQ(Cell(2, 15), u"4");
  EXPECT_EQ(Cell(1, 2), u"-1");
  EXPECT_FALSE(grid.IsSelected(1, 2));

  // Back to all rows: the selection and the current cell stay where they were.
  form.ToggleRowsInUse();
  EXPECT_TRUE(grid.ShowsAllRows());
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 15}));
  EXPECT_TRUE(grid.IsSelected(1, 2));
  EXPECT_EQ(grid.Row(), 1);

  // A row that leaves the view takes the current cell to the nearest row on show; a check box
  // that brings rows in shows them at once.
  grid.ClickCell(1, 7, false);
  form.ToggleRowsInUse();
  EXPECT_EQ(grid.Row(), 15);
  form.CheckBoxClick(3, true);
  EXPECT_EQ(grid.ShownRowCount(), 4);
  EXPECT_EQ(grid.ShownIndexOf(4), 2);
}

TEST_F(MainWindowBehaviour, RowsInUseViewWithoutElementsShowsAllRows) {
  WriteBytes(TempFile(), "hq\r\n");  // the host's file of an empty selection
  TForm1& form = Open();
  form.ToggleRowsInUse();
  EXPECT_TRUE(form.RowsInUseOnly);
  EXPECT_TRUE(form.StringGrid1.ShowsAllRows());
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(0, 0));
}

// --- Editing the table as in a spreadsheet ------------------------------------------------------

// The grid's rows `top` to `bottom` of both value columns as text: tabs between the columns, one
// line per row.
std::u16string Cells(const TForm1& form, int top, int bottom) {
  std::u16string text;
  for (int row = top; row <= bottom; ++row) {
    text += form.StringGrid1.Cells(1, row) + u"\t" + form.StringGrid1.Cells(2, row) + u"\n";
  }
  return text;
}

// A committed cell shows at once what OK stores, however it was typed: the help text's hex
// letters, full-width forms from the input method, blanks around the number; an empty cell and
// anything that is no value 0 to 15 leave the element's layer as it is.
TEST_F(MainWindowBehaviour, CommittedCellShowsWhatOkStores) {
  struct Case {
    std::u16string typed;
    int32_t value;
  };
  const Case cases[] = {{u"A", 10},
                        {u"a", 10},
                        {u"F", 15},
                        {u"ｆ", 15},
                        {u"Ａ", 10},
                        {u"16", -1},
                        {u"abc", -1},
                        {u"G", -1},
                        {u"3 ", 3},
                        {u" 3", 3},
                        {u"\u30007\u3000", 7},
                        {u"３", 3},
                        {u"１５", 15},
                        {u"－１", -1},
                        {u"ー1", -1},
                        {u"", -1},
                        {u"  ", -1},
                        {u"$A", 10},
                        {u"0xA", 10},
                        {u"＄ｂ", 11},
                        {u"-1", -1},
                        {u"15", 15},
                        {u"+4", 4},
                        {u"-0", 0},
                        {u"-", -1},
                        {u"0x", -1},
                        {u"99999999999", -1},
                        {u"1 2", -1},
                        {u"２\t", 2}};
  WriteBytes(TempFile(), kSmallDrawing);
  TForm1& form = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE("typed: " + Narrow(c.typed));
    TypeIntoCell(2, 3, u"5");  // a value that each case changes or keeps visibly
    TypeIntoCell(2, 3, c.typed);
    EXPECT_EQ(Cell(2, 3), IntText(c.value));
    // The live total counts what is shown: the arc of row 3 moves unless the value is -1.
    EXPECT_EQ(form.LabelTotal, texts::LiveTotal(c.value == -1 ? 0 : 1, c.value == -1 ? 3 : 2));
    form.SelectTab(1);
    EXPECT_EQ(form.LayTbl[1].lay[3], c.value);
    form.SelectTab(0);
    EXPECT_EQ(Cell(2, 3), IntText(c.value));
  }
}

// The bulk field fills the selection with a value once the text is one, as it is typed: "72"
// shows -1 as OK stores it; emptying the field to type another value changes no cell, nor does
// a sign or a hex prefix typed first.
TEST_F(MainWindowBehaviour, BulkInputFillsWithCompleteValues) {
  struct Case {
    std::vector<std::u16string> typed;
    std::vector<std::u16string> shown;  // after each keystroke
  };
  const Case cases[] = {
      {{u"7", u"72"}, {u"7", u"-1"}},
      {{u"5", u"", u"8"}, {u"5", u"5", u"8"}},
      {{u"5", u"-", u"-1"}, {u"5", u"5", u"-1"}},
      {{u"5", u"$", u"$b", u"$"}, {u"5", u"5", u"11", u"11"}},
      {{u"Ｃ"}, {u"12"}},
      {{u"1", u"1x"}, {u"1", u"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("last typed: " + Narrow(c.typed.back()));
    TForm1& form = Open();
    form.StringGrid1DblClick();
    form.StringGrid1.ClickCell(1, 2, false);
    form.StringGrid1.DragTo(2, 3);
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      form.Edit2Change(c.typed[i]);
      const std::u16string& v = c.shown[i];
      EXPECT_EQ(Cells(form, 1, 4),
                u"-1\t-1\n" + v + u"\t" + v + u"\n" + v + u"\t" + v + u"\n-1\t-1\n")
          << "after " << Narrow(c.typed[i]);
    }
    form.SelectTab(1);
    EXPECT_EQ(form.LayTbl[1].lgrp[3], ReadCellValue(c.shown.back()));
  }
}

// Delete and Backspace set the current cell, or the selected range, to -1; select all takes the
// whole table in range mode, and only there.
TEST_F(MainWindowBehaviour, DeleteClearsTheSelectionAndSelectAllTakesTheTable) {
  TSettings settings;
  settings.LayTbl[1].lgrp.fill(7);
  settings.LayTbl[1].lay.fill(8);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  TStringGridModel& grid = form.StringGrid1;
  grid.ClickCell(2, 2, false);
  form.ClearSelectedCells();
  EXPECT_EQ(Cells(form, 1, 3), u"7\t8\n7\t-1\n7\t8\n");

  form.StringGrid1DblClick();  // range mode
  grid.ClickCell(1, 4, false);
  grid.DragTo(2, 5);
  form.ClearSelectedCells();
  EXPECT_EQ(Cells(form, 3, 6), u"7\t8\n-1\t-1\n-1\t-1\n7\t8\n");
  grid.SelectAll();
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 266}));
  form.ClearSelectedCells();
  form.SelectTab(1);
  EXPECT_EQ(form.LayTbl[1].lgrp[266], -1);
  EXPECT_EQ(form.LayTbl[1].lay[1], -1);

  form.StringGrid1DblClick();  // normal input: one cell stays selected
  grid.ClickCell(2, 9, false);
  grid.SelectAll();
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 9, 2, 9}));
}

// Copy gives the selected cells as spreadsheets take them; only the rows on show.
TEST_F(MainWindowBehaviour, CopyGivesTheSelectionAsTabSeparatedText) {
  WriteBytes(TempFile(), kSmallDrawing);  // elements in rows 1, 3 and 15
  TSettings settings;
  for (int row = 1; row <= kColourRows; ++row) {
    settings.LayTbl[1].lgrp[row] = row % 16;
    settings.LayTbl[1].lay[row] = 15 - row % 16;
  }
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  TStringGridModel& grid = form.StringGrid1;
  grid.ClickCell(2, 3, false);
  EXPECT_EQ(form.SelectedCellsText(), u"12");
  form.StringGrid1DblClick();
  grid.ClickCell(2, 4, false);
  grid.DragTo(1, 2);
  EXPECT_EQ(form.SelectedCellsText(), u"2\t13\r\n3\t12\r\n4\t11");
  grid.ClickCell(2, 1, false);
  grid.DragTo(2, 15);
  form.ToggleRowsInUse();
  EXPECT_EQ(form.SelectedCellsText(), u"14\r\n12\r\n0");
}

// Paste reads each value as a typed cell: a block fills from the selection's top left cell down
// the rows on show and is cut at the table's edges; one value fills the whole selection.
TEST_F(MainWindowBehaviour, PasteFillsFromTheCurrentCell) {
  struct Case {
    const char* what;
    TGridRect selected;
    std::u16string pasted;
    int top, bottom;          // rows compared
    std::u16string expected;  // both columns of those rows
    bool rowsInUse = false;
  };
  const Case cases[] = {
      {"block, CR LF", {1, 3, 1, 3}, u"1\t2\r\n3\t4\r\n", 2, 5, u"7\t8\n1\t2\n3\t4\n7\t8\n"},
      {"block, LF, no last line end",
       {1, 3, 1, 3},
       u"1\t2\n3\t4",
       2,
       5,
       u"7\t8\n1\t2\n3\t4\n7\t8\n"},
      {"block, lone CR", {1, 3, 1, 3}, u"1\t2\r3\t4\r", 2, 5, u"7\t8\n1\t2\n3\t4\n7\t8\n"},
      {"typed forms",
       {1, 5, 1, 5},
       u"A\t \r\n16\tabc\r\nＦ\t３\r\n",
       5,
       7,
       u"10\t-1\n-1\t-1\n15\t3\n"},
      {"cut at the right and the bottom",
       {2, 265, 2, 265},
       u"5\t6\r\n7\t8\r\n9\t10\r\n",
       264,
       266,
       u"7\t8\n7\t5\n7\t7\n"},
      {"one row", {1, 7, 1, 7}, u"1\t2\r\n", 6, 8, u"7\t8\n1\t2\n7\t8\n"},
      {"a block at a range's top left",
       {2, 12, 1, 10},
       u"1\r\n2\r\n",
       9,
       13,
       u"7\t8\n1\t8\n2\t8\n7\t8\n7\t8\n"},
      {"one value into a range", {1, 1, 2, 3}, u"Ｂ\r\n", 1, 4, u"11\t11\n11\t11\n11\t11\n7\t8\n"},
      {"an empty cell into a range", {1, 1, 2, 2}, u"\r\n", 1, 3, u"-1\t-1\n-1\t-1\n7\t8\n"},
      {"nothing", {1, 1, 2, 2}, u"", 1, 2, u"7\t8\n7\t8\n"},
      {"rows on show", {1, 1, 1, 1}, u"1\r\n2\r\n3\r\n4\r\n", 1, 3, u"1\t8\n7\t8\n2\t8\n", true},
  };
  WriteBytes(TempFile(), kSmallDrawing);  // elements in rows 1, 3 and 15
  TSettings settings;
  settings.LayTbl[1].lgrp.fill(7);
  settings.LayTbl[1].lay.fill(8);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Open();
    form.StringGrid1DblClick();  // range mode
    if (c.rowsInUse) form.ToggleRowsInUse();
    form.StringGrid1.ClickCell(c.selected.Left, c.selected.Top, false);
    form.StringGrid1.DragTo(c.selected.Right, c.selected.Bottom);
    form.PasteText(c.pasted);
    EXPECT_EQ(Cells(form, c.top, c.bottom), c.expected);
    if (c.rowsInUse) {
      EXPECT_EQ(Cell(1, 15), u"3");
    }
  }
}

// Enter where a value is typed ends that value: the cell editor and the grid move down, the bulk
// field and the comment give the grid the focus back. Only elsewhere is OK the default, and none
// of them converts or saves on its own.
TEST_F(MainWindowBehaviour, EnterEndsAValueAndNeverConverts) {
  const struct {
    const char* what;
    TEnterPlace place;
    bool rangeMode;
    TEnterOutcome outcome;
    int row;  // the current cell's row after, from row 3
  } cases[] = {
      {"cell editor", TEnterPlace::CellEditor, false, TEnterOutcome::FocusGrid, 4},
      {"grid", TEnterPlace::Grid, false, TEnterOutcome::FocusGrid, 4},
      {"grid in range mode", TEnterPlace::Grid, true, TEnterOutcome::FocusGrid, 4},
      {"bulk field", TEnterPlace::BulkInput, true, TEnterOutcome::FocusGrid, 3},
      {"comment", TEnterPlace::Comment, false, TEnterOutcome::FocusGrid, 3},
      {"a button", TEnterPlace::Elsewhere, false, TEnterOutcome::PressOk, 3},
  };
  WriteBytes(TempFile(), kSmallDrawing);
  const std::string drawing = ReadBytes(TempFile());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Open();
    if (c.rangeMode) form.StringGrid1DblClick();
    form.StringGrid1.ClickCell(1, 3, false);
    if (c.place == TEnterPlace::BulkInput) form.Edit2Change(u"5");
    EXPECT_EQ(form.EnterPressed(c.place), c.outcome);
    EXPECT_EQ(form.StringGrid1.Row(), c.row);
    EXPECT_EQ(form.StringGrid1.Col(), 1);
    EXPECT_FALSE(form.OKflag);
    EXPECT_FALSE(view_.closed);
    EXPECT_FALSE(std::filesystem::exists(DatFile()));
    EXPECT_EQ(ReadBytes(TempFile()), drawing);
  }
}

// The bulk field fills the selection only when its text was edited: a notification without an
// edit (Wine's for Ctrl+A, a focus or selection change) changes no cell.
TEST_F(MainWindowBehaviour, BulkFieldFillsOnlyOnAnEdit) {
  TForm1& form = Open();
  form.StringGrid1DblClick();
  form.StringGrid1.ClickCell(1, 3, false);
  form.Edit2Change(u"B", true);
  EXPECT_EQ(Cell(1, 3), u"11");
  form.StringGrid1.ClickCell(1, 6, false);
  form.Edit2Change(u"B", false);
  EXPECT_EQ(Cell(1, 6), u"-1");
  EXPECT_EQ(form.Edit2, u"B");
  form.Undo();  // the edit of row 3 is the last step
  EXPECT_EQ(Cell(1, 3), u"-1");
  form.Edit2Change(u"4", true);
  EXPECT_EQ(Cell(1, 3), u"4");  // the undo selected row 3 again
}

// A block whose first column names rows pastes each value into its named row, wherever the
// current cell is; a first column of numbers stays values.
TEST_F(MainWindowBehaviour, PasteByRowNamesFillsTheNamedRows) {
  const std::u16string row2 = ColourRowLabel(2), row11 = ColourRowLabel(11);
  struct Case {
    const char* what;
    std::u16string pasted;
    int col;                                               // the current cell, in row 100
    std::vector<std::pair<int, std::u16string>> expected;  // row: both columns
  };
  const Case cases[] = {
      {"names and two values",
       row2 + u"\t3\t4\r\n" + row11 + u"\t5\t6\r\n",
       2,
       {{2, u"3\t4\n"}, {11, u"5\t6\n"}, {100, u"7\t8\n"}, {3, u"7\t8\n"}}},
      {"with the file's title line, a blank line and the comment line",
       u"線色\tレイヤグループ\tレイヤ\r\n\r\n" + row11 + u"\t1\t2\r\nコメント\tx\r\n",
       1,
       {{11, u"1\t2\n"}, {100, u"7\t8\n"}}},
      {"titles tell the columns", u"線色\tレイヤ\r\n" + row2 + u"\t9\r\n", 1, {{2, u"7\t9\n"}}},
      {"one value goes to the current column",
       row2 + u"\t9\r\n" + row11 + u"\t0\r\n",
       2,
       {{2, u"7\t9\n"}, {11, u"7\t0\n"}}},
      {"names as people type them",
       u"線色　２\tＢ\t1\r\nＳＸＦ線色　１\t2\t3\r\n",
       1,
       {{2, u"11\t1\n"}, {11, u"2\t3\n"}}},
      {"a name twice: its last line",
       row2 + u"\t1\t1\r\n" + row2 + u"\t2\t2\r\n",
       1,
       {{2, u"2\t2\n"}}},
      {"numbers are values",
       u"2\t3\r\n11\t5\r\n",
       1,
       {{100, u"2\t3\n"}, {101, u"11\t5\n"}, {2, u"7\t8\n"}}},
      {"a name below values makes no names block",
       u"1\t2\r\n" + row2 + u"\t3\r\n",
       1,
       {{100, u"1\t2\n"}, {101, u"-1\t3\n"}, {2, u"7\t8\n"}}},
  };
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[1].lgrp.fill(7);
  settings.LayTbl[1].lay.fill(8);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Open();
    form.StringGrid1.ClickCell(c.col, 100, false);
    form.PasteText(c.pasted);
    for (const auto& [row, cells] : c.expected)
      EXPECT_EQ(Cells(form, row, row), cells) << "row " << row;
    form.Undo();  // one step
    EXPECT_EQ(Cells(form, 2, 2) + Cells(form, 11, 11) + Cells(form, 100, 101),
              u"7\t8\n7\t8\n7\t8\n7\t8\n");
  }
}

// What is no value 0 to 15 still becomes -1, and the status line says how many cells took -1
// so, until the next edit.
TEST_F(MainWindowBehaviour, CellsThatTookMinusOneAreCounted) {
  const std::u16string row2 = ColourRowLabel(2);
  const struct {
    const char* what;
    std::function<void(TForm1&)> act;
    int mistakes;
    bool rangeMode = false;
  } cases[] = {
      {"a block", [](TForm1& f) { f.PasteText(u"16\tg\r\n1\t-1\r\n\t \r\n"); }, 2},
      {"a names block", [&](TForm1& f) { f.PasteText(row2 + u"\tx\t99\r\n"); }, 2},
      {"one value into a range",
       [](TForm1& f) {
         f.StringGrid1.DragTo(2, 4);
         f.PasteText(u"-2");
       },
       6},
      {"a typed cell", [](TForm1& f) { f.CellEdited(1, 2, u"１６"); }, 1},
      {"a bulk value",
       [](TForm1& f) {
         f.StringGrid1.DragTo(1, 3);
         f.Edit2Change(u"17");
       },
       2, true},
      {"values alone", [](TForm1& f) { f.PasteText(u"1\t-1\r\nA\t \r\n"); }, 0},
  };
  WriteBytes(TempFile(), kSmallDrawing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Open();
    if (c.rangeMode) form.StringGrid1DblClick();
    form.StringGrid1.ClickCell(1, 2, false);
    const std::u16string hint = form.LabelM;
    c.act(form);
    EXPECT_EQ(form.LabelM, c.mistakes > 0 ? texts::CellsTookLeaveAsIs(c.mistakes) : hint);
    form.CellEdited(1, 5, u"3");
    EXPECT_EQ(form.LabelM, hint);
  }
}

// Ctrl+D copies the selection's top row into its other rows; cut copies and clears. Each is one
// step.
TEST_F(MainWindowBehaviour, FillDownAndCutAreOneStepEach) {
  TForm1& form = Open();
  form.StringGrid1DblClick();
  form.CellEdited(1, 2, u"3");
  form.CellEdited(2, 2, u"4");
  form.CellEdited(2, 4, u"9");
  form.StringGrid1.ClickCell(1, 2, false);
  form.StringGrid1.DragTo(2, 5);
  form.FillDown();
  EXPECT_EQ(Cells(form, 1, 6), u"-1\t-1\n3\t4\n3\t4\n3\t4\n3\t4\n-1\t-1\n");
  form.Undo();
  EXPECT_EQ(Cells(form, 2, 5), u"3\t4\n-1\t-1\n-1\t9\n-1\t-1\n");
  form.StringGrid1.ClickCell(2, 2, false);
  form.StringGrid1.DragTo(2, 4);
  EXPECT_EQ(form.CutSelectedCells(), u"4\r\n-1\r\n9");
  EXPECT_EQ(Cells(form, 2, 4), u"3\t-1\n-1\t-1\n-1\t-1\n");
  form.Undo();
  EXPECT_EQ(Cells(form, 2, 4), u"3\t4\n-1\t-1\n-1\t9\n");
}

// Undo takes back one user action at a time, on the tab where it was made, and selects its
// cells; redo makes it again until a new change is made. OK stores what is shown then.
TEST_F(MainWindowBehaviour, UndoAndRedoStepThroughActionsAcrossTabs) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayTbl[5].lay.fill(3);
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  TStringGridModel& grid = form.StringGrid1;
  form.Undo();  // nothing to undo yet
  EXPECT_EQ(Cell(1, 3), u"-1");

  TypeIntoCell(1, 3, u"5");  // tab ①
  TypeIntoCell(1, 3, u"5");  // the same value again: no step
  form.SelectTab(2);         // tab ③: a bulk value typed in two keystrokes is one step
  form.StringGrid1DblClick();
  grid.ClickCell(1, 1, false);
  grid.DragTo(2, 2);
  form.Edit2Change(u"1");
  form.Edit2Change(u"15");
  form.SelectTab(4);  // tab ⑤: the layers cleared, then a paste, then a delete
  view_.answers = {true};
  form.Button4Click();
  grid.ClickCell(1, 10, false);
  form.PasteText(u"9\t8\r\n6\t4\r\n");
  grid.ClickCell(2, 11, false);
  form.ClearSelectedCells();
  EXPECT_EQ(Cells(form, 10, 11), u"9\t8\n6\t-1\n");

  form.SelectTab(0);  // undo shows the tab where the change was
  form.Undo();
  EXPECT_EQ(form.TabIndex, 4);
  EXPECT_EQ(Cells(form, 10, 11), u"9\t8\n6\t4\n");
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 11, 2, 11}));
  form.Undo();
  EXPECT_EQ(Cells(form, 10, 11), u"-1\t-1\n-1\t-1\n");
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 10, 2, 11}));  // range mode: the pasted block
  form.Undo();
  EXPECT_EQ(Cell(2, 200), u"3");
  form.Undo();
  EXPECT_EQ(form.TabIndex, 2);
  EXPECT_EQ(Cells(form, 1, 2), u"-1\t-1\n-1\t-1\n");
  EXPECT_EQ(form.LayTbl[5].lay[200], 3);  // the table left was stored as undone
  form.Undo();
  EXPECT_EQ(form.TabIndex, 0);
  EXPECT_EQ(Cell(1, 3), u"-1");
  form.Undo();  // nothing left
  EXPECT_EQ(form.TabIndex, 0);

  form.Redo();
  EXPECT_EQ(Cell(1, 3), u"5");
  form.Redo();
  EXPECT_EQ(form.TabIndex, 2);
  EXPECT_EQ(Cells(form, 1, 2), u"15\t15\n15\t15\n");
  // A new change ends what could be redone.
  grid.ClickCell(1, 5, false);
  form.ClearSelectedCells();  // already -1: no change, redo stays
  form.Redo();
  EXPECT_EQ(form.TabIndex, 4);
  EXPECT_EQ(Cell(2, 200), u"-1");
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 1, 2, 266}));
  form.PasteText(u"2");  // into the column redo selected
  form.Redo();
  EXPECT_EQ(Cells(form, 10, 11), u"-1\t2\n-1\t2\n");

  form.Button1Click();
  TSettings saved;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), saved), TSettingsFileRead::Loaded);
  EXPECT_EQ(saved.LayTbl[1].lgrp[3], 5);
  EXPECT_EQ(saved.LayTbl[3].lgrp[2], 15);
  EXPECT_EQ(saved.LayTbl[5].lay[200], 2);
  EXPECT_EQ(saved.LayTbl[5].lgrp[10], -1);
  EXPECT_EQ(saved.LayN, 5);
}

// A bulk value typed into a selection other than the last one's is a step of its own, even when
// the cells overlap or the selection is the same on another tab: undo takes back only the second.
TEST_F(MainWindowBehaviour, BulkValuesIntoAnotherSelectionAreAnotherStep) {
  const std::u16string untouched = u"-1\t-1\n-1\t-1\n-1\t-1\n";
  const std::u16string firstValue = u"15\t15\n15\t15\n-1\t-1\n";
  const struct {
    const char* second;
    int tab;
    TGridRect area;
    const std::u16string& shownAfterUndo;  // rows 1 to 3 of that tab
  } cases[] = {
      {"other rows", 0, {1, 3, 2, 3}, firstValue},
      {"overlapping rows", 0, {1, 2, 2, 3}, firstValue},
      {"one cell inside", 0, {2, 1, 2, 1}, firstValue},
      {"the same cells on the next tab", 1, {1, 1, 2, 2}, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    TForm1& form = Open();
    TStringGridModel& grid = form.StringGrid1;
    form.StringGrid1DblClick();
    grid.ClickCell(1, 1, false);
    grid.DragTo(2, 2);
    form.Edit2Change(u"1");
    form.Edit2Change(u"15");
    form.SelectTab(c.tab);
    grid.ClickCell(c.area.Left, c.area.Top, false);
    grid.DragTo(c.area.Right, c.area.Bottom);
    form.Edit2Change(u"2");
    form.Undo();
    EXPECT_EQ(form.TabIndex, c.tab);
    EXPECT_EQ(Cells(form, 1, 3), c.shownAfterUndo);
    form.SelectTab(0);
    EXPECT_EQ(Cells(form, 1, 3), firstValue);
    form.Undo();
    EXPECT_EQ(Cells(form, 1, 3), untouched);
  }
}

// A long session: every step is kept up to the history's size and undone and redone in order;
// past that size the oldest go first.
TEST_F(MainWindowBehaviour, UndoAndRedoKeepEveryStepOfALongSession) {
  TForm1& form = Open();
  const int edits = static_cast<int>(TTableEditHistory::kMaxSteps) + 20;
  std::vector<std::u16string> shown{Cells(form, 1, 7)};  // after each number of edits
  for (int k = 1; k <= edits; ++k) {
    TypeIntoCell(1 + k % 2, 1 + k % 7, IntText(k % 16));  // each a change
    shown.push_back(Cells(form, 1, 7));
  }
  for (int k = edits - 1; k >= 20; --k) {
    form.Undo();
    ASSERT_EQ(Cells(form, 1, 7), shown[k]) << "undone down to " << k << " edits";
  }
  form.Undo();  // the oldest steps are gone
  EXPECT_EQ(Cells(form, 1, 7), shown[20]);
  for (int k = 21; k <= edits; ++k) {
    form.Redo();
    ASSERT_EQ(Cells(form, 1, 7), shown[k]) << "redone up to " << k << " edits";
  }
  form.Redo();  // nothing left to redo
  EXPECT_EQ(Cells(form, 1, 7), shown[edits]);
}

// --- Tables as a whole ------------------------------------------------------------------------

TEST_F(MainWindowBehaviour, TabTipsShowCommentsAndCtrlKeysGoRoundTheTabs) {
  TSettings settings;
  settings.LayTbl[3].Comment = u"外構";
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  EXPECT_EQ(form.TabToolTip(2), texts::TableToolTip(3, u"外構"));
  EXPECT_EQ(form.TabToolTip(2), u"設定表 ③：外構");
  EXPECT_EQ(form.TabToolTip(1), u"設定表 ②（コメントなし）");
  form.Edit1Change(u"typed & kept");  // the table shown: its comment as typed
  EXPECT_EQ(form.TabToolTip(0), u"設定表 ①：typed & kept");
  EXPECT_EQ(form.CopyMenuItem(0), u"①  typed && kept");
  EXPECT_EQ(form.TabToolTip(20), u"");

  TypeIntoCell(1, 1, u"4");
  const struct { int step, tab; } steps[] = {{-1, 19}, {1, 0}, {1, 1}, {-1, 0}};
  for (const auto& s : steps) {
    form.SelectNextTab(s.step);
    EXPECT_EQ(form.TabIndex, s.tab);
  }
  EXPECT_EQ(form.LayTbl[1].lgrp[1], 4);  // stored when left, as by a click
  EXPECT_EQ(Cell(1, 1), u"4");
}

// The table shown goes to another tab, values and comment, asking first when that table holds
// anything; the copy is one step of undo, and the tab of the copy is the one shown.
TEST_F(MainWindowBehaviour, CopyTableAsksBeforeOverwritingAndUndoesAsOneStep) {
  TSettings settings;
  settings.LayTbl[5].lay[7] = 2;         // values: asked
  settings.LayTbl[6].Comment = u"memo";  // a comment alone: asked too
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  const struct {
    int target;
    std::deque<bool> answers;
    bool asked, copied;
  } cases[] = {{1, {}, false, true},
               {4, {false}, true, false},
               {4, {true}, true, true},
               {5, {true}, true, true},
               {0, {}, false, false}};  // onto itself
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    TForm1& form = Open();
    TypeIntoCell(1, 3, u"9");
    TypeIntoCell(2, 266, u"B");
    form.Edit1Change(u"source");
    const TLayerTable before = form.LayTbl[c.target + 1];
    view_.questions.clear();
    view_.answers = c.answers;

    form.CopyTableTo(c.target);
    ASSERT_EQ(view_.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(view_.questions[0], texts::OverwriteTableQuestion(1, c.target + 1));
    }
    if (!c.copied) {
      EXPECT_EQ(form.TabIndex, 0);
      EXPECT_EQ(Cell(1, 3), u"9");
      continue;
    }
    EXPECT_EQ(form.TabIndex, c.target);
    EXPECT_EQ(form.LayTbl[1].lgrp[3], 9);  // the source was stored as shown
    EXPECT_EQ(Cell(1, 3), u"9");
    EXPECT_EQ(Cell(2, 266), u"11");
    EXPECT_EQ(Cell(2, 7), u"-1");
    EXPECT_EQ(form.Edit1, u"source");

    form.SelectTab(0);
    form.Undo();  // the copy, whole, on its own tab
    EXPECT_EQ(form.TabIndex, c.target);
    EXPECT_EQ(Cell(1, 3), u"-1");
    EXPECT_EQ(Cell(2, 7), IntText(NormalizeLayerValue(before.lay[7])));
    EXPECT_EQ(form.Edit1, before.Comment);
    form.Redo();
    EXPECT_EQ(Cell(2, 266), u"11");
    EXPECT_EQ(form.Edit1, u"source");
    form.Undo();
    form.Undo();  // the typed cells of tab ① are the steps before
    EXPECT_EQ(form.TabIndex, 0);
    EXPECT_EQ(Cell(2, 266), u"-1");
  }
}

TEST_F(MainWindowBehaviour, ExportAndImportGoThroughTheFileDialogs) {
  WriteBytes(TempFile(), kSmallDrawing);
  TSettings settings;
  settings.LayN = 3;
  settings.LayTbl[3].Comment = u"before";
  settings.LayTbl[3].lgrp[1] = 2;
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  TypeIntoCell(2, 1, u"6");  // shown, not yet stored: exported all the same

  form.ExportTable();  // cancelled
  EXPECT_EQ(view_.suggestedNames, std::vector<std::u16string>{u"設定表03.csv"});
  const std::filesystem::path exported = folder_ / "out.csv";
  view_.fileAnswer = U16(exported);
  form.ExportTable();
  TLayerTable shown = settings.LayTbl[3];
  shown.lay[1] = 6;
  EXPECT_EQ(ReadBytes(exported), TableCsvBytes(shown));
  // A folder of that name cannot be written: said, and nothing else happens.
  std::filesystem::create_directory(folder_ / "taken.csv");
  view_.fileAnswer = U16(folder_ / "taken.csv");
  form.ExportTable();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], texts::TableNotExported(U16(folder_ / "taken.csv")));

  // A file refused at its line changes nothing and leaves nothing to undo.
  const std::filesystem::path refused = folder_ / "refused.csv";
  WriteBytes(refused, "\xEF\xBB\xBF線色,a,b\r\n線色 1,7,7\r\n線色 0,1,1\r\n");
  view_.fileAnswer = U16(refused);
  form.ImportTable();
  ASSERT_EQ(view_.errors.size(), 2u);
  EXPECT_EQ(view_.errors[1],
            texts::TableNotImported(U16(refused), 3, texts::TableFileUnknownRow(u"線色 0")));
  EXPECT_EQ(Cell(1, 1), u"2");
  // So is a spreadsheet's workbook.
  const std::filesystem::path workbook = folder_ / "table.xlsx";
  WriteBytes(workbook, std::string("PK\x03\x04\x14\0\x06\0", 8));
  view_.fileAnswer = U16(workbook);
  form.ImportTable();
  ASSERT_EQ(view_.errors.size(), 3u);
  EXPECT_EQ(view_.errors[2],
            texts::TableNotImported(U16(workbook), 0, texts::kTableFileIsWorkbook));
  EXPECT_EQ(Cell(1, 1), u"2");

  const std::filesystem::path saved = folder_ / "saved.csv";
  WriteBytes(saved,
             platform::EncodeText(u"線色,レイヤグループ,レイヤ\r\n3,5,1\r\nコメント,after\r\n",
                                  platform::TextEncoding::Ansi));
  view_.fileAnswer = U16(saved);
  form.ImportTable();
  EXPECT_EQ(form.LabelM, texts::TableImported(3, U16(saved)));
  EXPECT_EQ(view_.openAsked, 3);
  EXPECT_EQ(form.TabIndex, 2);
  EXPECT_EQ(Cells(form, 1, 3), u"-1\t-1\n-1\t-1\n5\t1\n");
  EXPECT_EQ(form.Edit1, u"after");
  EXPECT_EQ(form.LabelTotal, texts::LiveTotal(1, 2));  // row 3's element moves

  form.ImportTable();  // cancelled: nothing
  form.SelectTab(0);
  form.Undo();
  EXPECT_EQ(form.TabIndex, 2);
  EXPECT_EQ(Cells(form, 1, 3), u"2\t6\n-1\t-1\n-1\t-1\n");
  EXPECT_EQ(form.Edit1, u"before");
  form.Redo();
  form.Button1Click();
  TSettings stored;
  ASSERT_EQ(LoadSettingsFile(U16(DatFile()), stored), TSettingsFileRead::Loaded);
  EXPECT_EQ(stored.LayTbl[3].Comment, u"after");
  EXPECT_EQ(stored.LayTbl[3].lgrp[3], 5);
  EXPECT_EQ(stored.LayTbl[3].lgrp[1], -1);
}

// The drop-down beside the tabs names each table by number and comment, and is told whenever
// the table shown or a comment changes, however that came about.
TEST_F(MainWindowBehaviour, TableListFollowsTabsAndComments) {
  TSettings settings;
  settings.LayTbl[4].Comment = u"外構 & 植栽";
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  TForm1& form = Open();
  EXPECT_EQ(form.TableListItem(0), u"①");
  EXPECT_EQ(form.TableListItem(3), u"④  外構 & 植栽");
  EXPECT_EQ(form.TableListItem(20), u"");
  const std::function<void()> actions[] = {
      [&] { form.Edit1Change(u"1F 平面"); },
      [&] { form.SelectTab(3); },
      [&] { form.SelectNextTab(1); },
      [&] {
        view_.answers = {true};
        form.CopyTableTo(0);
      },
      [&] { form.Undo(); },
  };
  for (const auto& action : actions) {
    const int before = view_.tableListChanges;
    action();
    EXPECT_GT(view_.tableListChanges, before);
  }
  EXPECT_EQ(form.TableListItem(0), u"①  1F 平面");  // the copy undone, the typed comment back
  EXPECT_EQ(form.TabIndex, 0);
}

// All twenty tables in one file: the shown one as shown, one question for every table that holds
// anything and would change, one undo step for all.
TEST_F(MainWindowBehaviour, AllTablesGoThroughOneFileAndOneUndoStep) {
  TSettings settings;
  settings.LayTbl[2].lgrp[5] = 4;        // will change: asked
  settings.LayTbl[9].Comment = u"memo";  // will change: asked
  settings.LayTbl[12].lay[1] = 3;        // the file holds the same: not asked
  ASSERT_TRUE(SaveSettingsFile(U16(DatFile()), settings));
  Open().ExportAllTables();  // cancelled
  EXPECT_EQ(view_.suggestedNames, std::vector<std::u16string>{u"設定表すべて.csv"});
  TAllTables incoming = settings.LayTbl;
  incoming[1].lgrp[3] = 9;
  incoming[1].Comment = u"from the file";
  incoming[2].lgrp[5] = 1;
  incoming[9].Comment = u"";
  incoming[9].lay[266] = 15;
  incoming[20].lgrp[10] = 0;
  const std::filesystem::path file = folder_ / "all.csv";
  WriteBytes(file, AllTablesCsvBytes(incoming));

  const struct {
    const char* what;
    bool shownTyped;  // a value typed into the table shown first
    std::deque<bool> answers;
    std::u16string asked;  // the tables named in the question
    bool read;
  } cases[] = {
      {"the shown table empty: tables ② and ⑨ named", false, {false}, u"②⑨", false},
      {"agreed", false, {true}, u"②⑨", true},
      {"a value typed into the shown table", true, {true}, u"①②⑨", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    view_.questions.clear();
    view_.answers = c.answers;
    if (c.shownTyped) TypeIntoCell(2, 2, u"5");
    const TAllTables before = [&] {
      TAllTables tables = form_->LayTbl;
      tables[1].lay[2] = c.shownTyped ? 5 : -1;
      return tables;
    }();
    view_.fileAnswer = U16(file);
    form_->ImportAllTables();
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(Narrow(view_.questions[0]), Narrow(texts::OverwriteAllTablesQuestion(c.asked)));
    if (!c.read) {
      EXPECT_EQ(form_->LayTbl[2].lgrp[5], 4);
      EXPECT_EQ(Cell(1, 3), u"-1");
      continue;
    }
    EXPECT_EQ(Cell(1, 3), u"9");  // into the grid of the table shown
    EXPECT_EQ(Cell(2, 2), u"-1");
    EXPECT_EQ(form_->Edit1, u"from the file");
    EXPECT_EQ(form_->TableListItem(0), u"①  from the file");
    form_->SelectTab(19);
    EXPECT_EQ(Cell(1, 10), u"0");

    form_->Undo();  // every table at once, back on the tab where it was read
    EXPECT_EQ(form_->TabIndex, 0);
    EXPECT_EQ(Cell(1, 3), u"-1");
    EXPECT_EQ(Cell(2, 2), c.shownTyped ? u"5" : u"-1");
    EXPECT_EQ(form_->Edit1, u"");
    form_->SelectTab(19);  // the tables not shown are stored again as they were
    form_->SelectTab(0);
    for (int n = 2; n <= kTableCount; ++n) {
      EXPECT_EQ(form_->LayTbl[n].lgrp, before[n].lgrp) << n;
      EXPECT_EQ(form_->LayTbl[n].lay, before[n].lay) << n;
      EXPECT_EQ(form_->LayTbl[n].Comment, before[n].Comment) << n;
    }
    form_->Redo();
    EXPECT_EQ(form_->LayTbl[9].lay[266], 15);
    EXPECT_EQ(form_->LayTbl[9].Comment, u"");
    EXPECT_EQ(form_->LayTbl[2].lgrp[5], 1);

    // What is exported is every table, the shown one as it shows.
    TypeIntoCell(1, 4, u"2");
    view_.fileAnswer = U16(folder_ / "out.csv");
    form_->ExportAllTables();
    TAllTables expected = incoming;
    expected[1].lgrp[4] = 2;
    EXPECT_EQ(ReadBytes(folder_ / "out.csv"), AllTablesCsvBytes(expected));
  }

  // Only empty tables change: nothing to ask.
  Open();
  view_.questions.clear();
  TAllTables quiet = settings.LayTbl;
  quiet[1].lgrp[1] = 6;
  quiet[20].Comment = u"new";
  WriteBytes(file, AllTablesCsvBytes(quiet));
  view_.fileAnswer = U16(file);
  form_->ImportAllTables();
  EXPECT_TRUE(view_.questions.empty());
  EXPECT_EQ(Cell(1, 1), u"6");
  EXPECT_EQ(form_->LayTbl[20].Comment, u"new");

  // A file refused at its line changes nothing, and a one-table file is no file of all tables.
  Open();
  const std::filesystem::path oneTable = folder_ / "one.csv";
  WriteBytes(oneTable, TableCsvBytes(incoming[1]));
  view_.errors.clear();
  view_.fileAnswer = U16(oneTable);
  form_->ImportAllTables();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(Narrow(view_.errors[0]), Narrow(texts::AllTablesNotImported(
                                         U16(oneTable), 2, texts::kAllTablesFileColumnCount)));
  EXPECT_EQ(Cell(1, 3), u"-1");
  EXPECT_EQ(form_->LayTbl[2].lgrp[5], 4);
  form_->Undo();  // nothing to undo
  EXPECT_EQ(form_->LayTbl[2].lgrp[5], 4);
}

// Elements the write-back drops are told in the status line and asked about once at OK: No
// returns to the table and leaves the host's file as it was; Yes converts.
TEST_F(MainWindowBehaviour, OkAsksOnceAboutElementsNotWrittenBack) {
  const std::u16string question =
      u"書き戻せない要素が 7 件あります。変換すると Jw_cad から消えます。変換しますか？";
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    WriteBytes(TempFile(), kUnwritableDrawing);
    TForm1& form = Open();
    TypeIntoCell(1, 3, u"5");  // the line and the circle of row 3 move, row 4's line stays
    EXPECT_EQ(form.LabelTotal, texts::LiveTotal(2, 1) + u"・7 件は書き戻せません");
    view_.questions.clear();
    view_.answers = {yes};
    view_.closed = false;
    form.Button1Click();
    EXPECT_EQ(view_.questions, std::vector<std::u16string>{question});
    EXPECT_EQ(view_.closed, yes);
    if (yes) {
      const std::string written = ReadBytes(TempFile());
      EXPECT_EQ(written.substr(0, 4), "hd\r\n");
      EXPECT_NE(written.find(platform::EncodeText(
                    u"\r\nh#w418: 書き戻せない要素 7 件は Jw_cad から消えます\r\n",
                    platform::TextEncoding::Ansi)),
                std::string::npos);
      continue;
    }
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(ReadBytes(TempFile()), kUnwritableDrawing);
    EXPECT_EQ(Cell(1, 3), u"5");  // the table as it was
    form.Button2Click();
    EXPECT_EQ(ReadBytes(TempFile()), kUnwritableDrawing);
  }
}

// Elements sent to a protected layer group stay where they are: the status line counts them and
// hidden targets, and OK asks once before it converts the rest.
TEST_F(MainWindowBehaviour, OkAsksOnceAboutElementsKeptOffProtectedLayers) {
  using namespace layer_state_drawing;
  TStates states;
  states.groups[5] = 21;          // protected: row 1's two lines stay
  states.layers[0 * 16 + 7] = 0;  // hidden: row 3's line on 0-0 moves out of sight
  const std::string drawing = Drawing(TListAt::AfterElements, TListOf::EveryGroup, states);
  const std::u16string question =
      u"移動先がプロテクトされている要素が 2 件あります。これらは移動せずに残します。"
      u"残りを変換しますか？";
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    WriteBytes(TempFile(), drawing);
    TForm1& form = Open();
    TypeIntoCell(1, 1, u"5");
    TypeIntoCell(2, 1, u"6");
    TypeIntoCell(2, 3, u"7");
    EXPECT_EQ(form.LabelTotal, texts::LiveTotal(2, 3) + u"・プロテクト 2 件・非表示 1 件");
    view_.questions.clear();
    view_.answers = {yes};
    view_.closed = false;
    form.Button1Click();
    EXPECT_EQ(view_.questions, std::vector<std::u16string>{question});
    EXPECT_EQ(view_.closed, yes);
    if (yes) {
      EXPECT_TRUE(ReadBytes(TempFile())
                      .starts_with(platform::EncodeText(
                          u"hd\r\nh#w418: プロテクトのため 2 件は移動していません\r\n",
                          platform::TextEncoding::Ansi)));
      continue;
    }
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(ReadBytes(TempFile()), drawing);
    form.Button2Click();
  }

  // A hidden target alone is told, not asked; a file without states asks nothing either.
  for (const TStates& only : {TStates{{}, {{0 * 16 + 7, 0}}}, TStates{}}) {
    WriteBytes(TempFile(), Drawing(only.layers.empty() ? TListAt::None : TListAt::BeforeElements,
                                   TListOf::EveryGroup, only));
    TForm1& form = Open();
    TypeIntoCell(2, 3, u"7");
    view_.questions.clear();
    view_.closed = false;
    form.Button1Click();
    EXPECT_TRUE(view_.questions.empty());
    EXPECT_TRUE(view_.closed);
  }
}

// Digits grouped as the other counts of the status line, one note after another.
TEST(WindowTexts, WarningsFollowTheLiveTotal) {
  const TConversionWarning many{TWarningKind::NotWrittenBack, 12345};
  EXPECT_EQ(texts::WithWarnings(u"total", {}), u"total");
  EXPECT_EQ(texts::WithWarnings(u"total", std::vector{many}), u"total・12,345 件は書き戻せません");
  EXPECT_EQ(
      texts::WarningsQuestion(std::vector{many}),
      u"書き戻せない要素が 12,345 件あります。変換すると Jw_cad から消えます。変換しますか？");
}

TEST(ScreenPlacement, KeepsAReachablePositionAndRescuesALostOne) {
  const TScreenRect primary{0, 0, 1920, 1040};
  const TScreenRect right{1920, 0, 3200, 1024};
  const TScreenRect both[] = {primary, right};
  const TScreenSize size{539, 400};
  struct Case {
    TScreenPoint stored;
    TScreenPoint placed;
  };
  const Case cases[] = {
      {{50, 50}, {50, 50}},        // as stored
      {{-300, 10}, {-300, 10}},    // partly off the left edge, title bar reachable
      {{2000, 100}, {2000, 100}},  // on the second monitor
      {{3500, 100}, {2661, 100}},  // off the right: into the second monitor
      {{-5000, -5000}, {0, 0}},    // far up and left: into the primary
      {{100, 1030}, {100, 640}},   // only a sliver of the title bar shows
      {{100, -15}, {100, 0}},      // the title bar's top above the screen
  };
  for (const Case& c : cases) {
    const TScreenPoint p = PlaceOnScreen(c.stored, size, both);
    EXPECT_EQ(p, c.placed) << c.stored.X << "," << c.stored.Y;
  }
  // No monitor known: the stored position stands.
  EXPECT_EQ(PlaceOnScreen({-9999, 5}, size, {}), (TScreenPoint{-9999, 5}));
}

}  // namespace

// --- Reading a big file in the background -------------------------------------------------------

class ReadingInTheBackground : public MainWindowBehaviour {
 protected:
  // Big enough that the reading reports its progress many times over.
  static const std::string& BigFile() {
    static const std::string bytes = GenerateExchangeFile({.elements = 300000, .seed = 22});
    return bytes;
  }
  void SetUp() override { WriteBytes(TempFile(), BigFile()); }
};

TEST_F(ReadingInTheBackground, ShowsItsProgressAndTheCountsWhenItEnds) {
  TForm1& form = OpenReading();
  EXPECT_TRUE(form.Reading());
  EXPECT_EQ(form.LabelM, u"読み込み中です 0%");
  EXPECT_EQ(form.RowElements(1), 0);  // nothing counted yet
  EXPECT_EQ(form.LabelTotal, u"");
  // As the front end does: the reading's last message ends it, even if it came at once.
  auto reported100 = [this] {
    std::lock_guard lock(view_.progress->mutex);
    return !view_.progress->percents.empty() && view_.progress->percents.back() == 100;
  };
  while (!reported100())
    std::this_thread::yield();
  form.ShowReadingProgress();
  EXPECT_FALSE(form.Reading());
  EXPECT_EQ(form.LabelM, texts::kRangeSelectHint);
  EXPECT_NE(form.LabelTotal, u"");

  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(U16(TempFile())));
  const TColourCounts expected(store, form.CheckBoxes);
  int64_t total = 0;
  for (int row = 1; row <= kColourRows; ++row) {
    ASSERT_EQ(form.RowElements(row), expected.Elements(row)) << row;
    total += form.RowElements(row);
  }
  EXPECT_GT(total, 100000);

  std::lock_guard lock(view_.progress->mutex);
  const std::vector<int>& percents = view_.progress->percents;
  ASSERT_GT(percents.size(), 3u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GT(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(ReadingInTheBackground, OkWaitsForTheWholeFileAndConvertsIt) {
  TForm1& form = OpenReading();
  TypeIntoCell(1, 1, u"5");
  TypeIntoCell(2, 2, u"7");
  view_.answers = {true};
  form.Button1Click();
  EXPECT_FALSE(view_.closed);  // not before the whole file is read
  EXPECT_TRUE(view_.questions.empty());
  EXPECT_TRUE(form.LabelM.starts_with(u"読み込み中です "));
  form.WaitForReading();
  // The generated file holds elements that are not written back: asked once it is read.
  EXPECT_EQ(view_.questions.size(), 1u);
  ASSERT_TRUE(view_.closed);
  EXPECT_TRUE(view_.errors.empty());

  TLayerTable table;
  table.lgrp[1] = 5;
  table.lay[2] = 7;
  const std::filesystem::path expected = folder_ / "expected.txt";
  WriteBytes(expected, BigFile());
  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(U16(expected)));
  store.S_Init();
  ASSERT_TRUE(RunConversion(store, table, {}, U16(expected)));
  EXPECT_EQ(ReadBytes(TempFile()), ReadBytes(expected));
}

TEST_F(ReadingInTheBackground, CancelOrTheCloseBoxStopsItAndWritesNothing) {
  for (const bool cancelButton : {true, false}) {
    TForm1& form = OpenReading();
    TypeIntoCell(1, 1, u"5");
    if (cancelButton) {
      form.Button2Click();
    } else {
      form.FormClose();
    }
    EXPECT_FALSE(form.Reading());
    EXPECT_EQ(form.JG, nullptr);
    form.ShowReadingProgress();  // a progress message still queued changes nothing
    EXPECT_EQ(form.JG, nullptr);
    EXPECT_TRUE(ReadBytes(TempFile()) == BigFile());
    EXPECT_EQ(folder_.Entries().size(), 1u);  // no settings file either
  }
}

// The front end draws the window first and only then has the file read: meanwhile the window
// says that it is reading, nothing is read, and OK waits for a reading it starts itself.
TEST_F(ReadingInTheBackground, AnnouncedReadingStartsOnceTheWindowIsShownOrOnOk) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "OK at once");
    form_ = std::make_unique<TForm1>(view_, U16(folder_ / "w418.exe"));
    view_.form = form_.get();
    view_.closed = false;
    WriteBytes(TempFile(), BigFile());
    TForm1& form = *form_;
    form.FormShowBeforeReading();
    EXPECT_TRUE(form.Reading());
    EXPECT_EQ(form.LabelM, u"読み込み中です 0%");
    {
      std::lock_guard lock(view_.progress->mutex);
      EXPECT_TRUE(view_.progress->percents.empty()) << "nothing read before the window is shown";
    }
    if (shown) form.WindowShown();
    view_.answers = {true};  // to the question about the elements not written back
    form.Button1Click();
    form.WaitForReading();
    ASSERT_TRUE(view_.closed);
    EXPECT_TRUE(view_.errors.empty());
    EXPECT_EQ(ReadBytes(TempFile()).substr(0, 4), "hd\r\n");
    std::lock_guard lock(view_.progress->mutex);
    view_.progress->percents.clear();
  }
}
