// Reading the exchange file, part one: the tokenizer and every line that is no element (file and
// header lines, names, running attributes, curve and dimension brackets, indicated points).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "ReaderTestSupport.h"
#include "TJGdataInspector.h"
#include "jww/JwwGaibu.h"
#include "jww/TempLineTokenizer.h"

namespace {

// Copies each token into a string of its own, so the list stays valid when the same tokenizer
// splits its next line. A blank line gives a list with one empty string, since Count() is 1 then.
std::vector<std::u16string> Tokens(const TTempLineTokenizer& tokenizer) {
  std::vector<std::u16string> tokens;
  for (int k = 0; k < tokenizer.Count(); ++k)
    tokens.emplace_back(tokenizer.Token(k));
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

struct TokenCase {
  std::u16string line;
  std::vector<std::u16string> tokens;
};

TEST(TempLineTokenizer, SplitsAsTheHostWrites) {
  const std::vector<TokenCase> cases = {
      {u"0 0 100 0", {u"0", u"0", u"100", u"0"}},
      {u"   -5000  0\t5000 \t 0", {u"-5000", u"0", u"5000", u"0"}},  // runs make no empty tokens
      {u"pt 1 2 ", {u"pt", u"1", u"2"}},      // a trailing separator does not count
      {u"pt 1 2\t \t", {u"pt", u"1", u"2"}},  // nor do several
      {u"ch 1 2 3 4 \"寸法 ①～⑳  平面図 ", {u"ch", u"1", u"2", u"3", u"4", u"寸法 ①～⑳  平面図 "}},
      {u"ch 1 2 3 4 \"", {u"ch", u"1", u"2", u"3", u"4", u""}},      // an empty quoted text counts
      {u"cn\"$<ＭＳ ゴシック>", {u"cn$<ＭＳ ゴシック>"}},            // the quote is dropped
      {u"file=C:\\jww\\図面 1.jww", {u"file=C:\\jww\\図面 1.jww"}},  // "=" is kept
      {u"a \"x \" y = \"z", {u"a", u"x \" y = \"z"}},  // no way back from the verbatim state
      {u"a\x01"
       u"b\x7f c",
       {u"ab\x7f", u"c"}},  // control characters are dropped, DEL is not
      {u"a \"b\tc\x1f"
       u"d",
       {u"a", u"bcd"}},  // also in the verbatim state
      {u"!x #", {u"!x", u"#"}},
      {u"lgn 壁  外部", {u"lgn", u"壁", u"外部"}},
  };
  // One tokenizer serves all cases on purpose: tokens or a verbatim state left over from a longer
  // earlier line would show up in the next comparison.
  TTempLineTokenizer tokenizer;
  for (const auto& c : cases) {
    tokenizer.Split(c.line);
    EXPECT_EQ(Tokens(tokenizer), c.tokens) << Narrow(c.line);
    // A line counts as blank only if it has no text at all. The case that ends in an empty quoted
    // token is still not blank, because "ch" and the numbers stand before it.
    EXPECT_FALSE(tokenizer.Blank());
  }
}

TEST(TempLineTokenizer, AsciiBytesSplitLikeTheirText) {
  const std::vector<std::string> lines = {"0 0 100 0",
                                          "  a  b\t",
                                          "x \"y  z",
                                          "file=a b",
                                          "a\x01"
                                          "b",
                                          "!=",
                                          "",
                                          "   ",
                                          "q \""};
  TTempLineTokenizer fromText, fromBytes, intoRoom;
  for (const std::string& line : lines) {
    // Widens byte by byte, which gives the right text only because every test line is plain ASCII.
    const std::u16string text(line.begin(), line.end());
    fromText.Split(text);
    fromBytes.SplitAscii(line);
    EXPECT_EQ(Tokens(fromBytes), Tokens(fromText)) << line;

    // Split into a caller's room: the same tokens, all inside the room, nothing written past it.
    for (const bool ascii : {true, false}) {
      // One guard character stands on each side of the room. "0 0 100 0" has 9 characters, so the
      // buffer has 11 and the room covers indexes 1 to 9. For the empty line only the two guards
      // remain, and nothing at all may be written.
      std::u16string buffer(line.size() + 2, u'#');
      char16_t* const room = buffer.data() + 1;
      if (ascii) {
        intoRoom.SplitAsciiInto(line, room);
      } else {
        intoRoom.SplitInto(text, room);
      }
      EXPECT_EQ(Tokens(intoRoom), Tokens(fromText)) << line;
      for (int k = 0; k < intoRoom.Count(); ++k) {
        EXPECT_GE(intoRoom.Token(k).data(), room) << line;
        // The end of a token may touch the end of the room but not pass it. With the empty line
        // both bounds coincide, so its single empty token must point exactly at the room.
        EXPECT_LE(intoRoom.Token(k).data() + intoRoom.Token(k).size(), room + line.size()) << line;
      }
      EXPECT_EQ(buffer.front(), u'#');
      EXPECT_EQ(buffer.back(), u'#');
    }
  }
}

// The rules one character at a time, as the header of the tokenizer states them.
std::vector<std::u16string> ReferenceTokens(std::u16string_view line) {
  std::vector<std::u16string> tokens(1);
  bool verbatim = false;
  for (const char16_t c : line) {
    if (verbatim) {
      if (c >= 0x20) tokens.back() += c;
    } else if (c == u' ' || c == u'\t') {
      if (!tokens.back().empty()) tokens.emplace_back();
    } else if (c == u'"' || c == u'=') {
      if (c == u'=') tokens.back() += c;
      verbatim = true;
    } else if (c >= 0x20) {
      tokens.back() += c;
    }
  }
  if (!verbatim && tokens.size() > 1 && tokens.back().empty()) tokens.pop_back();
  if (tokens.size() > TTempLineTokenizer::kMaxTokens) tokens.resize(TTempLineTokenizer::kMaxTokens);
  return tokens;
}

// Long lines are split sixteen characters at a time: separators, quotes, equals signs and
// control characters at every place against the blocks, in bytes and in UTF-16 alike, with
// characters above 0x7FFF and into a caller's room, never written past.
TEST(TempLineTokenizer, LongLinesSplitByTheRules) {
  std::mt19937 random(34);
  const std::u16string alphabet = u"0123456789.-ab  \t\t\"=!\x01\x1f\x7f\xe9";
  const std::u16string wide = u"\u3042\u9f8d\uff10";
  TTempLineTokenizer tokenizer;
  for (int k = 0; k < 20000; ++k) {
    const bool ascii = random() % 2 == 0;
    std::u16string text;
    const auto size = random() % 90;
    // Mostly plain lines; now and then one special character somewhere.
    const unsigned plain = random() % 3 == 0 ? 16 : static_cast<unsigned>(alphabet.size());
    for (std::size_t i = 0; i < size; ++i) {
      if (!ascii && random() % 8 == 0) {
        text += wide[random() % wide.size()];
      } else {
        text += alphabet[random() % (random() % 4 == 0 ? alphabet.size() : plain)];
      }
    }
    const std::vector<std::u16string> expected = ReferenceTokens(text);
    std::u16string buffer(text.size() + 2, u'#');
    char16_t* const room = buffer.data() + 1;
    if (ascii) {
      const std::string bytes(text.begin(), text.end());
      tokenizer.SplitAscii(bytes);
      ASSERT_EQ(Tokens(tokenizer), expected) << bytes;
      tokenizer.SplitAsciiInto(bytes, room);
    } else {
      tokenizer.Split(text);
      ASSERT_EQ(Tokens(tokenizer), expected) << Narrow(text);
      tokenizer.SplitInto(text, room);
    }
    ASSERT_EQ(Tokens(tokenizer), expected) << Narrow(text);
    for (int t = 0; t < tokenizer.Count(); ++t) {
      ASSERT_GE(tokenizer.Token(t).data(), room);
      ASSERT_LE(tokenizer.Token(t).data() + tokenizer.Token(t).size(), room + text.size());
    }
    ASSERT_EQ(buffer.front(), u'#');
    ASSERT_EQ(buffer.back(), u'#');
  }
}

// Count() stays 1 even without text, so token 0 exists for every line. The last input is blank
// because its control characters are dropped before anything is left to split.
TEST(TempLineTokenizer, BlankLinesHaveOneEmptyToken) {
  TTempLineTokenizer tokenizer;
  for (std::u16string_view line : {u"", u"   ", u"\t \t", u"\x01\x02"}) {
    tokenizer.Split(line);
    EXPECT_TRUE(tokenizer.Blank());
    EXPECT_EQ(tokenizer.Count(), 1);
  }
  tokenizer.Split(u"\"");  // an empty verbatim token alone is no text either
  EXPECT_TRUE(tokenizer.Blank());
}

TEST(TempLineTokenizer, KeepsAtMost400Tokens) {
  TTempLineTokenizer tokenizer;
  // The totals lie around the limit: 399 short tokens plus the quoted rest fill the list exactly,
  // while from 400 on the quoted rest no longer fits and is dropped.
  for (int total : {399, 400, 401, 5000}) {
    std::u16string line;
    for (int k = 0; k < total; ++k) {
      line += u't';
      // Token k ends in k % 10, so index 398 must read "t8" and index 399 "t9"; a list shifted by
      // one place would be noticed.
      line += static_cast<char16_t>(u'0' + k % 10);
      line += u' ';
    }
    line += u"\"rest of the line";
    tokenizer.Split(line);
    const int expected = total >= 400 ? 400 : total + 1;
    ASSERT_EQ(tokenizer.Count(), expected) << total;
    EXPECT_EQ(tokenizer.Token(398), u"t8");
    EXPECT_EQ(tokenizer.Token(399), total == 399 ? u"rest of the line" : u"t9");
    EXPECT_EQ(tokenizer.Token(400), u"");  // beyond the list: empty, never out of bounds
  }
}

// ---------------------------------------------------------------------------------------------
// Dispatch of header and attribute lines

class ReadHeader : public ::testing::Test {
 protected:
  // Feeds the lines in order into the one store of the test, so the running state left by earlier
  // calls counts for later ones. The fixture is built anew for each test, which therefore starts
  // from the defaults.
  void Read(std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines)
      in.ReadTempLine(line);
  }
  // Must stay declared before the inspector: members are initialised in the order of declaration,
  // and the inspector is built from this store.
  TJGdata d;
  TJGdataInspector in{d};
};

TEST_F(ReadHeader, FileAndHeaderLines) {
  Read({u"file=C:\\jww\\図面 1階.jww", u"hk 12.5", u"hzs 841 594", u"bz", u"hn -1 -2 3.5 4e2"});
  EXPECT_EQ(d.ZumenFile, u"C:\\jww\\図面 1階.jww");
  EXPECT_EQ(d.Jikukaku, 12.5);
  EXPECT_EQ(d.ZumenXsize, 841.0);
  EXPECT_EQ(d.ZumenYsize, 594.0);
  EXPECT_TRUE(d.Zusun);
  EXPECT_EQ(d.AreaX1, -1.0);
  EXPECT_EQ(d.AreaY1, -2.0);
  EXPECT_EQ(d.AreaX2, 3.5);
  EXPECT_EQ(d.AreaY2, 400.0);
  EXPECT_EQ(d.EntN, 0);

  // "file=" anywhere in t0: the name is t0 behind its first five characters.
  Read({u"file="});
  EXPECT_EQ(d.ZumenFile, u"");
  Read({u"xfile=a"});
  // The match begins at the second character, yet the cut stays at five: "xfile" goes and "=a" is
  // left.
  EXPECT_EQ(d.ZumenFile, u"=a");
}

// Every number of a line reads exactly as TextToReal reads its token.
TEST_F(ReadHeader, NumbersReadAsTextToRealReadsThem) {
  const std::u16string_view tokens[] = {
      u"1",
      u"-0",
      u"0",
      u"+1",
      u"  7",
      u"1e5",
      u"-2.5E-3",
      u"1e+5",
      u"1e400",
      u"1e-400",
      u"inf",
      u"-inf",
      u"nan",
      u".5",
      u"5.",
      u"-.5",
      u"-",
      u".",
      u"1e",
      u"1.2.3",
      u"0x10",
      u"$10",
      u"1,5",
      u"１",
      u"00012.5000",
      u"16439.6598326824",
      u"-3099.2",
      u"123456789012345678901234567890123",
      u"0.30000000000000004",
      u"9007199254740993",
      u"1 ",
  };
  for (std::u16string_view token : tokens) {
    // The quote makes the token verbatim. Without it the tokenizer would strip the blanks of "  7"
    // and "1 " before the number is read.
    Read({u"hk \"" + std::u16string(token)});
    const double expected = TextToReal(token);
    // A NaN never equals itself, so this also demands that "nan" does not read as one.
    EXPECT_EQ(d.Jikukaku, expected) << Narrow(token);
    // Equality cannot tell -0 from 0, so the sign is compared separately.
    EXPECT_EQ(std::signbit(d.Jikukaku), std::signbit(expected)) << Narrow(token);
  }
}

TEST_F(ReadHeader, LayerGroupScalesAndTextTypes) {
  std::u16string scales = u"hs";
  for (int k = 0; k < 16; ++k) {
    scales += u' ';
    scales += static_cast<char16_t>(u'a' + k);  // no numbers: 0
  }
  Read({u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16.5"});
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(d.LGrpScale[k], k + 1.0);
  EXPECT_EQ(d.LGrpScale[15], 16.5);
  // Sixteen values are there, so the line is accepted although none is a number: scale 3, set to 4
  // by the line before, must now be 0.
  Read({scales});
  EXPECT_EQ(d.LGrpScale[3], 0.0);

  Read({u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
        u"hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1.5",
        u"hcc      1      1      2      2      3      3      4      4      5    356"});
  // Each of the four lines fills one field of the ten text types, and value n goes to index n,
  // counted from 1: the fourth "hch" value, 14, lands in Mojisyu[4].
  EXPECT_EQ(d.Mojisyu[1].MjsW, 1.0);
  EXPECT_EQ(d.Mojisyu[10].MjsW, 10.0);
  EXPECT_EQ(d.Mojisyu[4].MjsH, 14.0);
  EXPECT_EQ(d.Mojisyu[10].MjsD, 1.5);
  EXPECT_EQ(d.Mojisyu[3].MjsC, 2);
  EXPECT_EQ(d.Mojisyu[10].MjsC, 356);
}

TEST_F(ReadHeader, ColourTableKeeps356Values) {
  std::u16string line = u"hrgb";
  // Value k goes to RGB[k - 1], odd ones as 255 and even ones as 16, so the 356th gives 16. With
  // the keyword the line has 501 tokens; the tokenizer keeps 400, and the table takes 356 of the
  // 399 values among them.
  for (int k = 1; k <= 500; ++k)
    line += k % 2 ? u" $FF" : u" $10";
  Read({line});
  EXPECT_EQ(d.RGB[0], 255);
  EXPECT_EQ(d.RGB[1], 16);
  EXPECT_EQ(d.RGB[355], 16);  // the 356th value; later ones are dropped
  Read({u"hrgb 1 2 3 4 5 6 7 8"});
  EXPECT_EQ(d.RGB[0], 1);
  EXPECT_EQ(d.RGB[7], 8);
  EXPECT_EQ(d.RGB[8], 255);  // untouched
}

TEST_F(ReadHeader, TooFewValuesChangeNothingButFourTokensMakeALine) {
  // These lines have too few values, such as 9 of 10 for "hcw" or 7 of 8 for "hrgb". None has
  // exactly four tokens, so none turns into a line element either, and the expected values are the
  // defaults of a new store.
  Read({u"hk", u"hs 1 2", u"hzs 5", u"hcw 1 2 3 4 5 6 7 8 9", u"hn 1 2", u"hrgb 1 2 3 4 5 6 7",
        u"hp5 1"});
  EXPECT_EQ(d.Jikukaku, 0.0);
  EXPECT_EQ(d.LGrpScale[0], 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.Mojisyu[1].MjsW, 3.0);
  EXPECT_EQ(d.AreaX1, 0.0);
  EXPECT_EQ(d.RGB[0], 0);
  EXPECT_EQ(d.IPointN, 0);
  EXPECT_EQ(d.EntN, 0);

  Read({u"hn 1 2 3", u"hrgb 4 5 6", u"hs 7 8 9"});
  ASSERT_EQ(d.EntLineN, 3);
  EXPECT_EQ(d.EntLine[0].x1, 0.0);  // the keyword reads as 0
  EXPECT_EQ(d.EntLine[0].y1, 1.0);
  EXPECT_EQ(d.EntLine[0].x2, 2.0);
  EXPECT_EQ(d.EntLine[0].y2, 3.0);
  EXPECT_EQ(d.EntLine[2].y1, 7.0);
}

TEST_F(ReadHeader, BlankLinesAndUnknownLinesChangeNothing) {
  // The plain numbers come as three and as five tokens, because only exactly four make a line.
  Read({u"", u"   ", u"\t \t", u"hq", u"hd", u"unknown 1 2", u"1 2 3", u"1 2 3 4 5", u"HK 5"});
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(d.Jikukaku, 0.0);  // keywords are case-sensitive
  EXPECT_EQ(in.w_Col(), 1);
}

TEST_F(ReadHeader, LayerGroupsAndLayers) {
  Read({u"lgA"});
  EXPECT_EQ(in.w_LGrp(), 10);
  EXPECT_EQ(d.CurLGrp, 10);
  EXPECT_FALSE(in.w_FlgLGrp());

  for (std::u16string_view line : {u"lg", u"lgZ", u"lg-", u"lg\x3000"}) {
    in.w_LGrp() = 5;
    Read({line});
    EXPECT_EQ(in.w_LGrp(), 0) << Narrow(line);
  }
  Read({u"lgf3"});  // a lower-case digit; characters after the third are ignored
  EXPECT_EQ(in.w_LGrp(), 15);
  EXPECT_EQ(d.CurLGrp, 10);  // only the first "lg" line sets it

  Read({u"lg2", u"ly3"});
  EXPECT_EQ(in.w_Lay(), 3);
  EXPECT_EQ(d.CurLay, 3);
  Read({u"lg0", u"ly1"});
  EXPECT_EQ(d.CurLay, 3);
  EXPECT_EQ(in.w_Lay(), 1);
}

// The host's list of states (#gn): a state line records the state where the file gave it and
// chooses no group or layer for the elements, wherever it stands.
TEST_F(ReadHeader, StateLinesRecordStatesAndChooseNoLayer) {
  Read({u"lgA 21", u"lyB 1", u"lyC 0", u"lg3 11", u"ly4 02"});
  EXPECT_EQ(d.LGrpStat[10], 21);
  EXPECT_EQ(d.LayStat[10 * 16 + 11], 1);
  EXPECT_EQ(d.LayStat[10 * 16 + 12], 0);
  EXPECT_EQ(d.LGrpStat[3], 11);
  EXPECT_EQ(d.LayStat[3 * 16 + 4], 2);
  for (int group = 0; group < 16; ++group)
    EXPECT_EQ(d.LGrpStatGiven[group] != 0, group == 10 || group == 3) << group;
  EXPECT_TRUE(d.LayStatGiven[10 * 16 + 12]);  // given as 0: hidden
  EXPECT_FALSE(d.LayStatGiven[10 * 16 + 13]);
  // Nothing chosen: the first plain lines still give the current group and layer.
  EXPECT_EQ(in.w_LGrp(), 0);
  EXPECT_EQ(in.w_Lay(), 0);
  EXPECT_TRUE(in.w_FlgLGrp());
  EXPECT_TRUE(in.w_FlgLay());
  Read({u"lg2", u"ly5", u"0 0 1 1", u"lgF 11", u"lyF 11", u"1 1 2 2"});
  EXPECT_EQ(d.CurLGrp, 2);
  EXPECT_EQ(d.CurLay, 5);
  ASSERT_EQ(d.EntLineN, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d.EntLine[i].att.LGrp, 2) << i;
    EXPECT_EQ(d.EntLine[i].att.Lay, 5) << i;
  }
  // A layer's state belongs to the last group with a state, not to the elements' group.
  EXPECT_EQ(d.LayStat[15 * 16 + 15], 11);
  EXPECT_FALSE(d.LayStatGiven[2 * 16 + 15]);
}

TEST_F(ReadHeader, LayerGroupAndLayerNames) {
  Read({u"lgn外部 壁"});  // before any "lg" line: group 0
  EXPECT_EQ(d.LGrpName[0], u"外部 壁");
  Read({u"lgn   a  b   c"});  // rest of t0 empty, then single blanks between the parts
  EXPECT_EQ(d.LGrpName[0], u" a b c");
  Read({u"lg2", u"ly3", u"lyn\"通り芯  X1", u"lgn2階"});
  EXPECT_EQ(d.LayName[35], u"通り芯  X1");
  EXPECT_EQ(d.LGrpName[2], u"2階");
  // The host's list: each name follows the state line of its group or layer.
  Read({u"lg5 11", u"lgn設備 1F", u"ly6 1", u"lyn照明　器具", u"lg7"});
  EXPECT_EQ(d.LGrpName[5], u"設備 1F");
  EXPECT_EQ(d.LayName[5 * 16 + 6], u"照明　器具");
  // Names are no "lg"/"ly" lines: the flags stay as the first "lg"/"ly" left them.
  TJGdata fresh;
  TJGdataInspector freshIn(fresh);
  freshIn.ReadTempLine(u"lgn名前");
  freshIn.ReadTempLine(u"lyn名前");
  EXPECT_TRUE(freshIn.w_FlgLGrp());
  EXPECT_TRUE(freshIn.w_FlgLay());
}

TEST_F(ReadHeader, ColoursLineTypesAndWidths) {
  Read({u"lc3", u"lc5"});
  EXPECT_EQ(d.CurCol, 3);
  EXPECT_EQ(in.w_Col(), 5);
  // A value is taken as solid colour only behind code 10, and a later "lc10" without one keeps the
  // 255.
  Read({u"lc10 255"});
  EXPECT_EQ(in.w_Col(), 10);
  EXPECT_EQ(in.w_SlCol(), 255);
  Read({u"lc10"});
  EXPECT_EQ(in.w_SlCol(), 255);
  Read({u"lc356 77", u"lcx"});  // a value after another code is no solid colour
  EXPECT_EQ(in.w_SlCol(), 255);
  EXPECT_EQ(in.w_Col(), 0);

  Read({u"lt2", u"lt9", u"lw3", u"lw-1"});
  EXPECT_EQ(d.CurLtp, 2);
  EXPECT_EQ(in.w_Ltp(), 9);
  EXPECT_EQ(d.CurWid, 3);
  EXPECT_EQ(in.w_Wid(), -1);
  EXPECT_TRUE(d.WidF);
}

TEST_F(ReadHeader, TextTypeFontAndBasePoint) {
  Read({u"cn0 3 4 0.5 2"});
  EXPECT_EQ(in.w_Mjs(), 0);
  EXPECT_EQ(in.w_MjsW(), 3.0);
  EXPECT_EQ(in.w_MjsH(), 4.0);
  EXPECT_EQ(in.w_MjsD(), 0.5);
  EXPECT_EQ(in.w_MjsC(), 2);
  EXPECT_EQ(d.CurMjs, 0);
  EXPECT_EQ(d.CurMjsW, 3.0);
  EXPECT_EQ(d.CurMjsC, 2);
  Read({u"cn5", u"cn0", u"cn0 9 9 9 9"});
  EXPECT_EQ(in.w_Mjs(), 0);
  EXPECT_EQ(in.w_MjsW(), 9.0);
  EXPECT_EQ(d.CurMjs, 0);  // only the first "cn" line sets the current values
  EXPECT_EQ(d.CurMjsW, 3.0);

  TJGdata other;
  TJGdataInspector otherIn(other);
  // The width of 2 is the default of a new store, not the "2" in the line. Even so the line counts
  // as the first "cn" line and clears the flag.
  otherIn.ReadTempLine(u"cn0 1 2 3");  // three values keep the previous arbitrary size
  EXPECT_EQ(otherIn.w_Mjs(), 0);
  EXPECT_EQ(otherIn.w_MjsW(), 2.0);
  EXPECT_EQ(other.CurMjsW, 2.0);
  EXPECT_FALSE(otherIn.w_FlgMjs());

  Read({u"cn$"});
  EXPECT_EQ(d.CurFont, u"");
  EXPECT_EQ(in.w_Font(), u"");
  // The empty name before did not fix the current font: the first real name still becomes CurFont,
  // and the one after it changes only the running font.
  Read({u"cn\"$<ＭＳ 明朝>", u"cn$<Other>"});
  EXPECT_EQ(d.CurFont, u"<ＭＳ 明朝>");
  EXPECT_EQ(in.w_Font(), u"<Other>");

  for (auto [line, expected] : std::vector<std::pair<std::u16string_view, int>>{
           {u"cc3", 3}, {u"cc8", 8}, {u"cc9", 0}, {u"cc", 0}, {u"ccx", 0}, {u"cc45", 4}}) {
    // No case expects 7, so each result must have been written by its own line. Only the first
    // digit counts, from 0 to 8: "cc45" gives 4 and "cc9" gives 0.
    in.w_Mbs() = 7;
    Read({line});
    EXPECT_EQ(in.w_Mbs(), expected) << Narrow(line);
  }
}

TEST_F(ReadHeader, AttributeBitsAndPointColour) {
  Read({u"z1", u"z1"});
  EXPECT_EQ(in.w_Attr(), 1);
  // Line zN sets bit N - 1 for N from 1 to 5, so all five add up to 1 + 2 + 4 + 8 + 16 = 31. A
  // repeated "z1" sets its bit again and does not toggle it.
  Read({u"z2", u"z3", u"z4", u"z5 extra", u"z6", u"z0", u"z12"});
  EXPECT_EQ(in.w_Attr(), 31);
  Read({u"pn4"});
  EXPECT_EQ(in.w_PtCol(), 4);
}

TEST_F(ReadHeader, CurvesAndDimensionsOpenAndClose) {
  Read({u"msg"});
  EXPECT_TRUE(in.w_DimFl());
  // Curve and dimension exclude each other: opening one closes the other, and "#" closes both.
  // Only "pl" raises the curve number, so it stays at 2 after the "#".
  Read({u"pl"});
  EXPECT_EQ(in.w_CrvNo(), 1);
  EXPECT_TRUE(in.w_CrvFl());
  EXPECT_FALSE(in.w_DimFl());
  Read({u"msg"});
  EXPECT_FALSE(in.w_CrvFl());
  Read({u"pl", u"#"});
  EXPECT_EQ(in.w_CrvNo(), 2);
  EXPECT_FALSE(in.w_CrvFl());
  EXPECT_FALSE(in.w_DimFl());
}

TEST_F(ReadHeader, WhichAttributeLinesEndACurve) {
  const std::vector<std::pair<std::u16string_view, bool>> cases = {
      {u"lg1", true},
      {u"ly1", true},
      {u"lc1", true},
      {u"lt1", true},
      {u"lw1", true},
      {u"cn$<x>", true},
      {u"cn1", true},
      {u"cc1", true},
      {u"pn1", true},
      {u"z1", false},
      {u"hp1 0 0", false},
      {u"hhp1", false},
      {u"lgn name", false},
      {u"lyn name", false},
      {u"hk 1", false},
      {u"file=x", false},
      {u"hrgb 1 2 3 4 5 6 7 8", false},
  };
  for (const auto& [line, ends] : cases) {
    // Each case opens its own curve first, so the outcome does not depend on whether the line
    // before ended one.
    Read({u"pl", line});
    EXPECT_EQ(in.w_CrvFl(), !ends) << Narrow(line);
  }
}

TEST_F(ReadHeader, IndicatedPoints) {
  struct Case {
    std::u16string_view line;
    int number;  // 0: dropped
    int sta;
  };
  const std::vector<Case> cases = {
      {u"hp5 1 2", 5, 0},   {u"hp5ln 1 2", 5, 2}, {u"hp7- 1 2", 7, 1}, {u"hp8ci 1 2", 8, 3},
      {u"hp9ch 1 2", 9, 4}, {u"hp99 1 2", 99, 0}, {u"hp0 1 2", 0, 0},  {u"hp100 1 2", 0, 0},
      {u"hp 1 2", 0, 0},    {u"hpx 1 2", 0, 0},   {u"hp-3 1 2", 0, 0}, {u"hp$A 1 2", 10, 0},
  };
  for (const Case& c : cases) {
    // A new store for each case, because IPointN goes on counting and points already set would
    // remain.
    TJGdata store;
    TJGdataInspector read(store);
    // Set by hand to show that neither an accepted nor a dropped point line ends a running curve.
    read.w_CrvFl() = true;
    read.ReadTempLine(c.line);
    EXPECT_EQ(store.IPointN, c.number ? 1 : 0) << Narrow(c.line);
    EXPECT_TRUE(read.w_CrvFl());
    if (c.number == 0) continue;
    const TJwwIndPoint& p = store.IPoints[c.number];
    EXPECT_TRUE(p.flg);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.sta, c.sta) << Narrow(c.line);
  }
  Read({u"hp5 1 2", u"hp5 3 4"});  // a number given twice counts twice; the last one stays
  EXPECT_EQ(d.IPointN, 2);
  EXPECT_EQ(d.IPoints[5].x, 3.0);
}

TEST_F(ReadHeader, ElementIndicatedPoint) {
  for (auto [line, expected] : std::vector<std::pair<std::u16string_view, int>>{{u"hhp12ci", 12},
                                                                                {u"hhp3", 3},
                                                                                {u"hhp7ln", 7},
                                                                                {u"hhp9ch", 9},
                                                                                {u"hhp", 0},
                                                                                {u"hhp4lnci", 0},
                                                                                {u"hhpx", 0}}) {
    // One suffix is cut off before the number is read; with two, as in "hhp4lnci", the rest is no
    // number and gives 0. The bare "hhp" follows a 9, so its 0 shows that it resets the number.
    Read({line});
    EXPECT_EQ(in.w_IPNo(), expected) << Narrow(line);
  }
}

TEST_F(ReadHeader, KeywordOrderDecidesOverlaps) {
  // "lc" takes a four-token line before it could be a line; "ch" with four tokens is one.
  Read({u"lc 1 2 3", u"cn$ a b c", u"ch 1 2 3"});
  // "lc" stands alone as the first token and has no code behind it, so the colour becomes 0
  // instead of the default 1.
  EXPECT_EQ(in.w_Col(), 0);
  EXPECT_EQ(in.w_Font(), u"");
  ASSERT_EQ(d.EntN, 1);
  // The "ch" line becomes a plain line: its keyword takes the place of x1, and the 1 goes to y1.
  EXPECT_EQ(d.EntLine[0].y1, 1.0);
}

}  // namespace
