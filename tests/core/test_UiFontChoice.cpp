// The window's UI font: the first candidate that holds every glyph the window draws.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/UiFontChoice.h"

namespace {

// ChooseFont sees only a count and a callback, so the test needs no real fonts. Candidates
// {Tahoma, Fallback, Other} lack 40, 3 and 3 glyphs: none covers, 3 is the fewest, and the tie
// goes to the earlier one, index 1.
TEST(UiFontChoice, TakesTheFirstFaceThatLacksNothingElseTheOneThatLacksFewest) {
  // What each face lacks; a face not in the map is not installed.
  const std::map<std::u16string, std::size_t> installed = {
      {u"Tahoma", 40}, {u"Meiryo UI", 0}, {u"IPAGothic", 0}, {u"Fallback", 3}, {u"Other", 3}};
  const struct {
    const char* what;
    std::vector<std::u16string> faces;
    // An index into faces, not a count; nullopt when no candidate is installed.
    std::optional<std::size_t> chosen;
  } cases[] = {
      {"the first face that covers, not a later one", {u"Tahoma", u"Meiryo UI", u"IPAGothic"}, 1},
      {"faces that are not there are passed over", {u"Yu Gothic UI", u"IPAGothic"}, 1},
      {"none covers: the one lacking fewest", {u"Tahoma", u"Fallback", u"Other"}, 1},
      {"a covering face after a partial one", {u"Fallback", u"IPAGothic"}, 1},
      {"none of them there", {u"Yu Gothic UI", u"VL Gothic"}, std::nullopt},
      {"no candidates", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Keeps two answers apart: nullopt for a face that is not installed, 0 for one that lacks
    // nothing.
    const auto missing = [&](std::size_t index) -> std::optional<std::size_t> {
      const auto found = installed.find(c.faces[index]);
      if (found == installed.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(ui_fonts::ChooseFont(c.faces.size(), missing), c.chosen) << c.what;
  }
}

TEST(UiFontChoice, TheGlyphsToCheckAreEveryDrawnCharacterOnce) {
  const std::u16string glyphs = ui_fonts::GlyphsTheWindowDraws();
  for (const std::u16string_view drawn :
       {u"0123456789", u"①⑩⑳", u"線色補助", u"ｿﾘｯﾄﾞ", u"SXF", u"ＯＫ", u"◆", u"移動件"})
    for (const char16_t c : drawn)
      EXPECT_NE(glyphs.find(c), std::u16string::npos) << static_cast<int>(c);
  // Strictly rising neighbours prove order and uniqueness in one pass. An empty string would skip
  // this loop, but the searches above would have failed on it.
  for (std::size_t i = 1; i < glyphs.size(); ++i)
    EXPECT_LT(glyphs[i - 1], glyphs[i]) << "in order, once each";
  const std::u16string gothic = ui_fonts::GlyphsOfTheClearButtons();
  EXPECT_NE(gothic.find(u'ク'), std::u16string::npos);
}

}  // namespace
