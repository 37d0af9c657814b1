// What the main window does, without any toolkit: the twenty preset tables, the tab shown, the
// comment, the grid's cells and mode, the check boxes, the status line, and the show and close
// sequences with the conversion run. A front end creates the controls, forwards the user's events
// to the handlers below and, when told that a part changed, draws that part from the fields here.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"
#include "platform/FileSystem.h"
#include "window/BackgroundJob.h"
#include "window/GridLabels.h"
#include "window/LayerNames.h"
#include "window/PastedBlock.h"
#include "window/ScreenPlacement.h"
#include "window/StringGridModel.h"
#include "window/TableCsv.h"
#include "window/TableEditHistory.h"
#include "window/WindowSize.h"

// The parts of the window that a handler can change.
enum class TFormPart {
  Grid,        // cells, grid options, selection
  Comment,     // Edit1
  BulkInput,   // Edit2's text and whether Edit2 and LabelA2 are shown
  CheckBoxes,  // CheckBox1 to CheckBox5
  Tab,         // the selected tab
  TableList,   // the drop-down of the twenty tables: its entries (TableListItem) and selection
  Status,      // the status line (LabelM and the live total): repaint at once, no messages run
               // meanwhile
};

enum class TStatusAlign { Center, Right };

// Where Enter was pressed, and what the front end does then. Enter where a value is typed ends
// that value and never converts; elsewhere OK is the default button.
enum class TEnterPlace { CellEditor, Grid, BulkInput, Comment, Elsewhere };
enum class TEnterOutcome { FocusGrid, PressOk };

// What the behaviour needs from the front end.
class TFormView {
 public:
  // Draw `part` again from the behaviour's fields.
  virtual void Changed(TFormPart part) = 0;
  // The Yes/No confirmation titled "確認"; true for Yes only (Esc and the close box are No).
  virtual bool Confirm(std::u16string_view message) = 0;
  // A failure the user must know about.
  virtual void ShowError(std::u16string_view message) = 0;
  // Place the window's top-left corner (the front end keeps it on a monitor: PlaceOnScreen).
  virtual void PlaceWindow(TScreenPoint topLeft) = 0;
  // The top-left corner of the window restored (not maximised).
  virtual TScreenPoint WindowPosition() const = 0;
  // Before PlaceWindow: the size kept from the last OK, or nothing (the start size). A view that
  // cannot be resized keeps its size and tells none.
  virtual void SizeWindow(const std::optional<TWindowSize>& kept) { (void)kept; }
  virtual std::optional<TWindowSize> WindowSize() const { return std::nullopt; }
  // Close the window; the front end then calls FormClose.
  virtual void RequestClose() = 0;
  // The system's save and open dialogs for a table's CSV file: the path chosen, nothing when
  // the user cancelled. The save dialog suggests `suggestedName` and asks before replacing.
  virtual std::optional<std::u16string> AskSaveFile(std::u16string_view suggestedName) = 0;
  virtual std::optional<std::u16string> AskOpenFile() = 0;
  // Called on a background thread when the reading of the host's file has come further or has
  // ended: the front end then calls TForm1::ShowReadingProgress on the window's thread.
  virtual void ReadingProgressed() {}
  // Called on the window's thread every few hundredths of a second while OK's conversion runs
  // in the background: draw what waits to be drawn, take no input.
  virtual void KeepPainting() {}

 protected:
  ~TFormView() = default;
};

class TForm1 {
 public:
  // `programFile` is the full path of the running program: JWC_TEMP.TXT is read from its folder
  // and the settings file sits beside it. Tests pass a file in a scratch folder.
  explicit TForm1(TFormView& view, std::u16string programFile = platform::ProgramFilePath());

  // --- The window's data ----------------------------------------------------------------------
  std::u16string DatFile;   // settings file: the program's path with the extension ".dat"
  std::u16string SizeFile;  // the window's size: the program's path with the extension ".window"
  bool OKflag = false;      // left with OK: convert and save on close
  int32_t Fmx = 50;         // window left edge
  int32_t Fmy = 50;         // window top edge
  int32_t LayN = 1;         // current preset table, 1 to 20
  std::array<TLayerTable, kTableCount + 1> LayTbl;  // index 1 to 20
  bool sgmode = false;                              // the grid is in range-select mode
  std::unique_ptr<TJGdata> JG;                      // the elements, from show to close

  // The program ends once the window is closed: OK leaves the elements for the exit instead of
  // freeing them one by one.
  bool ProgramEndsOnClose = false;
  // What stops OK's write-back: the Esc key, held. Tests hold a key of their own.
  TStopToken EscKey = TStopToken::EscapeKey();

  // --- What the controls show -----------------------------------------------------------------
  TStringGridModel StringGrid1;
  int TabIndex = 0;                // TabControl1: the selected tab, 0 to 19
  std::u16string Edit1;            // the comment of the table shown
  std::u16string Edit2;            // the bulk input value
  bool BulkInputShown = true;      // Edit2 and LabelA2
  TConversionSwitches CheckBoxes;  // CheckBox1 "点" to CheckBox5 "任意色"
  std::u16string LabelM;           // the status line
  TStatusAlign LabelMAlign = TStatusAlign::Center;
  // What the table shown would do on OK, at the left of the status line outside range mode:
  // how many selected elements move to another layer group or layer and how many stay.
  std::u16string LabelTotal;

  // --- What the selection holds ---------------------------------------------------------------
  // Elements per colour row that take part with the check boxes as they are; counted when the
  // window shows and again when a check box changes.
  std::unique_ptr<TColourCounts> Counts;
  int64_t RowElements(int row) const { return Counts ? Counts->Elements(row) : 0; }
  // The grid shows only the rows that hold elements (while any row does), or all 266.
  bool RowsInUseOnly = false;
  // The host's names of groups and layers, taken with the counts.
  TLayerNames Names;

  // --- Names, marks and the picker (GridLabels) -----------------------------------------------
  // What a value cell shows ("3 壁"), its mark and tooltip; a column title's tooltip names the
  // current row's value.
  std::u16string CellShown(int col, int row) const;
  TCellMark CellMark(int col, int row) const;
  std::u16string CellToolTip(int col, int row) const;
  std::u16string HeaderToolTip(int col) const;
  // The picker of the current cell, and a value chosen in it: set as typing sets it, one step;
  // in range mode into every selected cell of the current cell's column.
  std::vector<TPickerRow> PickerRows() const;
  void PickValue(int32_t value);

  // --- Settings file and conversion -----------------------------------------------------------
  // A file at DatFile that is no settings file is reported and left for the defaults; saving
  // then keeps it as RefusedDatFile() beside the new one. One that could not be read is
  // reported and never written. Saving keeps the previous file as DatFile + ".bak".
  void OpenDatFile();
  bool SaveDatFile();
  // DatFile + ".bad", or ".bad2", ... when that is taken; empty when all are.
  std::u16string RefusedDatFile() const;
  // Converts and saves JWC_TEMP.TXT; false when the file was not written.
  bool RunGaibuProc();

  // --- Reading the host's file ---------------------------------------------------------------
  // FormShow starts reading JWC_TEMP.TXT in the background; the counts and why the file will
  // not be converted come when it ends. OK meanwhile closes the window once it has ended;
  // closing otherwise stops it. A front end may instead call FormShowBeforeReading and, once the
  // window is on the screen, WindowShown: the reading then takes no time from the window's first
  // drawing, which would otherwise come later the bigger the file.
  bool Reading() const { return reading_; }
  // How much of the file has been read, 0 to 100; any thread may ask.
  int ReadingPercent() const { return readPercent_; }
  // The front end's answer to the view's ReadingProgressed: the progress in the status line,
  // or, once the reading has ended, what it found.
  void ShowReadingProgress();
  // Waits until the reading has ended, then shows what it found.
  void WaitForReading();
  // Called on the reading's thread before the file is opened: a test holds the reading there
  // until it has seen what the window shows meanwhile, however fast the machine reads.
  std::function<void()> BeforeReading;

  // --- Events ---------------------------------------------------------------------------------
  // The front end commits a running cell edit (CellEdited) before it forwards OK or a tab switch,
  // so that the text the cell shows takes part.
  void FormShow();
  void FormShowBeforeReading();  // FormShow, the reading only announced
  void WindowShown();            // starts the reading FormShowBeforeReading announced
  void FormClose();
  void Button1Click();  // OK
  void Button2Click();  // Cancel
  void Button3Click();  // clear the layer groups
  void Button4Click();  // clear the layers
  void TabControl1Changing();
  void TabControl1Change();
  void StringGrid1DblClick();
  // `edited`: the user changed the field's text (its modified flag); a change notification
  // without an edit (Wine sends one for Ctrl+A) fills no cell.
  void Edit2Change(std::u16string_view text, bool edited = true);
  // Enter: in the cell editor (its text committed first) and in the grid the current cell
  // moves down; in the bulk field and the comment the grid takes the focus again.
  TEnterOutcome EnterPressed(TEnterPlace place);

  // A user's tab switch: TabControl1Changing, the new tab, TabControl1Change.
  void SelectTab(int index);
  // The user typed into a cell, the comment, or clicked a check box (0 = CheckBox1).
  void CellEdited(int col, int row, std::u16string_view text);
  void Edit1Change(std::u16string_view text);
  void CheckBoxClick(int box, bool checked);
  // The grid's context menu or its shortcut: only the rows in use, or all rows again.
  void ToggleRowsInUse();
  // The table the grid shows, with the cells as typed.
  TLayerTable TableOnShow() const { return TableShown(); }

  // --- Spreadsheet keys -----------------------------------------------------------------------
  // Cells read as ReadCellValue reads them and show the value OK stores. Every change to the
  // tables made here is one step that Undo takes back and Redo makes again, on the tab where it
  // was made, with its cells selected.
  // Delete and Backspace: the selected cells to -1 ("leave as is").
  void ClearSelectedCells();
  // Copy: the selected cells of the rows on show, tabs between columns, CR LF between rows.
  std::u16string SelectedCellsText() const;
  // Paste: one value fills every selected cell; a block fills the rows on show from the
  // selection's top left cell down and right, and what lies past the table's edges is dropped.
  // A block whose first column names rows (with or without a table file's title line) fills
  // each named row instead, wherever the current cell is. The status line tells how many cells
  // took -1 for a text that is no value, here and for a typed value.
  void PasteText(std::u16string_view text);
  // Cut: the selected cells' text, and the cells to -1 as Delete does.
  std::u16string CutSelectedCells();
  // Ctrl+D: the top row of the selection into the other selected rows on show.
  void FillDown();
  void Undo();
  void Redo();

  // --- Tables as a whole ----------------------------------------------------------------------
  // The tab strip's tooltip and the copy menu's item for tab `index`: its number and comment.
  std::u16string TabToolTip(int index) const;
  std::u16string CopyMenuItem(int index) const;
  // Ctrl+Tab and Ctrl+PgDn (+1), Ctrl+Shift+Tab and Ctrl+PgUp (-1): the next or previous table,
  // from ⑳ round to ① and back, as a click on its tab.
  void SelectNextTab(int step);
  // The table shown, values and comment, into the table of tab `index`, which is then shown;
  // a table that holds anything is overwritten only when the user agrees. One undo step.
  void CopyTableTo(int index);
  // The table shown to a CSV file, or a CSV file into the table shown (one undo step). A file
  // that is refused is reported with its line and changes nothing.
  void ExportTable();
  void ImportTable();
  // The drop-down beside the tabs: entry `index` names table index + 1 by number and comment,
  // and choosing it is SelectTab(index).
  std::u16string TableListItem(int index) const;
  // All twenty tables to one CSV file, or one file into all twenty: the tables that hold
  // anything and would change are overwritten only when the user agrees (one question for all);
  // one undo step. A file that is refused is reported with its line and changes nothing.
  void ExportAllTables();
  void ImportAllTables();

 private:
  void StoreTable(int n);
  void ShowTable(int n);
  void ClearColumn(int col, const std::u16string& question);
  int32_t CellValue(int col, int row) const;
  TGridLabels Labels() const { return TGridLabels(Names, Counts.get()); }
  // What setting every selected cell to `value` changes.
  std::vector<TCellChange> ChangesToSelection(int32_t value) const;
  // Puts the changes into the grid as a step of their own, or as more of the last step.
  void ChangeCells(std::vector<TCellChange> changes, const TGridRect& area, bool joinLast = false);
  void ShowStep(const TTableEdit& step, bool after);
  // The table shown becomes `table`, values and comment, as one step.
  void ReplaceShownTable(const TLayerTable& table);
  // What makes the table shown `table`, values and comment, as a step.
  TTableEdit ShownTableChanges(const TLayerTable& table) const;
  // Makes the step's changes and records it.
  void PutStep(TTableEdit step);
  // The changes that make table `index` (not the one on show) `table`.
  TOtherTableEdit ChangesToStoredTable(int index, const TLayerTable& table) const;
  void ApplyToStoredTable(const TOtherTableEdit& edit, bool after);
  const std::u16string& CommentOf(int index) const;
  void SelectArea(const TGridRect& area);
  void ShowStatus(std::u16string_view text, TStatusAlign align);
  // A word on what was just done, in place of the mode's hint until the next edit.
  void ShowNotice(std::u16string_view text);
  void EndNotice();
  void NoticeMistakes(int cells);
  void PasteNamedCells(const std::vector<TNamedCell>& cells);
  // Reads the host's file into JG if it is one the host wrote; what keeps it from being
  // converted, or nothing.
  // Runs in the background; `stop` stops it.
  std::u16string_view ReadTempFile(std::unique_ptr<TJGdata>& store, const std::u16string& tempFile,
                                   const TStopToken& stop);
  void AnnounceReading();
  void StartReading();
  void FinishReading();
  // The status line's text outside any long work: why the file will not be converted, or the
  // hint of the grid's mode.
  void ShowModeStatus();
  // The grid's cells as a table, normalised as StoreTable stores them.
  TLayerTable TableShown() const;
  void CountElements();
  void ShowRowsInUse();
  void UpdateLiveTotal();

  TFormView& view_;
  std::u16string programFile_;
  std::u16string programFolder_;    // with its trailing separator, taken when shown
  bool datFileRefused_ = false;     // DatFile was no settings file: kept aside on save
  bool datFileUnreadable_ = false;  // DatFile is there but could not be read: never written
  // Why JWC_TEMP.TXT will not be converted (a status text), empty when it will.
  std::u16string_view tempProblem_;
  TTableEditHistory history_;
  // The last step is a bulk value still being typed: its next keystrokes join it.
  bool bulkStepOpen_ = false;
  bool noticeShown_ = false;  // the status line shows a notice, not the mode's hint
  // The reading: started and its result not yet taken; the store it fills and what it found
  // (both the background's until it has ended); OK waits for it.
  bool reading_ = false;
  bool readingStarted_ = false;
  bool closeWhenRead_ = false;
  std::atomic<int> readPercent_{0};
  std::unique_ptr<TJGdata> readStore_;
  std::u16string_view readProblem_;
  // Last, so that it ends first: the work in the background uses the fields above.
  TBackgroundJob background_;
};
