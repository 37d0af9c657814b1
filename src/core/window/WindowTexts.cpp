/*
 * Builds the texts shown to the user that need a value put in: counts, paths, table numbers, line
 * numbers. The functions share no mutable state and return new strings, so they can be called in
 * any order; only the help lines are handed out as a view of constant data. Numbers pass through a
 * few formatters: CountText groups digits by thousands, Decimal leaves them plain and TableNumber
 * gives a circled number. User text such as comments and row names goes through OneLine wherever
 * it must fit on one line.
 */
#include "window/WindowTexts.h"

#include "MyFunc.h"

namespace window_texts {
namespace {

// Begins with a line break because both clear questions append it directly to their own sentence.
constexpr std::u16string_view kClearNote =
    u"\r\n（※画面切替／[OK]をせず[キャンセル]をした場合は保存されません）";

constexpr std::u16string_view kHelpLines[] = {
    u"◆-1値は変換しません",
    u"◆レイヤグループ,レイヤ",
    u"\u3000の値は、0～15で指定",
    u"\u3000して下さい。",
    u"\u3000（A=10,B=11,～,F=15）",
    u"◆左下部分のチェックを",
    u"\u3000していない要素は",
    u"\u3000変換しません",
    u"\u3000（任意色＝任意色の",
    u"\u3000\u3000ソリッド図形）",
    u"◆レイヤグループの",
    u"\u3000縮尺が異なる場合、",
    u"\u3000図寸で扱うため",
    u"\u3000見た目は同じですが",
    u"\u3000寸法が変わります",
    u"◆寸法図形は",
    u"\u3000寸法値線が優先されます",
    u"\u3000",
    u"◆ブロック図形内のものは",
    u"\u3000処理出来ませんので",
    u"\u3000御注意下さい。",
    u"\u3000ブロック編集内で行う",
    u"\u3000場合には、本ソフトを",
    u"\u3000Jw_cadのインストール・",
    u"\u3000フォルダに配置して",
    u"\u3000実行を行う必要がある",
    u"\u3000場合があります。",
    u"◆曲線属性・寸法グループ",
    u"\u3000は消失しますので",
    u"\u3000御注意下さい。",
    u"\u3000下さい。",
};

}  // namespace

std::u16string ClearGroupsQuestion() {
  return std::u16string(
             u"この設定画面のレイヤグループ設定をクリア(-1値化)します。よろしいですか？") +
         std::u16string(kClearNote);
}

std::u16string ClearLayersQuestion() {
  return std::u16string(u"この設定画面のレイヤ設定をクリア(-1値化)します。よろしいですか？") +
         std::u16string(kClearNote);
}

// Builds the number from its last digit, inserting each further digit at the front. The loop body
// runs before its test, so 0 gives "0" and not an empty text.
std::u16string CountText(int64_t count) {
  std::u16string digits;
  const bool negative = count < 0;
  // The negation is done in unsigned arithmetic, since negating the smallest int64_t as a signed
  // value would overflow.
  uint64_t rest = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  int n = 0;
  do {
    // A comma goes in before the 4th, 7th, 10th digit and so on, counted from the right. For 1234
    // the text grows as "4", "34", "234", then ",234" and "1,234"; 123 ends with n at 3 and gets
    // no comma.
    if (n > 0 && n % 3 == 0) digits.insert(digits.begin(), u',');
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
    ++n;
  } while (rest != 0);
  // The sign is added after grouping, so it never counts as a digit: -123 stays "-123".
  return negative ? u"-" + digits : digits;
}

std::u16string WithPercent(std::u16string_view text, int percent) {
  std::u16string shown(text);
  shown += u' ';
  AppendIntText(shown, percent);
  shown += u'%';
  return shown;
}

std::u16string LiveTotal(int64_t moved, int64_t staying) {
  return u"移動 " + CountText(moved) + u" 件・そのまま " + CountText(staying) + u" 件";
}

// Appends one part per warning, in the order of the span. With no warnings the total comes back
// unchanged.
std::u16string WithWarnings(std::u16string total, std::span<const TConversionWarning> warnings) {
  for (const TConversionWarning& warning : warnings) {
    switch (warning.kind) {
      case TWarningKind::NotWrittenBack:
        total += u"・" + CountText(warning.count) + u" 件は書き戻せません";
        break;
      case TWarningKind::KeptProtected:
        total += u"・プロテクト " + CountText(warning.count) + u" 件";
        break;
      case TWarningKind::OutOfSight:
        total += u"・非表示 " + CountText(warning.count) + u" 件";
        break;
    }
  }
  return total;
}

// Builds one sentence per warning that needs an answer, then the closing question. An empty span,
// or one holding only OutOfSight, still yields the bare closing question, so the caller decides
// whether to ask at all.
std::u16string WarningsQuestion(std::span<const TConversionWarning> warnings) {
  std::u16string question;
  bool keptBack = false;
  for (const TConversionWarning& warning : warnings) {
    switch (warning.kind) {
      case TWarningKind::NotWrittenBack:
        question += u"書き戻せない要素が " + CountText(warning.count) +
                    u" 件あります。変換すると Jw_cad から消えます。";
        break;
      case TWarningKind::KeptProtected:
        question += u"移動先がプロテクトされている要素が " + CountText(warning.count) +
                    u" 件あります。これらは移動せずに残します。";
        // Elements will stay behind, so the closing question asks about converting the rest. One
        // such warning is enough, wherever it stands in the span.
        keptBack = true;
        break;
      case TWarningKind::OutOfSight:
        break;  // said in the status line; not asked
    }
  }
  return question + (keptBack ? u"残りを変換しますか？" : u"変換しますか？");
}

std::u16string TempFileNotConverted(std::u16string_view problem, std::u16string_view path) {
  return std::u16string(problem) + u"\r\n" + std::u16string(path) +
         u"\r\nこのファイルは書き換えず、作成もしません。図面は変更されません。";
}

std::u16string TempFileNotWritten(std::u16string_view path) {
  return u"変換結果を書き込めませんでした。図面は変更されません。\r\n" + std::u16string(path) +
         u"\r\n（ディスクの空き容量や、ほかのソフトがファイルを開いていないか確認してください）";
}

std::u16string SettingsNotWritten(std::u16string_view path) {
  return u"設定を保存できませんでした。表の変更は保存されていません。\r\n" + std::u16string(path);
}

std::u16string SettingsFileNotRecognised(std::u16string_view path, std::u16string_view keptAs) {
  return u"設定ファイルが w418 の設定ファイルではないため、既定の設定で開きます。\r\n" +
         std::u16string(path) + u"\r\n（ＯＫで閉じると、このファイルは " + std::u16string(keptAs) +
         u" として同じフォルダに残し、新しい設定を保存します。キャンセルでは何も変わりません）";
}

std::u16string SettingsFileUnreadable(std::u16string_view path) {
  return u"設定ファイルを読めないため、既定の設定で開きます（他のソフトが開いているか、読む権限が"
         u"ありません）。\r\n" +
         std::u16string(path) +
         u"\r\n（ＯＫでは画面の設定で変換しますが、このファイルは書き換えずにそのまま残します）";
}

std::u16string SettingsLeftUnread(std::u16string_view path) {
  return u"設定ファイルを起動時に読めなかったため、表の変更は保存していません（ファイルはそのまま"
         u"残しています）。\r\n" +
         std::u16string(path);
}

// Relies on ① to ⑳ being consecutive in Unicode (U+2460 to U+2473): n = 3 gives U+2462, ③. The
// range is not checked, so n must be 1 to 20.
std::u16string TableNumber(int n) {
  return std::u16string(1, static_cast<char16_t>(u'①' + (n - 1)));
}

namespace {

// Tooltips and menu items are one line of bounded width.
std::u16string OneLine(std::u16string_view text, std::size_t maxUnits) {
  // The limit counts UTF-16 units, and substr takes the whole text when it is shorter. A cut text
  // ends up one unit longer than maxUnits because of the ellipsis.
  std::u16string line(text.substr(0, maxUnits));
  for (char16_t& c : line) {
    // Each control character becomes one space, so a CR LF pair leaves two and the length stays
    // the same. In a menu item, a tab would also start the shortcut column.
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  if (text.size() > maxUnits) line += u'…';
  return line;
}

// Plain digits without grouping, for line numbers, sizes and file names. Zero gives "0".
std::u16string Decimal(std::size_t n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

}  // namespace

std::u16string TableToolTip(int n, std::u16string_view comment) {
  const std::u16string head = u"設定表 " + TableNumber(n);
  if (comment.empty()) return head + u"（コメントなし）";
  return head + u"：" + OneLine(comment, 100);
}

std::u16string TableMenuItem(int n, std::u16string_view comment) {
  std::u16string item = TableNumber(n);
  if (!comment.empty()) item += u"  " + OneLine(comment, 40);
  std::u16string escaped;
  // Doubling comes after OneLine has shortened the comment, so the added characters don't use up
  // its limit and a cut cannot separate a pair. "A&B" becomes "A&&B", which a menu shows as "A&B".
  for (const char16_t c : item) {
    escaped += c;
    if (c == u'&') escaped += u'&';
  }
  return escaped;
}

std::u16string OverwriteTableQuestion(int from, int to) {
  return u"設定表 " + TableNumber(to) + u" を、設定表 " + TableNumber(from) +
         u" の値とコメントで上書きします。よろしいですか？\r\n（Ctrl+Z で元に戻せます）";
}

// Tens and units are written separately to keep a leading zero: 3 gives "設定表03.csv" and 20 gives
// "設定表20.csv", so the names sort in table order.
std::u16string TableFileName(int n) {
  return u"設定表" + Decimal(static_cast<std::size_t>(n / 10)) +
         Decimal(static_cast<std::size_t>(n % 10)) + u".csv";
}

std::u16string TableNotExported(std::u16string_view path) {
  return u"設定表をファイルに書き出せませんでした。\r\n" + std::u16string(path) +
         u"\r\n（書き込みのできるフォルダか、ほかのソフトがファイルを開いていないか確認してください"
         u"）";
}

std::u16string TableImported(int n, std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  // Without a separator the whole path is already the name; otherwise the name starts just after
  // the last one of either kind.
  const std::u16string_view name =
      slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  return TableNumber(n) + u" に " + std::u16string(name) + u" を読み込みました";
}

std::u16string CellsTookLeaveAsIs(int count) {
  // The count must not be negative: the cast would turn it into a huge number.
  return u"0～15 でない値 " + Decimal(static_cast<std::size_t>(count)) +
         u" 個は -1（変更しない）にしました";
}

std::u16string TableNotImported(std::u16string_view path, std::size_t line,
                                std::u16string_view problem) {
  std::u16string text = u"このファイルは設定表として読み込めません。設定表は変わりません。\r\n" +
                        std::u16string(path) + u"\r\n";
  if (line > 0) text += Decimal(line) + u" 行目: ";
  return text + std::u16string(problem);
}

std::u16string TableFileTooLarge(std::size_t maxBytes) {
  // Integer division drops any part of a KB, so a limit that is no multiple of 1024 is shown
  // rounded down.
  return u"ファイルが大きすぎます（設定表のファイルは " + Decimal(maxBytes / 1024) +
         u" KB までです）";
}

std::u16string TableFileUnknownRow(std::u16string_view name) {
  std::u16string text(u"「");  // appended, not concatenated: GCC 12 warns of a false overlap
  text += OneLine(name, 40);
  return text + u"」という行はありません（1 列目は「線色 1」などの行名か、1～266 の行番号です）";
}

std::u16string TableFileDuplicateRow(std::u16string_view name, std::size_t firstLine) {
  std::u16string text(u"「");
  text += OneLine(name, 40);
  return text + u"」の行が 2 度あります（" + Decimal(firstLine) + u" 行目と同じ行です）";
}

std::u16string TableFileDuplicateComment(std::size_t firstLine) {
  return u"コメントの行が 2 度あります（" + Decimal(firstLine) + u" 行目にもあります）";
}

std::u16string TableFileBadValue(std::u16string_view column, std::u16string_view text) {
  return std::u16string(column) + u"の値「" + OneLine(text, 20) +
         u"」は使えません（0～15、A～F、-1 か空欄です）";
}

std::u16string TableFileCommentTooLong(std::size_t maxUnits) {
  return u"コメントが長すぎます（" + Decimal(maxUnits) + u" 文字までです）";
}

// Same text as TableMenuItem but with '&' left single, so the two are not interchangeable.
std::u16string TableListItem(int n, std::u16string_view comment) {
  std::u16string item = TableNumber(n);
  if (!comment.empty()) item += u"  " + OneLine(comment, 40);
  return item;
}

std::u16string OverwriteAllTablesQuestion(std::u16string_view numbers) {
  return u"設定表 " + std::u16string(numbers) +
         u" を、ファイルの値とコメントで上書きします。よろしいですか？\r\n（Ctrl+Z "
         u"で元に戻せます）";
}

std::u16string AllTablesNotImported(std::u16string_view path, std::size_t line,
                                    std::u16string_view problem) {
  std::u16string text =
      u"このファイルはすべての設定表として読み込めません。設定表は変わりません。\r\n" +
      std::u16string(path) + u"\r\n";
  if (line > 0) text += Decimal(line) + u" 行目: ";
  return text + std::u16string(problem);
}

std::u16string AllTablesFileCommentInLayerColumn(int n) {
  return TableNumber(n) + u"レイヤの列に値があります（コメントは" + TableNumber(n) +
         u"レイヤグループの列に書きます）";
}

// The span points at constant data with static lifetime, so callers may keep it.
std::span<const std::u16string_view> HelpLines() {
  return kHelpLines;
}

std::u16string PlaceStateName(TPlaceState state) {
  switch (state) {
    case TPlaceState::Free:
      return u"編集可";
    case TPlaceState::DisplayOnly:
      return u"表示のみ";
    case TPlaceState::Hidden:
      return u"非表示";
    case TPlaceState::Protected:
      return u"プロテクト";
  }
  // Reached only for a value that no case names. Leaving out a default lets compilers warn when a
  // new state is not handled here.
  return {};
}

// Free gives an empty text, as there is nothing to explain.
std::u16string MarkReason(TPlaceState state, int64_t elements) {
  const std::u16string n = CountText(elements);
  switch (state) {
    case TPlaceState::Protected:
      return u"移動先がプロテクトされているため " + n + u" 件は移動しません";
    case TPlaceState::Hidden:
      return u"移動先が非表示のため " + n + u" 件は移動すると見えなくなります";
    case TPlaceState::DisplayOnly:
      return u"移動先が表示のみ（編集不可）です（" + n + u" 件）";
    case TPlaceState::Free:
      break;
  }
  return {};
}

std::u16string NamedColumnTip(std::u16string_view title, std::u16string_view named) {
  return std::u16string(title) + u"：" + std::u16string(named);
}

std::u16string PickerItem(std::u16string_view label, std::u16string_view state, int64_t elements) {
  std::u16string item;
  for (const char16_t c : label)
    item += c == u'&' ? u"&&" : std::u16string(1, c);  // no mnemonic
  item += u"\t";
  // Without a state the separator is left out too, and only the count follows the tab.
  if (!state.empty()) item += std::u16string(state) + u"・";
  return item + CountText(elements) + u" 件";
}

}  // namespace window_texts
