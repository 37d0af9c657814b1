#include "window/WindowTexts.h"

namespace window_texts {
namespace {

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

std::u16string CountText(int64_t count) {
  std::u16string digits;
  const bool negative = count < 0;
  uint64_t rest = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  int n = 0;
  do {
    if (n > 0 && n % 3 == 0) digits.insert(digits.begin(), u',');
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
    ++n;
  } while (rest != 0);
  return negative ? u"-" + digits : digits;
}

std::u16string LiveTotal(int64_t moved, int64_t staying) {
  return u"移動 " + CountText(moved) + u" 件・そのまま " + CountText(staying) + u" 件";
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

std::span<const std::u16string_view> HelpLines() {
  return kHelpLines;
}

}  // namespace window_texts
