// The ids of the main window's controls, named after the control. OK and Cancel carry the values
// the dialog manager sends for Enter and Esc (IDOK and IDCANCEL), so that both keys reach them.
#pragma once

enum ControlId : int {
  kOkButton = 1,      // IDOK
  kCancelButton = 2,  // IDCANCEL
  kClearGroupsButton = 100,
  kClearLayersButton,
  kTabControl,
  kCommentLabel,
  kCommentEdit,
  kLayerGrid,
  kHelpMemo,
  kPointsCheckBox,  // the five check boxes in a row: kPointsCheckBox + box number
  kTextsCheckBox,
  kDimensionsCheckBox,
  kSolidsCheckBox,
  kAnyColourCheckBox,
  kBulkInputLabel,
  kBulkInputEdit,
  kStatusLabel,
  kRowsInUseCommand,        // the grid's context menu: only the rows in use, or all rows
  kExportTableCommand,      // the grid's context menu: the table shown to a CSV file
  kImportTableCommand,      // and a CSV file into it
  kExportAllTablesCommand,  // the grid's context menu: all twenty tables to one CSV file
  kImportAllTablesCommand,  // and one file into all twenty
  kTableList,               // the drop-down beside the tabs naming every table
  kPreviewPane,
  kPreviewCommand,  // the grid's context menu and F6: the preview pane in the help text's place
  kCopyTableCommand = 200,  // the grid's context menu: copy to tab n, kCopyTableCommand + n

  kPickValueCommand = 250,    // the grid's context menu: the picker of the current cell
  kPickedValueCommand = 300,  // the picker: value n, kPickedValueCommand + n
  // The grid's context menu: its editing items.
  kCutCommand = 400,
  kCopyCommand,
  kPasteCommand,
  kDeleteCommand,
  kUndoCommand,
  kRedoCommand,
};

// The icon in w418.rc.
inline constexpr int kAppIcon = 1;
