/*
 * Gathers the characters of the window's texts into sorted strings without repeats, and picks a
 * font by how many characters each candidate lacks. The caller does the counting through a
 * callback, so the choice itself needs no access to fonts.
 */
#include "window/UiFontChoice.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "layers/LayerTable.h"
#include "window/WindowTexts.h"

namespace ui_fonts {

namespace {

void AddCharacters(std::u16string& into, std::u16string_view text) {
  // A tab or line break has no glyph of its own and would wrongly count as lacking.
  for (const char16_t c : text)
    if (c >= u' ') into.push_back(c);
}

std::u16string SortedOnce(std::u16string text) {
  std::sort(text.begin(), text.end());
  // std::unique drops only equal neighbours, so the sort must come first: "2121" becomes "1122",
  // then "12".
  text.erase(std::unique(text.begin(), text.end()), text.end());
  return text;
}

constexpr std::array<std::u16string_view, 10> kUiFaces = {
    u"Meiryo UI", u"MS UI Gothic", u"Yu Gothic UI", u"MS Gothic",         u"Noto Sans CJK JP",
    u"IPAGothic", u"VL Gothic",    u"TakaoGothic",  u"WenQuanYi Zen Hei", u"Droid Sans Fallback"};

constexpr std::array<std::u16string_view, 8> kGothicFaces = {
    u"ＭＳ ゴシック", u"MS Gothic",   u"Noto Sans Mono CJK JP",  u"IPAGothic",
    u"VL Gothic",     u"TakaoGothic", u"WenQuanYi Zen Hei Mono", u"Droid Sans Fallback"};

}  // namespace

std::u16string GlyphsTheWindowDraws() {
  using namespace window_texts;
  std::u16string glyphs = u"0123456789,-%";
  for (int n = 1; n <= 20; ++n)
    AddCharacters(glyphs, TableNumber(n));
  for (const std::u16string_view text :
       {kCaption, kOkCaption, kCancelCaption, kCommentCaption, kBulkInputCaption, kGroupColumnTitle,
        kLayerColumnTitle, kRangeSelectHint, kNormalInputHint, kConverting, kSaving, kReading})
    AddCharacters(glyphs, text);
  // The sample numbers add nothing new, as the digits and the comma are in the starting set; the
  // call is for the wording around them.
  AddCharacters(glyphs, LiveTotal(1234567, 890));
  for (const std::u16string_view caption : kCheckBoxCaptions)
    AddCharacters(glyphs, caption);
  for (int row = 1; row <= kColourRows; ++row)
    AddCharacters(glyphs, ColourRowLabel(row));
  for (const std::u16string_view line : HelpLines())
    AddCharacters(glyphs, line);
  return SortedOnce(std::move(glyphs));
}

std::u16string GlyphsOfTheClearButtons() {
  std::u16string glyphs;
  AddCharacters(glyphs, window_texts::kClearGroupsCaption);
  AddCharacters(glyphs, window_texts::kClearLayersCaption);
  return SortedOnce(std::move(glyphs));
}

std::span<const std::u16string_view> UiFontCandidates() {
  return kUiFaces;
}
std::span<const std::u16string_view> GothicFontCandidates() {
  return kGothicFaces;
}

std::optional<std::size_t> ChooseFont(std::size_t count, const MissingGlyphs& missing) {
  std::optional<std::size_t> best;
  std::size_t fewest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::size_t> lacks = missing(i);
    // A font that is not there must not pass for one that lacks nothing.
    if (!lacks) continue;
    if (*lacks == 0) return i;
    // Strictly fewer, so the earlier font wins a tie: with 3, absent, 1 and 1 lacking, the answer
    // is index 2.
    if (!best || *lacks < fewest) {
      best = i;
      fewest = *lacks;
    }
  }
  return best;
}

}  // namespace ui_fonts
