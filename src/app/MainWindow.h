// The main window on Win32: it creates the nineteen controls, forwards the user's events to the
// window's behaviour TForm1 and draws what the behaviour says changed. It decides nothing itself.
//
// Panel1 and Panel2 are painted by this window rather than being windows of their own, and the
// comment field and the grid are siblings laid over the tab control's page: to the user the
// layout is the designed one, and every control's messages come straight here.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BaseWindow.h"
#include "ControlIds.h"
#include "GdiHandles.h"
#include "LayerGrid.h"
#include "PreviewPane.h"
#include "TabToolTips.h"
#include "UiFonts.h"
#include "WindowLayout.h"
#include "platform/FileSystem.h"
#include "window/MainWindowBehaviour.h"

class MainWindow final : public BaseWindow<MainWindow>,
                         public TFormView,
                         private LayerGridEvents,
                         private PreviewPaneEvents {
 public:
  // `programFile`: see TForm1. Tests pass a program file in a scratch folder.
  explicit MainWindow(std::u16string programFile = platform::ProgramFilePath());
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls, hidden. With `endsMessageLoop` its closing ends the
  // thread's message loop (the program); a test that opens one window after another says no.
  bool Create(bool endsMessageLoop = true);
  // The show sequence (FormShow: settings, position, JWC_TEMP.TXT, the table), then the window.
  void Show(int showCommand);
  // Tab order, Enter (OK), Esc (Cancel) and the mnemonics. The message loop offers every
  // message here first; true when it was taken.
  bool TranslateDialogKey(MSG& message);

  HWND Control(ControlId id) const;
  TForm1& Form() { return form_; }
  LayerGrid& Grid() { return grid_; }
  PreviewPane& Preview() { return preview_; }
  // F6 and the grid's menu: the preview pane in the help text's place, or the help text again.
  void TogglePreview();
  bool PreviewInHelpPlace() const { return previewInHelpPlace_; }

 private:
  // TFormView
  void Changed(TFormPart part) override;
  bool Confirm(std::u16string_view message) override;
  void ShowError(std::u16string_view message) override;
  void PlaceWindow(TScreenPoint topLeft) override;
  TScreenPoint WindowPosition() const override;
  void SizeWindow(const std::optional<TWindowSize>& kept) override;
  std::optional<TWindowSize> WindowSize() const override;
  void RequestClose() override;
  std::optional<std::u16string> AskSaveFile(std::u16string_view suggestedName) override;
  std::optional<std::u16string> AskOpenFile() override;
  void ReadingProgressed() override;
  void KeepPainting() override;

  // LayerGridEvents
  void CellCommitted(int col, int row, std::u16string_view text) override;
  void ClearRequested() override;
  void CopyRequested() override;
  void PasteRequested() override;
  void CutRequested() override;
  void FillDownRequested() override;
  void UndoRequested() override;
  void RedoRequested() override;
  void EnterPressed(bool inEditor) override;
  void GridDoubleClicked() override;
  void RowsInUseToggled() override;
  bool RowsInUseOnly() const override;
  int64_t RowElements(int row) const override;
  std::u16string CellShown(int col, int row) const override;
  TPlaceState CellMark(int col, int row) const override;
  std::u16string CellToolTip(int col, int row) const override;
  std::vector<TPickerRow> PickerRows() const override;
  void ValuePicked(int32_t value) override;
  int ShownTab() const override;
  std::u16string TableMenuItem(int index) const override;
  void CopyTableRequested(int index) override;
  void ExportTableRequested() override;
  void ImportTableRequested() override;
  void ExportAllTablesRequested() override;
  void ImportAllTablesRequested() override;
  void SelectionMoved() override;
  bool PreviewShown() const override { return previewInHelpPlace_; }
  void PreviewToggled() override { TogglePreview(); }

  // PreviewPaneEvents
  void PreviewRowClicked(int row) override;
  // The picture of the store read, once it is there; the lit rows and the table shown.
  void UpdatePreview();

  friend class BaseWindow<MainWindow>;
  static LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK StatusLineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnPaint();
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  LRESULT OnCtlColor(HDC dc, HWND control);
  void OnActivate(bool active);
  void OnTableListCommand(int code);
  void OnClose();
  void OnDestroy();
  void OnReadingProgressed();
  void OnNcDestroy();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnSize();
  void OnGetMinMaxInfo(MINMAXINFO& limits);

  void CreateControls();
  // Fonts and what the captions need in them, for the window's DPI.
  void ApplyDpi();
  // Every control in its place for the client area as it is now.
  void LayoutControls();
  // The outer size of the window whose client area is `client`, at the window's DPI.
  SIZE OuterSize(SIZE client) const;
  // The window's rectangle while restored, in screen coordinates, maximised or not.
  RECT RestoredRect() const;
  // The caption's and the task switcher's icons at the system's icon sizes for the DPI.
  void SetIcons();
  void MoveFocus(int step);
  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z: the tables' undo and redo, except where an edit field keeps
  // its own (the comment, a cell being edited). True when the key was taken.
  bool UndoKey(const MSG& message);
  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp, from any control: the next or previous
  // table. True when the key was taken.
  bool NextTableKey(const MSG& message);
  // Enter in the comment or the bulk field: back to the grid, never OK. True when taken.
  bool EnterKey(const MSG& message);
  void ShowStatus();
  void ShowTableList();
  void PaintStatusLine(HWND status, HDC dc);
  // The lines the longest status takes in a status line `labelWidth` wide, measured in its font.
  int StatusLinesAt(int labelWidth);
  void SetControlText(ControlId id, std::u16string_view text);

  // Where the reading in the background posts its progress, from creation until destruction;
  // before form_, which stops that reading as it goes.
  std::atomic<HWND> progressTarget_{nullptr};
  TForm1 form_;
  LayerGrid grid_;
  PreviewPane preview_;
  std::unique_ptr<TPreviewPicture> picture_;
  const TJGdata* pictured_ = nullptr;  // the store picture_ was made of
  TLayerTable previewTable_{};         // the table the target colours follow
  bool previewInHelpPlace_ = false;
  TabToolTips tabTips_;
  UiFonts fonts_;
  UINT dpi_ = 96;
  layout::TCaptionRoom captionRoom_;  // measured for dpi_
  bool laidOut_ = false;              // the controls exist and were measured
  std::map<int, int> statusLinesAt_;  // by the line's width, for dpi_: measured once each
  bool opensMaximised_ = false;       // kept so from the last OK
  bool endsMessageLoop_ = true;
  bool updating_ = false;  // texts set from the behaviour: their change events are not the user's
  HWND lastFocus_ = nullptr;
  // Made with the window (the icons again for a new DPI) and freed with it.
  Brush panelBrush_;
  Brush memoBrush_;
  Icon smallIcon_;
  Icon bigIcon_;
};
