// Output buffer, attribute commands with their memory and force flags, and saving.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TJGdataInspector.h"
#include "WriterTestSupport.h"
#include "jww/JwwGaibu.h"
#include "platform/TextCodec.h"

namespace {

// A store right after reading, switched to the writer's start state.
struct AttrCommands : ::testing::Test {
  TJGdata d;
  TJGdataInspector in{d};
  void SetUp() override { d.S_Init(); }
};

TEST_F(AttrCommands, InitSetsEveryFlagAndStartValueButLeavesTheReaderState) {
  in.w_FlgLGrp() = in.w_FlgCol() = in.w_FlgSCol() = false;
  in.w_Col() = 7;
  in.w_MjsW() = 9.0;
  in.w_Font() = u"<x>";
  in.w_SlCol() = 5;
  in.w_IPNo() = 4;
  in.w_Attr() = 3;
  in.w_CrvNo() = 2;
  d.SendMem(u"hd");
  d.S_Init();
  EXPECT_TRUE(in.w_FlgLGrp() && in.w_FlgLay() && in.w_FlgCol() && in.w_FlgLtp() && in.w_FlgWid() &&
              in.w_FlgMjs() && in.w_FlgMbs() && in.w_FlgFont() && in.w_FlgPCol() && in.w_FlgSCol());
  EXPECT_EQ(in.w_Col(), 1);
  EXPECT_EQ(in.w_Ltp(), 1);
  EXPECT_EQ(in.w_MjsW(), 2.0);
  EXPECT_EQ(in.w_MjsC(), 1);
  EXPECT_EQ(in.w_Font(), u"<ＭＳ ゴシック>");
  EXPECT_EQ(in.w_PtCol(), 1);
  EXPECT_EQ(in.w_SlCol(), 0);
  EXPECT_EQ(in.w_IPNo(), 4);
  EXPECT_EQ(in.w_Attr(), 3);
  EXPECT_EQ(in.w_CrvNo(), 2);
  EXPECT_EQ(BufferLines(d), Lines{"hd"});
}

TEST_F(AttrCommands, BufferGrowsInChunksOfAThousandLinesAndKeepsThemInOrder) {
  d.SendMem(u"a");
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  for (int i = 1; i < 1000; ++i)
    d.SendMem(u"x");
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  d.SendMem(u"b");
  EXPECT_EQ(d.t_MemN, 1001);
  EXPECT_EQ(d.t_Mem.size(), 2000u);
  EXPECT_EQ(d.t_Mem[0], u"a");
  EXPECT_EQ(d.t_Mem[1000], u"b");
}

// Count and array are public: a count set by hand beyond the array, or below zero, must not make
// the next line land outside it.
TEST_F(AttrCommands, BufferSurvivesACountSetByHand) {
  d.t_MemN = 1500;
  d.SendMem(u"b");
  EXPECT_EQ(d.t_MemN, 1501);
  EXPECT_GE(d.t_Mem.size(), 1501u);
  EXPECT_EQ(d.t_Mem[1500], u"b");
  EXPECT_EQ(d.t_Mem[3], u"");

  d.t_MemN = -5;
  d.SendMem(u"a");
  EXPECT_EQ(d.t_MemN, 1);
  EXPECT_EQ(BufferLines(d), Lines{"a"});
}

TEST_F(AttrCommands, FirstCommandAfterInitIsForcedAndARepeatIsSuppressed) {
  d.S_LGrp(0);
  d.S_Col(1, 0);
  d.S_LGrp(0);
  d.S_Col(1, 0);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "lc1"}));
}

TEST_F(AttrCommands, AWrittenLayerGroupForcesTheNextLayer) {
  d.S_LGrp(3);
  d.S_Lay(2);
  d.S_LGrp(3);
  d.S_Lay(2);
  EXPECT_EQ(BufferLines(d), (Lines{"lg3", "ly2"}));
  d.S_LGrp(4);
  d.S_Lay(2);
  EXPECT_EQ(BufferLines(d), (Lines{"lg3", "ly2", "lg4", "ly2"}));
}

TEST_F(AttrCommands, LayerGroupsAndLayersAreUpperCaseUnsignedHexadecimal) {
  const struct {
    int32_t value;
    const char* group;
    const char* layer;
  } cases[] = {{0, "lg0", "ly0"},
               {10, "lgA", "lyA"},
               {15, "lgF", "lyF"},
               {16, "lg10", "ly10"},
               {255, "lgFF", "lyFF"},
               {-1, "lgFFFFFFFF", "lyFFFFFFFF"},
               {INT32_MIN, "lg80000000", "ly80000000"}};
  for (const auto& c : cases) {
    TJGdata s;
    s.S_Init();
    s.S_LGrp(c.value);
    s.S_Lay(c.value);
    EXPECT_EQ(BufferLines(s), (Lines{c.group, c.layer})) << c.value;
  }
}

TEST_F(AttrCommands, ModeOneConvertsColoursAndLineTypesOtherModesWriteAsGiven) {
  d.CurCol = 6;
  d.CurLtp = 4;
  const struct {
    std::function<void(TJGdata&)> call;
    const char* line;
  } cases[] = {
      {[](TJGdata& s) { s.S_Col(12, 1); }, "lc103"}, {[](TJGdata& s) { s.S_Col(12, 0); }, "lc12"},
      {[](TJGdata& s) { s.S_Col(12, 2); }, "lc12"},  {[](TJGdata& s) { s.S_Col(9, 1); }, "lc9"},
      {[](TJGdata& s) { s.S_Col(10, 1); }, "lc101"}, {[](TJGdata& s) { s.S_Col(265, 1); }, "lc356"},
      {[](TJGdata& s) { s.S_Col(0, 1); }, "lc6"},    {[](TJGdata& s) { s.S_Col(-3, 1); }, "lc6"},
      {[](TJGdata& s) { s.S_Col(-3, 0); }, "lc-3"},  {[](TJGdata& s) { s.S_PCol(12, 1); }, "pn103"},
      {[](TJGdata& s) { s.S_PCol(0, 1); }, "pn6"},   {[](TJGdata& s) { s.S_Ltp(9, 1); }, "lt9"},
      {[](TJGdata& s) { s.S_Ltp(10, 1); }, "lt11"},  {[](TJGdata& s) { s.S_Ltp(18, 1); }, "lt19"},
      {[](TJGdata& s) { s.S_Ltp(19, 1); }, "lt31"},  {[](TJGdata& s) { s.S_Ltp(20, 1); }, "lt32"},
      {[](TJGdata& s) { s.S_Ltp(0, 1); }, "lt4"},    {[](TJGdata& s) { s.S_Ltp(19, 0); }, "lt19"},
  };
  for (const auto& c : cases) {
    d.t_MemN = 0;
    d.S_Init();
    c.call(d);
    EXPECT_EQ(BufferLines(d), Lines{c.line});
  }
}

TEST_F(AttrCommands, WidthIsWrittenOnlyWhenTheFileCarriedWidths) {
  d.S_Wid(5);
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(in.w_FlgWid());
  EXPECT_EQ(in.w_Wid(), 0);

  d.WidF = true;
  d.CurWid = 3;
  d.S_Wid(30001);  // out of range: 0
  d.S_Wid(-1);     // the file's own width
  d.S_Wid(-2);
  d.S_Wid(30000);
  d.S_Wid(30000);
  EXPECT_EQ(BufferLines(d), (Lines{"lw0", "lw3", "lw0", "lw30000"}));
}

TEST_F(AttrCommands, CcValueOutsideZeroToEightBecomesZero) {
  d.S_Mbs(9);  // forced after S_Init
  d.S_Mbs(9);  // remembered 0: nothing
  d.S_Mbs(3);
  d.S_Mbs(-1);
  EXPECT_EQ(BufferLines(d), (Lines{"cc0", "cc3", "cc0"}));
}

TEST_F(AttrCommands, EmptyAndBracketFontStandForTheFilesFont) {
  d.CurFont = u"<ＭＳ 明朝>";
  d.S_Font(u"");
  d.S_Font(u"<>");
  d.S_Font(u"<ＭＳ 明朝>");
  d.S_Font(u"<ms 明朝>");  // compared exactly, case included
  EXPECT_EQ(BufferLines(d), (Lines{"cn\"$<ＭＳ 明朝>", "cn\"$<ms 明朝>"}));
}

TEST_F(AttrCommands, EmptyFontIsSuppressedWhenTheFilesFontIsRemembered) {
  d.CurFont = u"<ＭＳ ゴシック>";
  in.w_FlgFont() = false;  // remembered font equals the file's font
  d.S_Font(u"<>");
  EXPECT_EQ(d.t_MemN, 0);
}

TEST_F(AttrCommands, SolidColourAndLineColourShareTheColourMemory) {
  d.S_Col(3, 0);
  d.S_SCol(0);  // w_SlCol is 0 already, but the colour is not 10
  d.S_SCol(0);
  d.S_Col(10, 0);  // colour 10 is what the solid line left
  d.S_Col(3, 0);
  d.S_SCol(16777216);  // out of range: 0
  d.S_SCol(16777215);
  d.S_SColRGB(255, 0, 300);
  d.S_SColRGB(1, 2, 3);
  d.S_SColRGB(1, 2, 3);
  EXPECT_EQ(BufferLines(d),
            (Lines{"lc3", "lc10 0", "lc3", "lc10 0", "lc10 16777215", "lc10 255", "lc10 197121"}));
  EXPECT_EQ(in.w_Col(), 10);
  EXPECT_FALSE(in.w_FlgCol());
}

TEST_F(AttrCommands, FirstSolidColourAfterInitIsForcedEvenForTheRememberedValue) {
  d.S_SCol(0);
  EXPECT_EQ(BufferLines(d), Lines{"lc10 0"});
}

TEST_F(AttrCommands, FreeTextTypeWritesItsSizeAndIsRewrittenWhenAnyValueChanges) {
  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
  d.S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
  d.S_Mjs(0, 2.5, 2.5, 0.5, 12, 1);   // colour converted: 103
  d.S_Mjs(3, 9, 9, 9, 9, 0);          // a preset type leaves the free size alone
  d.S_Mjs(0, 2.5, 2.5, 0.5, 103, 0);  // same free size, but the type changed
  EXPECT_EQ(BufferLines(d), (Lines{"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0.5 1", "cn0 2.5 2.5 0.5 103",
                                   "cn3", "cn0 2.5 2.5 0.5 103"}));
  EXPECT_EQ(in.w_Mjs(), 0);
  EXPECT_EQ(in.w_MjsC(), 103);
}

TEST_F(AttrCommands, TextTypeOutOfRangeFallsBackToTheFilesType) {
  d.CurMjs = 4;
  d.S_Mjs(11, 1, 1, 1, 1, 0);
  d.S_Mjs(-1, 1, 1, 1, 1, 0);
  EXPECT_EQ(BufferLines(d), Lines{"cn4"});

  TJGdata s;
  s.S_Init();
  s.CurMjs = 0;
  s.CurMjsW = 3.5;
  s.CurMjsH = 4;
  s.CurMjsD = 0.25;
  s.CurMjsC = 5;
  s.S_Mjs(11, 1, 1, 1, 12, 1);  // the file's free size, its colour taken unconverted
  EXPECT_EQ(BufferLines(s), Lines{"cn0 3.5 4 0.25 5"});
}

TEST_F(AttrCommands, AttributeFlagLinesHaveNoMemory) {
  const struct {
    int32_t att;
    Lines lines;
  } cases[] = {{0, {}},     {24, {"z5"}},      {31, {"z1", "z2", "z3", "z5"}},
               {8, {"z4"}}, {5, {"z1", "z3"}}, {32 | 64 | 2, {"z2"}}};
  for (const auto& c : cases) {
    TJGdata s;
    s.S_Attr(c.att);
    s.S_Attr(c.att);
    Lines twice = c.lines;
    twice.insert(twice.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(BufferLines(s), twice) << c.att;

    TJGdata b;
    b.S_Attr((c.att & 1) != 0, (c.att & 2) != 0, (c.att & 4) != 0, (c.att & 8) != 0,
             (c.att & 16) != 0);
    b.S_Attr(c.att & 1, c.att & 2, c.att & 4, c.att & 8, c.att & 16);
    EXPECT_EQ(BufferLines(b), twice) << c.att;
  }
}

TEST_F(AttrCommands, CommentAndAreaLines) {
  d.AreaX1 = -1.5;
  d.AreaY1 = 0;
  d.AreaX2 = 1189;
  d.AreaY2 = 0.00001;
  d.S_Comment(u"済み");
  d.S_Comment(u"");
  d.S_Area();
  d.S_Area();
  EXPECT_EQ(BufferLines(d), (Lines{"h#済み", "h#", "hn -1.5 0 1189 1E-5", "hn -1.5 0 1189 1E-5"}));
}

// --- Saving ---------------------------------------------------------------------------------

struct Saving : ::testing::Test {
  TJGdata d;
  ScratchFolder folder;
  std::filesystem::path target = folder / "JWC_TEMP.TXT";
  bool Save() { return d.SaveTempFile(target.u16string()); }
};

TEST_F(Saving, EmptyBufferSavesTheSingleLineHq) {
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target), "hq\r\n");
}

TEST_F(Saving, EveryLineOnceInOrderWithCrLfAndTheBufferStays) {
  d.SendMem(u"hd");
  d.SendMem(u"ch 0 0 1 0 \"a \"");  // ends with a quote
  d.SendMem(u"");
  d.SendMem(u"lg0");
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target), "hd\r\nch 0 0 1 0 \"a \"\r\n\r\nlg0\r\n");
  EXPECT_EQ(d.t_MemN, 4);
  EXPECT_EQ(d.t_Mem[0], u"hd");
}

// Flag lines of a dropped element are taken back by lowering the count; the line written next
// replaces them, in whatever encoding either needs.
TEST_F(Saving, LinesTakenBackAndWrittenAgainAreSavedOnce) {
  d.SendMem(u"hd");
  d.SendMem(u"z1");
  d.SendMem(u"ch 0 0 1 0 \"あ");
  d.t_MemN = 1;
  d.SendMem(u"h#い");
  d.SendMem(u"lg0");
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target), "hd\r\nh#\x82\xA2\r\nlg0\r\n");
}

// Only the lines in use are saved, however many the buffer holds; lines in use that were never
// written are empty. Both encodings, with and without lines outside ASCII.
TEST_F(Saving, SavesExactlyTheLinesInUse) {
  struct Case {
    bool utf8;
    std::u16string second;
    int32_t inUse;
    std::string bytes;
  };
  const Case cases[] = {
      {false, u"b", 2, "a\r\nb\r\n"},
      {false, u"b", 4, "a\r\nb\r\nc\r\n\r\n"},
      {false, u"あ", 2, "a\r\n\x82\xA0\r\n"},
      {false, u"あ", 5, "a\r\n\x82\xA0\r\nc\r\n\r\n\r\n"},
      {true, u"b", 2,
       "\xEF\xBB\xBF"
       "a\r\nb\r\n"},
      {true, u"あ", 4,
       "\xEF\xBB\xBF"
       "a\r\n\xE3\x81\x82\r\nc\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TJGdata store;
    store.MojiCode = c.utf8;
    store.SendMem(u"a");
    store.SendMem(c.second);
    store.SendMem(u"c");
    store.t_MemN = c.inUse;
    ASSERT_TRUE(store.SaveTempFile(target.u16string()));
    EXPECT_EQ(ReadBytes(target), c.bytes) << c.inUse << (c.utf8 ? " utf8" : " ansi");
  }
}

TEST_F(Saving, ReplacesALongerExistingFileCompletely) {
  { std::ofstream(target, std::ios::binary) << std::string(10000, 'x'); }
  d.SendMem(u"hd");
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target), "hd\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(Saving, AnsiIsCodePage932AndUnrepresentableCharactersBecomeQuestionMarks) {
  d.SendMem(u"ch 0 0 1 0 \"あ ＭＳ ゴシック");
  d.SendMem(u"h#한글x");  // Hangul is not in code page 932
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target),
            "ch 0 0 1 0 \"\x82\xA0 \x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E\r\n"
            "h#??x\r\n");
}

// Texts repeat, and the saving keeps the last ones it encoded: many texts (more than it keeps),
// characters the code page lacks and unpaired surrogates among them, each saved as its line
// encoded alone.
TEST_F(Saving, RepeatedTextsSaveAsTheirLinesAlone) {
  const std::u16string texts[] = {u"あ", u"한x", u"\xD800", u"ＭＳ ゴシック", u"\xDC00y"};
  for (const bool utf8 : {false, true}) {
    TJGdata store;
    store.MojiCode = utf8;
    std::string expected = utf8 ? "\xEF\xBB\xBF" : "";
    for (int i = 0; i < 1000; ++i) {
      std::u16string line = u"ch " + std::u16string(static_cast<std::size_t>(i % 9), u'1') +
                            u" 0 1 0 \"" + texts[i % 5];
      for (const char c : std::to_string(i % 83))
        line += static_cast<char16_t>(c);
      store.SendMem(line);
      expected += platform::EncodeText(
                      line, utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi) +
                  "\r\n";
    }
    ASSERT_TRUE(store.SaveTempFile(target.u16string()));
    EXPECT_TRUE(ReadBytes(target) == expected) << (utf8 ? "utf8" : "ansi");
  }
}

TEST_F(Saving, Utf8WithMarkWhenTheFileWasReadAsUtf8) {
  d.MojiCode = true;
  d.SendMem(u"hd");
  d.SendMem(u"h#あ한");
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFhd\r\nh#\xE3\x81\x82\xED\x95\x9C\r\n");
}

TEST_F(Saving, MissingFolderFailsQuietlyAndCreatesNothing) {
  d.SendMem(u"hd");
  EXPECT_FALSE(d.SaveTempFile((folder / "missing" / "JWC_TEMP.TXT").u16string()));
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(Saving, TargetThatIsAFolderFailsAndLeavesNothingPartial) {
  std::filesystem::create_directory(target);
  d.SendMem(u"hd");
  EXPECT_FALSE(Save());
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

#ifndef _WIN32
// A write that fails half-way (here: the file size limit) must leave neither a partial file nor
// the old file, which the host would otherwise read back as the result.
TEST_F(Saving, FailedWriteRemovesTheTemporaryFileAndTheOldTarget) {
  { std::ofstream(target, std::ios::binary) << "hq\r\n"; }
  for (int i = 0; i < 2000; ++i)
    d.SendMem(u"0 0 100 100");

  bool written = false;
  {
    TFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok());
    written = Save();
  }

  EXPECT_FALSE(written);
  EXPECT_TRUE(folder.Entries().empty());
  EXPECT_EQ(d.t_MemN, 2000);
}

// The command's save: the same bytes, but a failed write keeps the old file as it was.
TEST_F(Saving, WriteTempFileKeepsTheOldTargetWhenTheWriteFails) {
  { std::ofstream(target, std::ios::binary) << "hd\r\n0 0 1 1\r\n"; }
  for (int i = 0; i < 2000; ++i)
    d.SendMem(u"0 0 100 100");

  bool written = false;
  {
    TFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok());
    written = d.WriteTempFile(target.u16string());
  }

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(target), "hd\r\n0 0 1 1\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});

  ASSERT_TRUE(d.WriteTempFile(target.u16string()));
  const std::filesystem::path other = folder / "other.txt";
  ASSERT_TRUE(d.SaveTempFile(other.u16string()));
  EXPECT_EQ(ReadBytes(target), ReadBytes(other));
}
#endif

}  // namespace
