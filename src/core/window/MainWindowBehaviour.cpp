#include "window/MainWindowBehaviour.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "MyFunc.h"
#include "jww/ExchangeFile.h"
#include "layers/Conversion.h"
#include "layers/SettingsFileAside.h"
#include "window/CellValue.h"
#include "window/TabSeparatedText.h"
#include "window/TableCsv.h"
#include "window/WindowTexts.h"

namespace {

constexpr TGridOptions kGridLines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
constexpr TGridOptions kNormalInputOptions = kGridLines | goEditing | goThumbTracking;
constexpr TGridOptions kRangeSelectOptions = kGridLines | goRangeSelect | goThumbTracking;
// At creation both editing and range selection are on; the first double click ends that.
constexpr TGridOptions kInitialOptions = kGridLines | goRangeSelect | goEditing | goThumbTracking;

bool& SwitchOf(TConversionSwitches& switches, int box) {
  switch (box) {
    case 0:
      return switches.points;
    case 1:
      return switches.texts;
    case 2:
      return switches.dimensions;
    case 3:
      return switches.solids;
    default:
      return switches.anyColourSolids;
  }
}

bool IsEmptyTable(const TLayerTable& table) {
  for (int row = 1; row <= kColourRows; ++row) {
    if (NormalizeLayerValue(table.lgrp[row]) != -1 || NormalizeLayerValue(table.lay[row]) != -1)
      return false;
  }
  return table.Comment.empty();
}

// What the status line and OK say of `table` beside its moves.
std::vector<TConversionWarning> WarningsOf(const TColourCounts& counts, const TColourMoves& moves) {
  return ConversionWarnings(counts.NotWrittenBackTotal(), moves.keptTargetProtectedTotal,
                            moves.movedOutOfSightTotal);
}

// OK asks once when the conversion will not do everything the table says; true to go on.
bool ConfirmedDespiteWarnings(TFormView& view, const TColourCounts* counts,
                              const TLayerTable& table) {
  if (counts == nullptr) return true;
  const std::vector<TConversionWarning> warnings = WarningsOf(*counts, counts->Moves(table));
  return !NeedsConfirmation(warnings) || view.Confirm(window_texts::WarningsQuestion(warnings));
}

}  // namespace

TForm1::TForm1(TFormView& view, std::u16string programFile)
    : view_(view), programFile_(std::move(programFile)) {
  StringGrid1.SetOptions(kInitialOptions);
}

// --- Show and close ----------------------------------------------------------------------------

void TForm1::FormShow() {
  FormShowBeforeReading();
  StartReading();
}

void TForm1::WindowShown() {
  StartReading();
}

void TForm1::FormShowBeforeReading() {
  const std::filesystem::path program(programFile_);
  programFolder_ = (program.parent_path() / "").u16string();
  DatFile = std::filesystem::path(program).replace_extension(".dat").u16string();
  SizeFile = WindowSizeFile(programFile_);
  OpenDatFile();
  view_.SizeWindow(LoadWindowSizeFile(SizeFile));
  view_.PlaceWindow({Fmx, Fmy});
  ShowStatus(u"", TStatusAlign::Center);
  OKflag = false;
  closeWhenRead_ = false;
  // Empty until the reading has ended: nothing counted, nothing to convert yet.
  JG = std::make_unique<TJGdata>();
  JG->S_Init();
  tempProblem_ = {};
  CountElements();
  AnnounceReading();

  StringGrid1.SetCells(1, 0, window_texts::kGroupColumnTitle);
  StringGrid1.SetCells(2, 0, window_texts::kLayerColumnTitle);
  for (int row = 1; row <= kColourRows; ++row)
    StringGrid1.SetCells(0, row, ColourRowLabel(row));
  TabIndex = LayN - 1;  // selected from the program: nothing is stored
  view_.Changed(TFormPart::Tab);
  ShowTable(LayN);
  view_.Changed(TFormPart::TableList);
  view_.Changed(TFormPart::CheckBoxes);
}

// From here on OK waits for the reading, and closing stops it.
void TForm1::AnnounceReading() {
  reading_ = true;
  readingStarted_ = false;
  readPercent_ = 0;
  ShowStatus(window_texts::WithPercent(window_texts::kReading, 0), TStatusAlign::Center);
  readStore_ = std::make_unique<TJGdata>();
  readProblem_ = {};
}

void TForm1::StartReading() {
  if (!reading_ || readingStarted_) return;
  readingStarted_ = true;
  background_.Start(
      [this, tempFile = programFolder_ + u"JWC_TEMP.TXT"](const std::atomic<bool>& stopRequested) {
        if (BeforeReading) BeforeReading();
        try {
          readProblem_ =
              ReadTempFile(readStore_, tempFile, TStopToken([&] { return stopRequested.load(); }));
        } catch (...) {  // out of memory: nothing of it is converted
          readStore_ = std::make_unique<TJGdata>();
          readProblem_ = window_texts::kTempUnreadable;
        }
        readPercent_ = 100;
        view_.ReadingProgressed();
      });
}

void TForm1::ShowReadingProgress() {
  if (!reading_) return;
  // 100 is set as the reading's last step (FinishReading waits for the rest of it): the job may
  // still count as running when its last message arrives.
  if (readPercent_ < 100) {
    ShowStatus(window_texts::WithPercent(window_texts::kReading, readPercent_),
               TStatusAlign::Center);
    return;
  }
  FinishReading();
}

void TForm1::WaitForReading() {
  if (!reading_) return;
  StartReading();  // when the front end has not yet
  FinishReading();
}

void TForm1::FinishReading() {
  background_.Wait();
  reading_ = false;
  JG = std::move(readStore_);
  tempProblem_ = readProblem_;
  JG->S_Init();
  CountElements();
  if (RowsInUseOnly) ShowRowsInUse();
  view_.Changed(TFormPart::Grid);
  UpdateLiveTotal();
  ShowModeStatus();
  if (std::exchange(closeWhenRead_, false)) {
    if (tempProblem_.empty() && !ConfirmedDespiteWarnings(view_, Counts.get(), LayTbl[LayN])) {
      OKflag = false;  // back to the table
    } else {
      view_.RequestClose();
    }
  }
}

void TForm1::ShowModeStatus() {
  if (!tempProblem_.empty()) {
    ShowStatus(tempProblem_, TStatusAlign::Center);
  } else if (datFileUnreadable_) {
    ShowStatus(window_texts::kSettingsUnreadable, TStatusAlign::Center);
  } else if (sgmode) {
    ShowStatus(window_texts::kNormalInputHint, TStatusAlign::Right);
  } else {
    ShowStatus(window_texts::kRangeSelectHint, TStatusAlign::Center);
  }
}

std::u16string_view TForm1::ReadTempFile(std::unique_ptr<TJGdata>& store,
                                         const std::u16string& tempFile, const TStopToken& stop) {
  switch (CheckExchangeFile(tempFile)) {
    case TExchangeFileState::Missing:
      return window_texts::kTempMissing;
    case TExchangeFileState::Unreadable:
      return window_texts::kTempUnreadable;
    case TExchangeFileState::NotExchange:
      return window_texts::kTempNotExchange;
    case TExchangeFileState::AlreadyConverted:
      return window_texts::kTempAlreadyConverted;
    case TExchangeFileState::Ready:
      break;
  }
  const auto onRead = [&](uint64_t bytesRead, uint64_t fileSize) {
    // 100 only once the last piece is read too.
    const int percent =
        fileSize == 0 ? 99 : static_cast<int>(std::min<uint64_t>(bytesRead * 100 / fileSize, 99));
    if (readPercent_.exchange(percent) != percent) view_.ReadingProgressed();
  };
  if (!store->OpenTempFile(tempFile, onRead, stop)) {
    const bool tooLong = store->LineTooLong;
    store = std::make_unique<TJGdata>();  // what was read of it is not converted either
    return tooLong ? window_texts::kTempNotExchange : window_texts::kTempUnreadable;
  }
  if (platform::FileIsReadOnly(tempFile)) return window_texts::kTempReadOnly;
  return {};
}

void TForm1::FormClose() {
  if (!JG) return;  // never shown, or already closed
  if (reading_) {   // closed before the file was read: nothing is converted
    background_.Stop();
    reading_ = closeWhenRead_ = OKflag = false;
    readStore_.reset();
  }
  if (OKflag) {
    RunGaibuProc();
    const TScreenPoint position = view_.WindowPosition();
    Fmx = position.X;
    Fmy = position.Y;
    if (datFileUnreadable_) {
      view_.ShowError(window_texts::SettingsLeftUnread(DatFile));
    } else if (!SaveDatFile()) {
      view_.ShowError(window_texts::SettingsNotWritten(DatFile));
    } else if (const std::optional<TWindowSize> size = view_.WindowSize()) {
      // Kept with the settings, never without them; failing, it costs the user only a drag.
      SaveWindowSizeFile(SizeFile, *size);
    }
  }
  JG.reset();
}

void TForm1::Button1Click() {
  const int n = TabIndex + 1;
  LayN = n;
  StoreTable(n);
  OKflag = true;
  if (reading_) {    // the window closes once the whole file is read
    StartReading();  // when the front end has not yet
    closeWhenRead_ = true;
    ShowStatus(window_texts::WithPercent(window_texts::kReading, readPercent_),
               TStatusAlign::Center);
    return;
  }
  if (tempProblem_.empty() && !ConfirmedDespiteWarnings(view_, Counts.get(), LayTbl[LayN])) {
    OKflag = false;  // back to the table
    return;
  }
  view_.RequestClose();
}

void TForm1::Button2Click() {
  OKflag = false;
  view_.RequestClose();
}

// --- Settings file and conversion --------------------------------------------------------------

void TForm1::OpenDatFile() {
  TSettings settings;
  settings.switches = CheckBoxes;  // the check boxes keep their state for lines the file lacks
  const TSettingsFileRead read = LoadSettingsFile(DatFile, settings);
  datFileRefused_ = read == TSettingsFileRead::NotSettingsFile;
  datFileUnreadable_ = read == TSettingsFileRead::Unreadable;
  if (datFileRefused_) {
    view_.ShowError(window_texts::SettingsFileNotRecognised(
        DatFile, std::filesystem::path(RefusedDatFile()).filename().u16string()));
  } else if (datFileUnreadable_) {
    view_.ShowError(window_texts::SettingsFileUnreadable(DatFile));
  }
  Fmx = settings.Fmx;
  Fmy = settings.Fmy;
  LayN = settings.LayN;
  LayTbl = settings.LayTbl;
  CheckBoxes = settings.switches;
}

bool TForm1::SaveDatFile() {
  TSettings settings;
  settings.Fmx = Fmx;
  settings.Fmy = Fmy;
  settings.switches = CheckBoxes;
  settings.LayN = LayN;
  settings.LayTbl = LayTbl;
  // A file that could not be read may hold the user's tables, which the window never showed.
  if (datFileUnreadable_) return false;
  // The file read at start was no settings file of ours, perhaps something of the user's: it is
  // kept aside, never overwritten. If it cannot be moved, nothing is saved.
  if (datFileRefused_ && platform::FileExists(DatFile) && !MoveRefusedSettingsAside(DatFile))
    return false;
  datFileRefused_ = false;
  // The tables saved last time stay at hand, whatever this save holds.
  if (!KeepSettingsBackup(DatFile)) return false;
  return SaveSettingsFile(DatFile, settings);
}

std::u16string TForm1::RefusedDatFile() const {
  return FreeRefusedSettingsName(DatFile);
}

bool TForm1::RunGaibuProc() {
  if (!JG) return false;
  const std::u16string tempFile = programFolder_ + u"JWC_TEMP.TXT";
  // The host's selection is in a file we could not read, or the file is none of the host's:
  // "hd" would make the host erase the selection, and writing over another program's file
  // would destroy it. Left as it is (for the host, first line "hq"), the file tells the host
  // that nothing was done; a missing file is not created.
  if (!tempProblem_.empty()) {
    view_.ShowError(window_texts::TempFileNotConverted(tempProblem_, tempFile));
    return false;
  }
  LabelTotal.clear();
  // In the background, so that the window keeps drawing itself; it takes no input meanwhile.
  std::atomic<TConversionStage> stage{TConversionStage::Converting};
  TConversionResult result = TConversionResult::NotWritten;
  ShowStatus(window_texts::kConverting, LabelMAlign);
  background_.Start([&](const std::atomic<bool>&) {
    try {
      result = ConvertAndSave(
          *JG, LayTbl[LayN], CheckBoxes, tempFile, EscKey,
          [&stage](TConversionStage reached) { stage = reached; },
          ProgramEndsOnClose ? TElementsAfterwards::LeftForTheExit : TElementsAfterwards::Freed);
    } catch (...) {  // out of memory: the file is left as it was
      result = TConversionResult::NotWritten;
    }
  });
  bool savingShown = false;
  auto showStage = [&] {
    if (!savingShown && stage == TConversionStage::Saving) {
      savingShown = true;
      ShowStatus(window_texts::kSaving, LabelMAlign);
    }
  };
  while (!background_.WaitFor(std::chrono::milliseconds(50))) {
    showStage();
    view_.KeepPainting();
  }
  showStage();
  // The host's file is replaced whole or not at all: it still holds the selection, and the host
  // reports that nothing was done. The user must hear why, unless Esc was the user's own choice.
  if (result == TConversionResult::NotWritten)
    view_.ShowError(window_texts::TempFileNotWritten(tempFile));
  return result == TConversionResult::Written;
}

void TForm1::ShowStatus(std::u16string_view text, TStatusAlign align) {
  noticeShown_ = false;
  LabelM = text;
  LabelMAlign = align;
  view_.Changed(TFormPart::Status);
}

void TForm1::ShowNotice(std::u16string_view text) {
  ShowStatus(text, TStatusAlign::Center);
  noticeShown_ = true;
}

// The mode's hint again; while the host's file is read its progress takes the line back.
void TForm1::EndNotice() {
  if (noticeShown_ && !reading_) ShowModeStatus();
  noticeShown_ = false;
}

void TForm1::NoticeMistakes(int cells) {
  if (cells > 0) {
    ShowNotice(window_texts::CellsTookLeaveAsIs(cells));
  } else {
    EndNotice();
  }
}

// --- Table editor ------------------------------------------------------------------------------

TLayerTable TForm1::TableShown() const {
  TLayerTable table;
  table.Comment = Edit1;
  for (int row = 1; row <= kColourRows; ++row) {
    table.lgrp[row] = CellValue(1, row);
    table.lay[row] = CellValue(2, row);
  }
  return table;
}

void TForm1::StoreTable(int n) {
  if (n < 1 || n > kTableCount) return;
  LayTbl[n] = TableShown();
}

void TForm1::ShowTable(int n) {
  if (n < 1 || n > kTableCount) return;
  const TLayerTable& table = LayTbl[n];
  Edit1 = table.Comment;
  for (int row = 1; row <= kColourRows; ++row) {
    StringGrid1.SetCells(1, row, IntText(NormalizeLayerValue(table.lgrp[row])));
    StringGrid1.SetCells(2, row, IntText(NormalizeLayerValue(table.lay[row])));
  }
  view_.Changed(TFormPart::Comment);
  view_.Changed(TFormPart::Grid);
  UpdateLiveTotal();
}

void TForm1::TabControl1Changing() {
  StoreTable(TabIndex + 1);
}

void TForm1::TabControl1Change() {
  ShowTable(TabIndex + 1);
}

void TForm1::SelectTab(int index) {
  if (index < 0 || index >= kTableCount || index == TabIndex) return;
  TabControl1Changing();
  TabIndex = index;
  view_.Changed(TFormPart::Tab);
  TabControl1Change();
  view_.Changed(TFormPart::TableList);
}

void TForm1::StringGrid1DblClick() {
  sgmode = !sgmode;
  if (sgmode) {
    ShowStatus(window_texts::kNormalInputHint, TStatusAlign::Right);
    StringGrid1.SetOptions(kRangeSelectOptions);
  } else {
    ShowStatus(window_texts::kRangeSelectHint, TStatusAlign::Center);
    StringGrid1.SetOptions(kNormalInputOptions);
  }
  BulkInputShown = sgmode;
  view_.Changed(TFormPart::Grid);
  view_.Changed(TFormPart::BulkInput);
  UpdateLiveTotal();
}

void TForm1::Edit2Change(std::u16string_view text, bool edited) {
  Edit2 = text;
  if (!edited) return;
  // Filled as it is typed, once the text is a value: emptying the field to type another value
  // changes no cell. The keystrokes of one value into one selection are one step.
  const std::optional<int32_t> value = ReadCompleteCellValue(text);
  if (!value) return;
  const TGridRect area = StringGrid1.Selection();
  const TTableEdit* last = history_.Last();
  const bool join = bulkStepOpen_ && last != nullptr && last->Tab == TabIndex && last->Area == area;
  std::vector<TCellChange> changes = ChangesToSelection(*value);
  const bool recorded = join || !changes.empty();
  ChangeCells(std::move(changes), area, join);
  bulkStepOpen_ = recorded;
  const int selectedCells = static_cast<int>(StringGrid1.SelectedRows().size()) *
                            std::max(0, area.Right - std::max(area.Left, 1) + 1);
  NoticeMistakes(IsMistakenCellText(text) ? selectedCells : 0);
}

TEnterOutcome TForm1::EnterPressed(TEnterPlace place) {
  switch (place) {
    case TEnterPlace::CellEditor:
    case TEnterPlace::Grid:
      StringGrid1.MoveBy(0, 1, false);
      view_.Changed(TFormPart::Grid);
      return TEnterOutcome::FocusGrid;
    case TEnterPlace::BulkInput:
      bulkStepOpen_ = false;  // the value is done: the next one is a step of its own
      return TEnterOutcome::FocusGrid;
    case TEnterPlace::Comment:
      return TEnterOutcome::FocusGrid;
    case TEnterPlace::Elsewhere:
      break;
  }
  return TEnterOutcome::PressOk;
}

void TForm1::CellEdited(int col, int row, std::u16string_view text) {
  // The fixed cells are labels.
  if (col < 1 || row < 1 || col >= TStringGridModel::kColCount || row > kColourRows) return;
  const int32_t value = ReadCellValue(text);
  std::vector<TCellChange> changes;
  if (CellValue(col, row) != value) changes.push_back({col, row, CellValue(col, row), value});
  // The editor showed the typed text: the cell shows the value again even when it is unchanged.
  StringGrid1.SetCells(col, row, IntText(value));
  ChangeCells(std::move(changes), {col, row, col, row});
  NoticeMistakes(IsMistakenCellText(text) ? 1 : 0);
}

int32_t TForm1::CellValue(int col, int row) const {
  return ReadCellValue(StringGrid1.Cells(col, row));
}

std::vector<TCellChange> TForm1::ChangesToSelection(int32_t value) const {
  std::vector<TCellChange> changes;
  const TGridRect rect = StringGrid1.Selection();
  for (const int row : StringGrid1.SelectedRows()) {
    for (int col = std::max(rect.Left, 1); col <= rect.Right; ++col) {
      const int32_t before = CellValue(col, row);
      if (before != value) changes.push_back({col, row, before, value});
    }
  }
  return changes;
}

void TForm1::ChangeCells(std::vector<TCellChange> changes, const TGridRect& area, bool joinLast) {
  bulkStepOpen_ = false;
  for (const TCellChange& change : changes)
    StringGrid1.SetCells(change.Col, change.Row, IntText(change.After));
  if (joinLast) {
    history_.ExtendLast(changes);
  } else {
    history_.Record({TabIndex, area, std::move(changes), std::nullopt, {}});
  }
  view_.Changed(TFormPart::Grid);
  UpdateLiveTotal();
}

void TForm1::ClearSelectedCells() {
  ChangeCells(ChangesToSelection(-1), StringGrid1.Selection());
}

std::u16string TForm1::SelectedCellsText() const {
  const TGridRect rect = StringGrid1.Selection();
  TTextRows rows;
  for (const int row : StringGrid1.SelectedRows()) {
    std::vector<std::u16string>& fields = rows.emplace_back();
    for (int col = std::max(rect.Left, 1); col <= rect.Right; ++col)
      fields.push_back(StringGrid1.Cells(col, row));
  }
  return JoinTabSeparated(rows);
}

void TForm1::PasteText(std::u16string_view text) {
  const TTextRows rows = SplitTabSeparated(text);
  if (rows.empty()) return;
  const std::vector<int> selectedRows = StringGrid1.SelectedRows();
  const int left = std::max(StringGrid1.Selection().Left, 1);
  if (rows.size() == 1 && rows[0].size() == 1) {
    const TGridRect rect = StringGrid1.Selection();
    ChangeCells(ChangesToSelection(ReadCellValue(rows[0][0])), rect);
    NoticeMistakes(IsMistakenCellText(rows[0][0])
                       ? static_cast<int>(selectedRows.size()) * std::max(0, rect.Right - left + 1)
                       : 0);
    return;
  }
  if (const std::optional<std::vector<TNamedCell>> named = CellsByRowName(rows, left)) {
    PasteNamedCells(*named);
    return;
  }
  if (selectedRows.empty()) return;
  int mistakes = 0;
  const int firstIndex = StringGrid1.ShownIndexOf(selectedRows.front());
  TGridRect area{left, selectedRows.front(), left, selectedRows.front()};
  std::vector<TCellChange> changes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int index = firstIndex + static_cast<int>(i);
    if (index >= StringGrid1.ShownRowCount()) break;
    const int row = StringGrid1.ShownRow(index);
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const int col = left + static_cast<int>(j);
      if (col >= TStringGridModel::kColCount) break;
      const int32_t value = ReadCellValue(rows[i][j]);
      if (IsMistakenCellText(rows[i][j])) ++mistakes;
      const int32_t before = CellValue(col, row);
      if (before != value) changes.push_back({col, row, before, value});
      area.Right = std::max(area.Right, col);
      area.Bottom = row;
    }
  }
  SelectArea(area);
  ChangeCells(std::move(changes), area);
  NoticeMistakes(mistakes);
}

void TForm1::PasteNamedCells(const std::vector<TNamedCell>& cells) {
  // A row named twice takes its last line, as one change per cell.
  std::array<std::optional<std::u16string_view>, 2 * (kColourRows + 1)> texts;
  for (const TNamedCell& cell : cells)
    texts[static_cast<std::size_t>(cell.Row * 2 + cell.Col - 1)] = cell.Text;
  std::vector<TCellChange> changes;
  TGridRect area{TStringGridModel::kColCount, kColourRows + 1, 0, 0};
  int mistakes = 0;
  for (int row = 1; row <= kColourRows; ++row) {
    for (int col = 1; col <= 2; ++col) {
      const std::optional<std::u16string_view> text =
          texts[static_cast<std::size_t>(row * 2 + col - 1)];
      if (!text) continue;
      if (IsMistakenCellText(*text)) ++mistakes;
      const int32_t value = ReadCellValue(*text);
      const int32_t before = CellValue(col, row);
      if (before != value) changes.push_back({col, row, before, value});
      area = {std::min(area.Left, col), std::min(area.Top, row), std::max(area.Right, col),
              std::max(area.Bottom, row)};
    }
  }
  if (area.Right == 0) return;  // names without values
  SelectArea(area);
  ChangeCells(std::move(changes), area);
  NoticeMistakes(mistakes);
}

std::u16string TForm1::CutSelectedCells() {
  std::u16string text = SelectedCellsText();
  ClearSelectedCells();
  return text;
}

void TForm1::FillDown() {
  const TGridRect rect = StringGrid1.Selection();
  const std::vector<int> rows = StringGrid1.SelectedRows();
  if (rows.size() < 2) return;
  std::vector<TCellChange> changes;
  for (int col = std::max(rect.Left, 1); col <= rect.Right; ++col) {
    const int32_t value = CellValue(col, rows.front());
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const int32_t before = CellValue(col, rows[i]);
      if (before != value) changes.push_back({col, rows[i], before, value});
    }
  }
  ChangeCells(std::move(changes), rect);
}

void TForm1::Undo() {
  if (const std::optional<TTableEdit> step = history_.Undo()) ShowStep(*step, false);
}

void TForm1::Redo() {
  if (const std::optional<TTableEdit> step = history_.Redo()) ShowStep(*step, true);
}

void TForm1::ShowStep(const TTableEdit& step, bool after) {
  bulkStepOpen_ = false;
  SelectTab(step.Tab);  // the table left is stored as it is
  for (const TOtherTableEdit& other : step.OtherTables)
    ApplyToStoredTable(other, after);
  for (const TCellChange& change : step.Cells)
    StringGrid1.SetCells(change.Col, change.Row, IntText(after ? change.After : change.Before));
  if (step.Comment) {
    Edit1 = after ? step.Comment->After : step.Comment->Before;
    view_.Changed(TFormPart::Comment);
  }
  SelectArea(step.Area);
  view_.Changed(TFormPart::Grid);
  view_.Changed(TFormPart::TableList);
  UpdateLiveTotal();
}

// --- Tables as a whole -------------------------------------------------------------------------

const std::u16string& TForm1::CommentOf(int index) const {
  return index == TabIndex ? Edit1 : LayTbl[index + 1].Comment;  // the shown one as typed
}

std::u16string TForm1::TabToolTip(int index) const {
  if (index < 0 || index >= kTableCount) return {};
  return window_texts::TableToolTip(index + 1, CommentOf(index));
}

std::u16string TForm1::CopyMenuItem(int index) const {
  if (index < 0 || index >= kTableCount) return {};
  return window_texts::TableMenuItem(index + 1, CommentOf(index));
}

void TForm1::SelectNextTab(int step) {
  SelectTab(((TabIndex + step) % kTableCount + kTableCount) % kTableCount);
}

void TForm1::CopyTableTo(int index) {
  if (index < 0 || index >= kTableCount || index == TabIndex) return;
  const TLayerTable source = TableShown();
  if (!IsEmptyTable(LayTbl[index + 1]) &&
      !view_.Confirm(window_texts::OverwriteTableQuestion(TabIndex + 1, index + 1)))
    return;
  SelectTab(index);
  ReplaceShownTable(source);
}

void TForm1::ExportTable() {
  const std::optional<std::u16string> path =
      view_.AskSaveFile(window_texts::TableFileName(TabIndex + 1));
  if (!path) return;
  if (!WriteTableCsv(*path, TableShown())) view_.ShowError(window_texts::TableNotExported(*path));
}

void TForm1::ImportTable() {
  const std::optional<std::u16string> path = view_.AskOpenFile();
  if (!path) return;
  const TTableFileRead read = ReadTableCsv(*path);
  if (!read.Table) {
    view_.ShowError(window_texts::TableNotImported(*path, read.Line, read.Problem));
    return;
  }
  ReplaceShownTable(*read.Table);
  ShowNotice(window_texts::TableImported(TabIndex + 1, *path));
}

void TForm1::ReplaceShownTable(const TLayerTable& table) {
  PutStep(ShownTableChanges(table));
}

TTableEdit TForm1::ShownTableChanges(const TLayerTable& table) const {
  TTableEdit step{TabIndex, StringGrid1.Selection(), {}, std::nullopt, {}};
  for (int row = 1; row <= kColourRows; ++row) {
    const int32_t values[] = {NormalizeLayerValue(table.lgrp[row]),
                              NormalizeLayerValue(table.lay[row])};
    for (int col = 1; col <= 2; ++col) {
      const int32_t before = CellValue(col, row);
      if (before != values[col - 1]) step.Cells.push_back({col, row, before, values[col - 1]});
    }
  }
  if (Edit1 != table.Comment) step.Comment = TCommentChange{Edit1, table.Comment};
  return step;
}

void TForm1::PutStep(TTableEdit step) {
  bulkStepOpen_ = false;
  for (const TCellChange& change : step.Cells)
    StringGrid1.SetCells(change.Col, change.Row, IntText(change.After));
  if (step.Comment) {
    Edit1 = step.Comment->After;
    view_.Changed(TFormPart::Comment);
  }
  for (const TOtherTableEdit& other : step.OtherTables)
    ApplyToStoredTable(other, true);
  history_.Record(std::move(step));
  view_.Changed(TFormPart::Grid);
  view_.Changed(TFormPart::TableList);
  UpdateLiveTotal();
}

TOtherTableEdit TForm1::ChangesToStoredTable(int index, const TLayerTable& table) const {
  TOtherTableEdit edit{index, {}, std::nullopt};
  const TLayerTable& stored = LayTbl[index + 1];
  for (int row = 1; row <= kColourRows; ++row) {
    const int32_t before[] = {stored.lgrp[row], stored.lay[row]};
    const int32_t after[] = {NormalizeLayerValue(table.lgrp[row]),
                             NormalizeLayerValue(table.lay[row])};
    for (int col = 1; col <= 2; ++col) {
      if (before[col - 1] != after[col - 1])
        edit.Cells.push_back({col, row, before[col - 1], after[col - 1]});
    }
  }
  if (stored.Comment != table.Comment) edit.Comment = TCommentChange{stored.Comment, table.Comment};
  return edit;
}

void TForm1::ApplyToStoredTable(const TOtherTableEdit& edit, bool after) {
  TLayerTable& table = LayTbl[edit.Tab + 1];
  for (const TCellChange& change : edit.Cells)
    (change.Col == 1 ? table.lgrp : table.lay)[change.Row] = after ? change.After : change.Before;
  if (edit.Comment) table.Comment = after ? edit.Comment->After : edit.Comment->Before;
}

std::u16string TForm1::TableListItem(int index) const {
  if (index < 0 || index >= kTableCount) return {};
  return window_texts::TableListItem(index + 1, CommentOf(index));
}

void TForm1::ExportAllTables() {
  const std::optional<std::u16string> path = view_.AskSaveFile(window_texts::kAllTablesFileName);
  if (!path) return;
  TAllTables tables = LayTbl;
  tables[TabIndex + 1] = TableShown();
  if (!WriteAllTablesCsv(*path, tables)) view_.ShowError(window_texts::TableNotExported(*path));
}

void TForm1::ImportAllTables() {
  const std::optional<std::u16string> path = view_.AskOpenFile();
  if (!path) return;
  const TAllTablesFileRead read = ReadAllTablesCsv(*path);
  if (!read.Tables) {
    view_.ShowError(window_texts::AllTablesNotImported(*path, read.Line, read.Problem));
    return;
  }
  const TAllTables& tables = *read.Tables;
  TTableEdit step = ShownTableChanges(tables[TabIndex + 1]);
  // The tables that hold anything and would change, for the one question.
  std::u16string overwritten;
  for (int index = 0; index < kTableCount; ++index) {
    bool holdsAnything = false;
    if (index == TabIndex) {
      holdsAnything = (!step.Cells.empty() || step.Comment) && !IsEmptyTable(TableShown());
    } else if (TOtherTableEdit edit = ChangesToStoredTable(index, tables[index + 1]);
               !edit.Cells.empty() || edit.Comment) {
      holdsAnything = !IsEmptyTable(LayTbl[index + 1]);
      step.OtherTables.push_back(std::move(edit));
    }
    if (holdsAnything) overwritten += window_texts::TableNumber(index + 1);
  }
  if (!overwritten.empty() && !view_.Confirm(window_texts::OverwriteAllTablesQuestion(overwritten)))
    return;
  PutStep(std::move(step));
}

void TForm1::SelectArea(const TGridRect& area) {
  StringGrid1.MoveTo(area.Left, area.Top, false);
  StringGrid1.MoveTo(area.Right, area.Bottom, true);  // with range selection on
}

void TForm1::Edit1Change(std::u16string_view text) {
  Edit1 = text;
  view_.Changed(TFormPart::TableList);  // the drop-down names the table by its comment
}

void TForm1::CheckBoxClick(int box, bool checked) {
  if (box < 0 || box > 4) return;
  SwitchOf(CheckBoxes, box) = checked;
  view_.Changed(TFormPart::CheckBoxes);
  CountElements();
  if (RowsInUseOnly) ShowRowsInUse();
  view_.Changed(TFormPart::Grid);
  UpdateLiveTotal();
}

void TForm1::ToggleRowsInUse() {
  RowsInUseOnly = !RowsInUseOnly;
  ShowRowsInUse();
  view_.Changed(TFormPart::Grid);
}

void TForm1::CountElements() {
  if (!JG) return;
  Counts = std::make_unique<TColourCounts>(*JG, CheckBoxes);
  Names = TLayerNames(*JG);
}

void TForm1::ShowRowsInUse() {
  std::vector<int> rows;
  if (RowsInUseOnly) {
    for (int row = 1; row <= kColourRows; ++row) {
      if (RowElements(row) > 0) rows.push_back(row);
    }
  }
  StringGrid1.ShowOnlyRows(std::move(rows));  // no row in use: all rows stay on show
}

void TForm1::UpdateLiveTotal() {
  LabelTotal.clear();
  // Nothing will be converted: the status line keeps its room for why.
  if (Counts && !sgmode && !reading_ && tempProblem_.empty()) {
    const TColourMoves moves = Counts->Moves(TableShown());
    LabelTotal = window_texts::WithWarnings(
        window_texts::LiveTotal(moves.movedTotal, moves.stayTotal), WarningsOf(*Counts, moves));
  }
  view_.Changed(TFormPart::Status);
}

void TForm1::Button3Click() {
  ClearColumn(1, window_texts::ClearGroupsQuestion());
}

void TForm1::Button4Click() {
  ClearColumn(2, window_texts::ClearLayersQuestion());
}

void TForm1::ClearColumn(int col, const std::u16string& question) {
  if (!view_.Confirm(question)) return;
  std::vector<TCellChange> changes;
  for (int row = 1; row <= kColourRows; ++row) {
    const int32_t before = CellValue(col, row);
    if (before != -1) changes.push_back({col, row, before, -1});
  }
  ChangeCells(std::move(changes), {col, 1, col, kColourRows});
}
