// Every text of the main window that the user reads: caption, control captions, status texts,
// confirmation and error messages, and the help text. The front end draws them; the behaviour and
// the tests use the same constants, so that a text exists exactly once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "layers/ConversionWarnings.h"
#include "layers/LayerStates.h"

namespace window_texts {

inline constexpr std::u16string_view kCaption = u"w418－線色→レイヤ変換";

inline constexpr std::u16string_view kOkCaption = u"ＯＫ (&Y)";
inline constexpr std::u16string_view kCancelCaption = u"キャンセル (&N)";
inline constexpr std::u16string_view kClearGroupsCaption = u"レイヤグループクリア";
inline constexpr std::u16string_view kClearLayersCaption = u"レイヤクリア";
inline constexpr std::u16string_view kCommentCaption = u"コメント";
inline constexpr std::u16string_view kBulkInputCaption = u"一括入力値";
inline constexpr std::u16string_view kCheckBoxCaptions[5] = {u"点", u"文字", u"寸法図形",
                                                             u"ソリッド", u"任意色"};
inline constexpr std::u16string_view kGroupColumnTitle = u"レイヤグループ";
inline constexpr std::u16string_view kLayerColumnTitle = u"レイヤ";

// Status line.
inline constexpr std::u16string_view kRangeSelectHint =
    u"表をダブルクリックすると範囲選択モードになります";
inline constexpr std::u16string_view kNormalInputHint =
    u"表をダブルクリックすると通常入力モードになります\u3000\u3000\u3000";
inline constexpr std::u16string_view kConverting = u"処理中です";
inline constexpr std::u16string_view kSaving = u"ファイル生成中です";
inline constexpr std::u16string_view kReading = u"読み込み中です";
// A status text with how far the work has come: "読み込み中です 42%".
std::u16string WithPercent(std::u16string_view text, int percent);

// What the selection holds: the count beside a row's name, the live total, the grid's menu.
std::u16string CountText(int64_t count);  // "1,234"
std::u16string LiveTotal(int64_t moved, int64_t staying);
// The live total followed by what OK will not do as the table says.
std::u16string WithWarnings(std::u16string total, std::span<const TConversionWarning> warnings);
inline constexpr std::u16string_view kShowRowsInUse = u"要素のある行だけ表示(&U)\tCtrl+U";
inline constexpr std::u16string_view kShowAllRows = u"すべての行を表示(&A)\tCtrl+U";
// The grid's editing items, their keys shown; their letters leave the other items' alone.
inline constexpr std::u16string_view kCutMenu = u"切り取り(&T)\tCtrl+X";
inline constexpr std::u16string_view kCopyMenu = u"コピー(&O)\tCtrl+C";
inline constexpr std::u16string_view kPasteMenu = u"貼り付け(&P)\tCtrl+V";
inline constexpr std::u16string_view kDeleteMenu = u"削除(&D)\tDelete";
inline constexpr std::u16string_view kUndoMenu = u"元に戻す(&Z)\tCtrl+Z";
inline constexpr std::u16string_view kRedoMenu = u"やり直し(&R)\tCtrl+Y";
// The status line after a paste or a typed value: how many cells took -1 for a text that is no
// value 0 to 15.
std::u16string CellsTookLeaveAsIs(int count);
// The preview pane: shown in the help text's place by F6 and the grid's menu; its own menu.
inline constexpr std::u16string_view kShowPreviewMenu = u"プレビューを表示(&V)\tF6";
inline constexpr std::u16string_view kHidePreviewMenu = u"プレビューを隠す(&V)\tF6";
inline constexpr std::u16string_view kTargetColoursMenu = u"移動先のレイヤグループの色で表示(&G)";
inline constexpr std::u16string_view kFitPreviewMenu = u"全体を表示(&F)\tHome";

// The confirmation before a column is cleared.
inline constexpr std::u16string_view kConfirmTitle = u"確認";
std::u16string ClearGroupsQuestion();
std::u16string ClearLayersQuestion();
// The confirmation at OK when the conversion will not do everything the table says.
std::u16string WarningsQuestion(std::span<const TConversionWarning> warnings);

// Why the host's file will not be converted: in the status line from the start (in place of the
// live total, short enough for the line), and in a message box when OK is pressed all the same.
inline constexpr std::u16string_view kTempMissing =
    u"JWC_TEMP.TXT がありません。Jw_cad の外部変形から起動してください";
inline constexpr std::u16string_view kTempUnreadable =
    u"JWC_TEMP.TXT を読めません。外部変形から起動し直してください";
inline constexpr std::u16string_view kTempNotExchange =
    u"JWC_TEMP.TXT は Jw_cad が書いたファイルではないため変換しません";
inline constexpr std::u16string_view kTempAlreadyConverted =
    u"JWC_TEMP.TXT は変換済みです（Jw_cad がまだ読み込んでいません）";
inline constexpr std::u16string_view kTempReadOnly =
    u"JWC_TEMP.TXT は読み取り専用です（変換結果を書き込めません）";
std::u16string TempFileNotConverted(std::u16string_view problem, std::u16string_view path);

// Failures the user must know about: the host's file or the presets were not written.
inline constexpr std::u16string_view kErrorTitle = u"w418－線色→レイヤ変換";
std::u16string TempFileNotWritten(std::u16string_view path);
std::u16string SettingsNotWritten(std::u16string_view path);
// At start: the settings file is no settings file of this program. The window opens with the
// defaults, and OK keeps that file as `keptAs` (a name in the same folder) beside the new one.
std::u16string SettingsFileNotRecognised(std::u16string_view path, std::u16string_view keptAs);
// At start and on OK: the settings file is there but could not be read (another program holds
// it, or no permission). The window opens with the defaults and never writes that file.
inline constexpr std::u16string_view kSettingsUnreadable =
    u"設定ファイル w418.dat を読めないため既定の設定で開きました（ＯＫでも保存しません）";
std::u16string SettingsFileUnreadable(std::u16string_view path);
std::u16string SettingsLeftUnread(std::u16string_view path);

// Tables as a whole: the tab strip's tooltips, the grid's menu, copying a table to another, and
// a table written to or read from a CSV file.
std::u16string TableNumber(int n);  // "①" to "⑳"
std::u16string TableToolTip(int n, std::u16string_view comment);
// An item of the copy menu: the table's number and comment, '&' kept from becoming a mnemonic.
std::u16string TableMenuItem(int n, std::u16string_view comment);
inline constexpr std::u16string_view kCopyTableMenu = u"この設定表を別の設定表へコピー(&C)";
inline constexpr std::u16string_view kExportTableMenu = u"この設定表をファイルへ書き出す(&E)...";
inline constexpr std::u16string_view kImportTableMenu = u"ファイルからこの設定表へ読み込む(&I)...";
std::u16string OverwriteTableQuestion(int from, int to);
std::u16string TableFileName(int n);  // the save dialog's suggestion
inline constexpr std::u16string_view kTableFileFilterName = u"CSV (*.csv)";
inline constexpr std::u16string_view kTabSeparatedFilterName = u"タブ区切りテキスト (*.txt;*.tsv)";
inline constexpr std::u16string_view kAllFilesFilterName = u"すべてのファイル (*.*)";
inline constexpr std::u16string_view kExportTableTitle = u"設定表の書き出し";
inline constexpr std::u16string_view kImportTableTitle = u"設定表の読み込み";
std::u16string TableNotExported(std::u16string_view path);
// The status line after a file was read into table `n`: the file's name.
std::u16string TableImported(int n, std::u16string_view path);
// Why a file was not read into the table (`line` 0: the file as a whole).
std::u16string TableNotImported(std::u16string_view path, std::size_t line,
                                std::u16string_view problem);
// The CSV file's own words: its first line and the key of its comment line.
inline constexpr std::u16string_view kTableFileRowTitle = u"線色";
inline constexpr std::u16string_view kTableFileCommentKey = u"コメント";
// What is wrong with a file, or with one of its lines.
inline constexpr std::u16string_view kTableFileUnreadable = u"ファイルを読めません";
inline constexpr std::u16string_view kTableFileIsWorkbook =
    u"表計算ソフトのブック形式のファイルです。CSV で保存してから読み込んでください";
std::u16string TableFileTooLarge(std::size_t maxBytes);
inline constexpr std::u16string_view kTableFileNoRows =
    u"設定表の行がありません（1 列目に「線色 1」などの行名か、1～266 の行番号が必要です）";
inline constexpr std::u16string_view kTableFileUnclosedQuote =
    u"\"（ダブルクォート）で始まった欄が閉じていません";
std::u16string TableFileUnknownRow(std::u16string_view name);
std::u16string TableFileDuplicateRow(std::u16string_view name, std::size_t firstLine);
std::u16string TableFileDuplicateComment(std::size_t firstLine);
std::u16string TableFileBadValue(std::u16string_view column, std::u16string_view text);
inline constexpr std::u16string_view kTableFileExtraField =
    u"レイヤの列より右に値があります（カンマを含む文字は \"\" で囲みます）";
inline constexpr std::u16string_view kTableFileCommentExtraField =
    u"コメントの列より右に値があります（カンマを含むコメントは \"\" で囲みます）";
inline constexpr std::u16string_view kTableFileCommentLineBreak = u"コメントに改行があります";
inline constexpr std::u16string_view kTableFileLoneSurrogate =
    u"文字として読めない符号（対になっていないサロゲート）があります";
std::u16string TableFileCommentTooLong(std::size_t maxUnits);

// The host's names and states in the grid (#gn): a state as the picker names it, why a cell is
// marked, a column title's tooltip with the full name, the picker's lines and its menu item.
std::u16string PlaceStateName(TPlaceState state);
std::u16string MarkReason(TPlaceState state, int64_t elements);
std::u16string NamedColumnTip(std::u16string_view title, std::u16string_view named);
std::u16string PickerItem(std::u16string_view label, std::u16string_view state, int64_t elements);
inline constexpr std::u16string_view kPickerMenu = u"一覧から選ぶ(&L)...\tAlt+↓";
// All twenty tables: the drop-down beside the tabs, and all of them in one CSV file.
std::u16string TableListItem(int n, std::u16string_view comment);  // "③  comment"
inline constexpr std::u16string_view kExportAllTablesMenu =
    u"すべての設定表をファイルへ書き出す(&W)...";
inline constexpr std::u16string_view kImportAllTablesMenu =
    u"ファイルからすべての設定表へ読み込む(&F)...";
inline constexpr std::u16string_view kAllTablesFileName = u"設定表すべて.csv";
// `numbers`: the tables that hold anything and would change, as "①②⑤".
std::u16string OverwriteAllTablesQuestion(std::u16string_view numbers);
std::u16string AllTablesNotImported(std::u16string_view path, std::size_t line,
                                    std::u16string_view problem);
inline constexpr std::u16string_view kAllTablesFileColumnCount =
    u"列の数が足りません（すべての設定表のファイルは、線色と ①～⑳ のレイヤグループとレイヤの "
    u"41 列です）";
inline constexpr std::u16string_view kAllTablesFileExtraField =
    u"⑳レイヤの列より右に値があります（カンマを含む文字は \"\" で囲みます）";
std::u16string AllTablesFileCommentInLayerColumn(int n);

// The help text beside the grid, one entry per line, each with its leading ideographic spaces.
std::span<const std::u16string_view> HelpLines();

}  // namespace window_texts
