// The packed output buffer behaves as the array of texts the writer relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jww/TMemLines.h"

namespace {

std::vector<std::u16string> Held(const TMemLines& lines) {
  std::vector<std::u16string> held;
  for (std::size_t i = 0; i < lines.size(); ++i)
    held.push_back(lines[i]);
  return held;
}

TEST(MemLines, LinesComeBackAsTheyWereStoredWhateverTheirCharacters) {
  const std::vector<std::u16string> texts = {u"lc1",
                                             u"",
                                             u"ch 0 0 1 0 \"日本語",
                                             u"\u007f\u0080",   // last ASCII, first other
                                             u"h#\U0001F600x",  // surrogate pair
                                             std::u16string(1, u'\0') + u"z",  // a zero unit
                                             u"cn\"$<ＭＳ ゴシック>",
                                             std::u16string(5000, u'x')};
  TMemLines lines;
  for (std::size_t i = 0; i < texts.size(); ++i)
    lines.store(i, texts[i]);
  EXPECT_EQ(lines.size(), texts.size());
  EXPECT_EQ(Held(lines), texts);

  // Saving sees runs of ASCII lines with their line ends, and every other line alone.
  const TMemLines::TRun ascii = lines.run(0, texts.size());
  EXPECT_FALSE(ascii.wide);
  EXPECT_EQ(ascii.lines, 2u);
  EXPECT_EQ(ascii.bytes, "lc1\r\n\r\n");
  EXPECT_EQ(lines.run(0, 1).bytes, "lc1\r\n");  // a run stops at the limit
  const TMemLines::TRun wide = lines.run(2, texts.size());
  EXPECT_TRUE(wide.wide);
  EXPECT_EQ(wide.lines, 1u);
  EXPECT_EQ(wide.bytes.size(), texts[2].size() * 2);
  EXPECT_EQ(lines.run(5, texts.size()).bytes, std::string("\0z\r\n", 4));
  EXPECT_EQ(lines.run(texts.size(), texts.size() + 5).lines, 0u);

  // The same lines given as an ASCII head and the rest pack the same, whichever the rest holds.
  TMemLines parts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::u16string& text = texts[i];
    std::size_t head = 0;
    while (head < text.size() && head < 4 && text[head] < 0x80)
      ++head;
    parts.store(i, std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(head)),
                std::u16string_view(text).substr(head));
  }
  EXPECT_EQ(Held(parts), texts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(parts.run(i, i + 1).bytes, lines.run(i, i + 1).bytes) << i;
    EXPECT_EQ(parts.run(i, i + 1).wide, lines.run(i, i + 1).wide) << i;
  }
}

TEST(MemLines, LengthAndHeldLinesFollowTheArrayRules) {
  TMemLines lines;
  EXPECT_TRUE(lines.empty());
  lines.resize(1000);
  EXPECT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.stored(), 0u);
  EXPECT_EQ(lines[999], u"");   // beyond what was written: empty
  EXPECT_EQ(lines[5000], u"");  // beyond the length too, without reading out of bounds

  // A later index pads with empty lines; an earlier one drops everything after it.
  lines.store(0, u"a");
  lines.store(3, u"dé");
  EXPECT_EQ(lines.stored(), 4u);
  EXPECT_EQ(lines[1], u"");
  EXPECT_EQ(lines[3], u"dé");
  lines.store(1, u"b");
  EXPECT_EQ(lines.stored(), 2u);
  EXPECT_EQ(lines[1], u"b");
  EXPECT_EQ(lines[3], u"");
  EXPECT_EQ(lines.size(), 1000u);

  // Storing past the length lengthens the array.
  lines.store(1200, u"c");
  EXPECT_EQ(lines.size(), 1201u);
  EXPECT_EQ(lines[1200], u"c");

  // A shorter length drops the lines beyond it; growing again brings back empty ones.
  lines.resize(1);
  lines.resize(10);
  EXPECT_EQ(Held(lines),
            (std::vector<std::u16string>{u"a", u"", u"", u"", u"", u"", u"", u"", u"", u""}));
  lines.assign(3, u"hq");
  EXPECT_EQ(Held(lines), (std::vector<std::u16string>{u"hq", u"hq", u"hq"}));
  lines.clear();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines[0], u"");

  TMemLines moved = std::move(lines);
  moved.store(0, u"x");
  EXPECT_EQ(moved[0], u"x");
  lines = TMemLines();
  EXPECT_TRUE(lines.empty());
}

TEST(MemLines, AWideLineDroppedAndRewrittenAsAsciiLeavesNoTrace) {
  TMemLines lines;
  lines.reserve(4, 8);  // small room: the rewrites below must regrow
  lines.store(0, u"z1");
  lines.store(1, u"文字文字文字文字文字");
  lines.store(1, u"0 0 10 0");
  lines.store(2, std::u16string(100, u'9'));
  EXPECT_EQ(lines[0], u"z1");
  EXPECT_EQ(lines[1], u"0 0 10 0");
  EXPECT_EQ(lines.run(0, 3).bytes, "z1\r\n0 0 10 0\r\n" + std::string(100, '9') + "\r\n");
  EXPECT_EQ(lines[2], std::u16string(100, u'9'));
}

}  // namespace
