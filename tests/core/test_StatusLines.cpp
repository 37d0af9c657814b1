// The status line broken into lines that fit its width, in a font where an ASCII character is
// 5 pixels wide and any other 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/ConversionWarnings.h"
#include "window/StatusLines.h"
#include "window/WindowTexts.h"

namespace {

// Checks how a status total and its message are split into lines that fit a width, and how many
// lines the longest status can need. Every measurement goes through Width, passed to the breaker
// as kWidth, so the expected breaks can be worked out by hand. The tests move from exact breaks,
// through a capped number of lines, to the longest status over a range of widths.
int Width(std::u16string_view text) {
  int width = 0;
  for (char16_t c : text)
    width += c < 0x80 ? 5 : 10;
  return width;
}

const TTextWidth kWidth = Width;

TEST(StatusLines, BreaksWhereALineEndsWellAndNeverInsideANumber) {
  // The 10 pixel gap counts too: 移動 1 件 is 45 wide and ヒントです 50, so with the gap they need 105 and
  // part at width 100. In the punctuation case あいう would fill 30 exactly, but う moves down so that
  // 、 does not begin a line.
  const struct {
    const char* what;
    std::u16string total, message;
    int width;
    std::vector<TStatusLine> lines;
  } cases[] = {
      {"all on one line", u"移動 1 件", u"ヒント", 200, {{u"移動 1 件", u"ヒント"}}},
      {"the message on a line of its own",
       u"移動 1 件",
       u"ヒントです",
       100,
       {{u"移動 1 件", u""}, {u"", u"ヒントです"}}},
      {"the total after a part's ・",
       u"移動 1,000,000 件・そのまま 2 件",
       u"",
       150,
       {{u"移動 1,000,000 件・", u""}, {u"そのまま 2 件", u""}}},
      {"a number kept whole", u"値 12345678", u"", 50, {{u"値", u""}, {u"12345678", u""}}},
      {"no line begins with punctuation",
       u"",
       u"あいう、えお",
       30,
       {{u"", u"あい"}, {u"", u"う、え"}, {u"", u"お"}}},
      {"a word wider than a line is cut", u"", u"abcdefgh", 20, {{u"", u"abcd"}, {u"", u"efgh"}}},
      {"the message alone", u"", u"あいうえ", 20, {{u"", u"あい"}, {u"", u"うえ"}}},
      {"nothing", u"", u"", 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TStatusLine> lines = BreakStatusLine(c.total, c.message, c.width, 10, kWidth);
    EXPECT_EQ(lines, c.lines);
    for (const TStatusLine& line : lines) {
      EXPECT_LE(Width(line.total), c.width);
      EXPECT_LE(Width(line.message), c.width);
    }
  }
}

TEST(StatusLines, WhatDoesNotFitTheLinesRunsOnInTheLastToBeCut) {
  // With at most 2 lines, the second takes all that is left, total and message joined by a space
  // in total, though that is 170 pixels against 60.
  const std::vector<TStatusLine> lines =
      BreakStatusLine(u"移動 1 件・そのまま 2 件", u"あいうえおかきくけこ", 60, 10, kWidth, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (TStatusLine{u"移動 1 件・", u""}));
  EXPECT_EQ(lines[1].total, u"そのまま 2 件 あいうえおかきくけこ");
  EXPECT_EQ(lines[1].message, u"");
}

// The longest status needs more lines in a narrower line, and each of its lines fits.
TEST(StatusLines, TheLongestStatusFitsTheLinesItIsGiven) {
  constexpr int64_t kMost = 9'999'999;
  const std::u16string longest = window_texts::WithWarnings(
      window_texts::LiveTotal(kMost, kMost), ConversionWarnings(kMost, kMost, kMost));
  // Starts above any count expected, so the first width passes; after that a wider line may never
  // need more lines.
  int previous = 100;
  for (int width : {250, 400, 520, 800, 1200, 3000}) {
    SCOPED_TRACE(width);
    const int needed = StatusLinesNeeded(width, 10, kWidth);
    EXPECT_LE(needed, previous);
    previous = needed;
    const std::vector<TStatusLine> lines =
        BreakStatusLine(longest, window_texts::kRangeSelectHint, width, 10, kWidth);
    EXPECT_LE(static_cast<int>(lines.size()), needed);
    std::u16string joined;
    for (const TStatusLine& line : lines) {
      EXPECT_LE(Width(line.total) + (line.message.empty() ? 0 : 10) + Width(line.message), width);
      joined += line.total + line.message;
    }
    // Nothing lost but the spaces at the breaks.
    std::u16string expected = longest + std::u16string(window_texts::kRangeSelectHint);
    // Breaks swallow spaces, so both sides are compared without them; a lost or repeated character
    // still shows.
    std::erase(expected, u' ');
    std::erase(joined, u' ');
    EXPECT_EQ(joined, expected);
  }
  EXPECT_EQ(StatusLinesNeeded(3000, 10, kWidth), 1);
  EXPECT_GE(StatusLinesNeeded(400, 10, kWidth), 3);
}

}  // namespace
