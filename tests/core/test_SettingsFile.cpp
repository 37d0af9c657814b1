#include "layers/SettingsFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <random>
#include <string>
#include <vector>

#include "LayersTestSupport.h"
#include "layers/SettingsFileAside.h"
#include "platform/TextCodec.h"

using namespace layers_test;

namespace {

constexpr int kLines = 10668;

// Line number (1-based) of a table's comment, of row r's layer group and of row r's layer.
int CommentLineNo(int k) {
  return 9 + 533 * (k - 1);
}
int LGrpLineNo(int k, int r) {
  return CommentLineNo(k) + r;
}
int LayLineNo(int k, int r) {
  return CommentLineNo(k) + 266 + r;
}

// The lines of a complete file in which every table value is -1 and every comment empty.
std::vector<std::string> BlankFileLines() {
  std::vector<std::string> lines = {"50", "50", "0", "0", "0", "0", "0", "1"};
  for (int k = 1; k <= kTableCount; ++k) {
    lines.push_back("");
    for (int i = 0; i < 2 * kColourRows; ++i)
      lines.push_back("-1");
  }
  return lines;
}

// Settings loaded from `bytes`; fails the test when the file does not load.
TSettings LoadFromBytes(std::string_view bytes, TSettings settings = {}) {
  ScratchFolder folder("settings");
  WriteBytes(folder / "w418.dat", bytes);
  EXPECT_EQ(LoadSettingsFile(U16(folder / "w418.dat"), settings), TSettingsFileRead::Loaded);
  return settings;
}

void ExpectDefaultTables(const TSettings& s) {
  for (int k = 1; k <= kTableCount; ++k) {
    ASSERT_EQ(s.LayTbl[k].Comment, u"") << k;
    for (int r = 1; r <= kColourRows; ++r) {
      ASSERT_EQ(s.LayTbl[k].lgrp[r], -1) << k << "/" << r;
      ASSERT_EQ(s.LayTbl[k].lay[r], -1) << k << "/" << r;
    }
  }
}

// A set of settings in which every value differs from the defaults.
TSettings SampleSettings() {
  TSettings s;
  s.Fmx = -120;
  s.Fmy = 4000;
  s.switches = {true, false, true, false, true};
  s.LayN = 17;
  for (int k = 1; k <= kTableCount; ++k) {
    TLayerTable& t = s.LayTbl[k];
    std::u16string comment(u"表? 外壁 ソ 😀");
    comment[1] = static_cast<char16_t>(u'A' + k);
    t.Comment = std::move(comment);
    for (int r = 1; r <= kColourRows; ++r) {
      t.lgrp[r] = (k + r) % 17 - 1;  // -1 to 15
      t.lay[r] = (k * 3 + r) % 17 - 1;
    }
  }
  return s;
}

void ExpectSameSettings(const TSettings& a, const TSettings& b) {
  EXPECT_EQ(a.Fmx, b.Fmx);
  EXPECT_EQ(a.Fmy, b.Fmy);
  EXPECT_EQ(a.switches.points, b.switches.points);
  EXPECT_EQ(a.switches.texts, b.switches.texts);
  EXPECT_EQ(a.switches.dimensions, b.switches.dimensions);
  EXPECT_EQ(a.switches.solids, b.switches.solids);
  EXPECT_EQ(a.switches.anyColourSolids, b.switches.anyColourSolids);
  EXPECT_EQ(a.LayN, b.LayN);
  for (int k = 1; k <= kTableCount; ++k) {
    ASSERT_EQ(a.LayTbl[k].Comment, b.LayTbl[k].Comment) << k;
    for (int r = 1; r <= kColourRows; ++r) {
      ASSERT_EQ(a.LayTbl[k].lgrp[r], b.LayTbl[k].lgrp[r]) << k << "/" << r;
      ASSERT_EQ(a.LayTbl[k].lay[r], b.LayTbl[k].lay[r]) << k << "/" << r;
    }
  }
}

std::vector<std::string> SplitCrLf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string_view::npos;
       start = end + 2)
    lines.emplace_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the last line must end with CR LF too";
  return lines;
}

}  // namespace

TEST(SettingsFile, TableLinesReadAsIntegersOrMinusOne) {
  const struct {
    const char* line;
    int32_t value;
  } cases[] = {{"15", 15}, {"16", -1}, {"-5", -1}, {"", 0},  {" 7", 7},
               {"7 ", 0},  {"x", 0},   {"$F", 15}, {"0", 0}, {"99999999999", 0}};
  for (const auto& c : cases) {
    // The same text as the first and last layer group and layer of table 1 and table 20.
    std::vector<std::string> lines = BlankFileLines();
    for (int lineNo : {LGrpLineNo(1, 1), LayLineNo(1, 266), LGrpLineNo(20, 1), LayLineNo(20, 266)})
      lines[lineNo - 1] = c.line;
    const TSettings s = LoadFromBytes(CrLfLines(lines));
    EXPECT_EQ(s.LayTbl[1].lgrp[1], c.value) << '"' << c.line << '"';
    EXPECT_EQ(s.LayTbl[1].lay[266], c.value) << '"' << c.line << '"';
    EXPECT_EQ(s.LayTbl[20].lgrp[1], c.value) << '"' << c.line << '"';
    EXPECT_EQ(s.LayTbl[20].lay[266], c.value) << '"' << c.line << '"';
    EXPECT_EQ(s.LayTbl[1].lgrp[2], -1);  // neighbours untouched
    EXPECT_EQ(s.LayTbl[1].lay[265], -1);
  }
}

TEST(SettingsFile, CheckBoxLinesAcceptOnlyTrueForms) {
  const struct {
    const char* line;
    bool checked;
  } cases[] = {{"1", true},  {"TRUE", true},   {"on", true}, {"○", true},   {"t", true},
               {"0", false}, {"false", false}, {"", false},  {" 1", false}, {"2", false}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = BlankFileLines();
    for (int lineNo = 3; lineNo <= 7; ++lineNo)
      lines[lineNo - 1] = c.line;
    TSettings start;
    start.switches = {!c.checked, !c.checked, !c.checked, !c.checked, !c.checked};
    const TSettings s = LoadFromBytes("\xEF\xBB\xBF" + CrLfLines(lines), start);  // "○" is UTF-8
    EXPECT_EQ(s.switches.points, c.checked) << '"' << c.line << '"';
    EXPECT_EQ(s.switches.texts, c.checked) << '"' << c.line << '"';
    EXPECT_EQ(s.switches.dimensions, c.checked) << '"' << c.line << '"';
    EXPECT_EQ(s.switches.solids, c.checked) << '"' << c.line << '"';
    EXPECT_EQ(s.switches.anyColourSolids, c.checked) << '"' << c.line << '"';
  }
}

TEST(SettingsFile, TableLastUsedOutsideOneToTwentyBecomesOne) {
  const struct {
    const char* line;
    int32_t layN;
  } cases[] = {{"0", 1}, {"21", 1}, {"x", 1}, {"-3", 1}, {"", 1}, {"20", 20}, {"7", 7}, {"$A", 10}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = BlankFileLines();
    lines[7] = c.line;
    EXPECT_EQ(LoadFromBytes(CrLfLines(lines)).LayN, c.layN) << '"' << c.line << '"';
  }
}

TEST(SettingsFile, ShortFileSetsWhatItHoldsAndLeavesDefaultsForTheRest) {
  TSettings stale = SampleSettings();  // what a previous load left behind
  const TSettings s = LoadFromBytes(CrLfLines({"120", "x", "1", "0", "1", "0", "1", "5"}), stale);
  EXPECT_EQ(s.Fmx, 120);
  EXPECT_EQ(s.Fmy, 0);
  EXPECT_TRUE(s.switches.points);
  EXPECT_FALSE(s.switches.texts);
  EXPECT_TRUE(s.switches.dimensions);
  EXPECT_FALSE(s.switches.solids);
  EXPECT_TRUE(s.switches.anyColourSolids);
  EXPECT_EQ(s.LayN, 5);
  ExpectDefaultTables(s);

  // Two lines only: the position is read, LayN falls back, the check boxes keep their state.
  TSettings checked;
  checked.switches = {true, true, true, true, true};
  checked.LayN = 9;
  const TSettings two = LoadFromBytes("7\r\n8", checked);
  EXPECT_EQ(two.Fmx, 7);
  EXPECT_EQ(two.Fmy, 8);
  EXPECT_EQ(two.LayN, 1);
  EXPECT_TRUE(two.switches.points && two.switches.texts && two.switches.dimensions &&
              two.switches.solids && two.switches.anyColourSolids);
}

TEST(SettingsFile, MissingOrFolderOrEmptyGivesDefaults) {
  ScratchFolder folder("settings-missing");
  std::filesystem::create_directory(folder / "folder.dat");
  WriteBytes(folder / "empty.dat", "");
  for (const char* name : {"none.dat", "folder.dat"}) {
    TSettings s = SampleSettings();
    EXPECT_EQ(LoadSettingsFile(U16(folder / name), s), TSettingsFileRead::Missing) << name;
    EXPECT_EQ(s.Fmx, 50);
    EXPECT_EQ(s.Fmy, 50);
    EXPECT_EQ(s.LayN, 1);
    EXPECT_TRUE(s.switches.points) << "check boxes keep their state";
    ExpectDefaultTables(s);
  }
  TSettings empty = SampleSettings();
  EXPECT_EQ(LoadSettingsFile(U16(folder / "empty.dat"), empty), TSettingsFileRead::Loaded);
  EXPECT_EQ(empty.LayN, 1);
  ExpectDefaultTables(empty);
}

TEST(SettingsFile, LinesBeyondTheLastTableAreIgnored) {
  std::vector<std::string> lines = BlankFileLines();
  lines[CommentLineNo(1) - 1] = "first";
  lines[kLines - 1] = "4";  // table 20, layer of row 266
  // One more table's worth of lines, which would land in table 1 (or past table 20) if counted.
  lines.push_back("intruder");
  for (int i = 0; i < 2 * kColourRows + 100; ++i)
    lines.push_back("9");
  const TSettings s = LoadFromBytes(CrLfLines(lines));
  EXPECT_EQ(s.LayTbl[1].Comment, u"first");
  EXPECT_EQ(s.LayTbl[1].lgrp[1], -1);
  EXPECT_EQ(s.LayTbl[20].lay[266], 4);
  EXPECT_EQ(s.LayTbl[0].Comment, u"");
  EXPECT_EQ(s.LayTbl[0].lgrp[1], -1);
}

TEST(SettingsFile, CommentsReadInEveryEncodingTheFileMayHave) {
  // "ソリッド表示": its code page 932 bytes hold 0x5C, the backslash, as trailing byte.
  const std::u16string comment = u"ソリッド表示";
  const struct {
    const char* name;
    std::string mark;
    std::string commentBytes;
    bool utf16;
  } cases[] = {
      {"ANSI without mark", "", "\x83\x5C\x83\x8A\x83\x62\x83\x68\x95\x5C\x8E\xA6", false},
      {"UTF-8", "\xEF\xBB\xBF",
       "\xE3\x82\xBD\xE3\x83\xAA\xE3\x83\x83\xE3\x83\x89\xE8\xA1\xA8\xE7\xA4\xBA", false},
      {"UTF-16 LE", "\xFF\xFE", "", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = BlankFileLines();
    lines[2] = "1";
    lines[7] = "3";
    lines[CommentLineNo(3) - 1] = c.utf16 ? "@" : c.commentBytes;
    lines[LGrpLineNo(3, 5) - 1] = "12";
    std::string bytes = c.mark + CrLfLines(lines);
    if (c.utf16) {  // widen the ASCII text and put the comment in place of "@"
      std::string wide = c.mark;
      for (char ch : CrLfLines(lines)) {
        if (ch == '@') {
          for (char16_t u : comment) {
            wide.push_back(static_cast<char>(u & 0xFF));
            wide.push_back(static_cast<char>(u >> 8));
          }
        } else {
          wide.push_back(ch);
          wide.push_back('\0');
        }
      }
      bytes = wide;
    }
    const TSettings s = LoadFromBytes(bytes);
    EXPECT_EQ(s.LayTbl[3].Comment, comment) << c.name;
    EXPECT_EQ(s.LayTbl[3].lgrp[5], 12) << c.name;
    EXPECT_EQ(s.LayN, 3) << c.name;
    EXPECT_TRUE(s.switches.points) << c.name;
  }
}

TEST(SettingsFile, LoneCrAndLoneLfEndLinesToo) {
  const TSettings s = LoadFromBytes("10\r20\n1\r\n0\r0\n0\r\n0\r\n4\r\ncomment\n3");
  EXPECT_EQ(s.Fmx, 10);
  EXPECT_EQ(s.Fmy, 20);
  EXPECT_TRUE(s.switches.points);
  EXPECT_EQ(s.LayN, 4);
  EXPECT_EQ(s.LayTbl[1].Comment, u"comment");
  EXPECT_EQ(s.LayTbl[1].lgrp[1], 3);
}

TEST(SettingsFile, SavedFileHasTheExactLayoutAndReloadsUnchanged) {
  ScratchFolder folder("settings-save");
  const auto path = folder / "w418.dat";
  TSettings saved = SampleSettings();
  ASSERT_TRUE(SaveSettingsFile(U16(path), saved));

  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> lines = SplitCrLf(std::string_view(bytes).substr(3));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(lines[0], "-120");
  EXPECT_EQ(lines[1], "4000");
  EXPECT_EQ((std::vector<std::string>(lines.begin() + 2, lines.begin() + 7)),
            (std::vector<std::string>{"1", "0", "1", "0", "1"}));
  EXPECT_EQ(lines[7], "17");
  EXPECT_EQ(lines[CommentLineNo(1) - 1], "表B 外壁 ソ \xF0\x9F\x98\x80");
  EXPECT_EQ(lines[LGrpLineNo(1, 1) - 1], std::to_string(saved.LayTbl[1].lgrp[1]));
  EXPECT_EQ(lines[LayLineNo(20, 266) - 1], std::to_string(saved.LayTbl[20].lay[266]));

  TSettings loaded;
  ASSERT_EQ(LoadSettingsFile(U16(path), loaded), TSettingsFileRead::Loaded);
  ExpectSameSettings(loaded, saved);
}

TEST(SettingsFile, SaveWritesOutOfRangeValuesAndLineBreaksSafely) {
  ScratchFolder folder("settings-odd");
  const auto path = folder / "w418.dat";
  TSettings s;
  s.LayTbl[1].lgrp[1] = 16;
  s.LayTbl[1].lay[1] = -7;
  s.LayTbl[2].Comment = u"two\r\nlines\rand\nmore";  // must not shift the values behind it
  s.LayTbl[2].lgrp[1] = 6;
  s.LayTbl[20].lay[266] = 15;
  ASSERT_TRUE(SaveSettingsFile(U16(path), s));
  const std::vector<std::string> lines = SplitCrLf(std::string_view(ReadBytes(path)).substr(3));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(lines[LGrpLineNo(1, 1) - 1], "-1");
  EXPECT_EQ(lines[LayLineNo(1, 1) - 1], "-1");

  TSettings loaded;
  ASSERT_EQ(LoadSettingsFile(U16(path), loaded), TSettingsFileRead::Loaded);
  EXPECT_EQ(loaded.LayTbl[2].Comment, u"two  lines and more");
  EXPECT_EQ(loaded.LayTbl[2].lgrp[1], 6);
  EXPECT_EQ(loaded.LayTbl[20].lay[266], 15);
}

TEST(SettingsFile, FailedSaveToAFolderOrAMissingFolderReportsAndLeavesNoFile) {
  ScratchFolder folder("settings-nowhere");
  std::filesystem::create_directory(folder / "w418.dat");
  EXPECT_FALSE(SaveSettingsFile(U16(folder / "w418.dat"), SampleSettings()));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "w418.dat"));
  EXPECT_FALSE(SaveSettingsFile(U16(folder / "missing" / "w418.dat"), SampleSettings()));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"w418.dat"}) << "no temporary file is left";
}

// Files that are plainly something else: reading them as settings would turn every value into 0
// and send every element to layer group 0, layer 0.
TEST(SettingsFile, WhatIsNoSettingsFileIsRefusedAndGivesTheDefaults) {
  std::mt19937 random(418);
  std::string noise(8192, '\0');
  for (char& c : noise)
    c = static_cast<char>(random() & 0xFF);
  // A real settings file in UTF-16 without its mark reads as code page 932 full of NULs.
  const std::u16string text = platform::DecodeText(SettingsFileBytes(SampleSettings()).substr(3),
                                                   platform::TextEncoding::Utf8);
  const std::string words =
      "The settings of this drawing\r\nwere agreed in the meeting of\r\nMonday and are listed "
      "below.\r\n1. Walls on layer 2\r\n2. Doors on layer 3\r\n3. Furniture\r\n4. Texts\r\n"
      "5. Dimensions\r\n6. Everything else\r\n";
  const std::string png =
      std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06", 25);
  std::vector<std::string> longFirst = BlankFileLines();
  longFirst[0] = std::string(70, '7');
  std::vector<std::string> hugeFirst = BlankFileLines();
  hugeFirst[0] = std::string(3 << 20, '7');
  std::vector<std::string> replaced = BlankFileLines();
  replaced[1] = "5\xEF\xBF\xBD";  // U+FFFD, what an undecodable byte becomes
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"random bytes", noise},
      {"UTF-16 LE without mark", platform::EncodeText(text, platform::TextEncoding::Utf16LE)},
      {"UTF-16 BE without mark", platform::EncodeText(text, platform::TextEncoding::Utf16BE)},
      {"a page of words", words},
      {"a page of words in UTF-8", "\xEF\xBB\xBF" + words},
      {"an image", png},
      {"a header line longer than any value", CrLfLines(longFirst)},
      {"a first line of megabytes", CrLfLines(hugeFirst)},
      {"a header line with U+FFFD", "\xEF\xBB\xBF" + CrLfLines(replaced)},
  };
  ScratchFolder folder("settings-foreign");
  for (const auto& c : cases) {
    WriteBytes(folder / "w418.dat", c.bytes);
    TSettings s = SampleSettings();
    EXPECT_EQ(LoadSettingsFile(U16(folder / "w418.dat"), s), TSettingsFileRead::NotSettingsFile)
        << c.what;
    EXPECT_EQ(s.Fmx, 50) << c.what;
    EXPECT_EQ(s.Fmy, 50) << c.what;
    EXPECT_EQ(s.LayN, 1) << c.what;
    EXPECT_TRUE(s.switches.points && !s.switches.texts) << c.what << ": check boxes as they were";
    ExpectDefaultTables(s);
  }
}

// Hand edits and a bad value or two still read: only more than one odd header line, or one that
// no settings file holds, tells that a file is something else.
TEST(SettingsFile, OneOddHeaderLineIsStillASettingsFile) {
  const struct {
    std::vector<std::pair<int, std::string>> lines;  // header line numbers and their texts
    TSettingsFileRead expected;
  } cases[] = {
      {{{1, "x"}}, TSettingsFileRead::Loaded},
      {{{8, "x"}}, TSettingsFileRead::Loaded},
      {{{8, "21"}, {1, " 7"}, {2, "-0x1F"}}, TSettingsFileRead::Loaded},
      {{{2, "\t-7\t"}, {8, "$A"}}, TSettingsFileRead::Loaded},
      {{{3, "TRUE"}, {4, "on"}, {5, "\xE2\x97\x8B"}, {6, "false"}, {7, " 1"}},
       TSettingsFileRead::Loaded},
      {{{3, "checked, yes indeed"}}, TSettingsFileRead::Loaded},
      {{{1, "x"}, {8, "x"}}, TSettingsFileRead::NotSettingsFile},
      {{{1, ""}, {2, ""}}, TSettingsFileRead::NotSettingsFile},
      {{{3, "checked, yes indeed"}, {2, "fifty"}}, TSettingsFileRead::NotSettingsFile},
      {{{5, std::string("1\0", 2)}}, TSettingsFileRead::NotSettingsFile},
      {{{4, "\x1B[0m"}}, TSettingsFileRead::NotSettingsFile},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = BlankFileLines();
    std::string what;
    for (const auto& [lineNo, text] : c.lines) {
      lines[lineNo - 1] = text;
      what += std::to_string(lineNo) + ":\"" + text + "\" ";
    }
    lines[LGrpLineNo(1, 1) - 1] = "9";
    ScratchFolder folder("settings-odd-header");
    WriteBytes(folder / "w418.dat", "\xEF\xBB\xBF" + CrLfLines(lines));
    TSettings s;
    EXPECT_EQ(LoadSettingsFile(U16(folder / "w418.dat"), s), c.expected) << what;
    EXPECT_EQ(s.LayTbl[1].lgrp[1], c.expected == TSettingsFileRead::Loaded ? 9 : -1) << what;
  }
  // Short files keep reading as far as they go.
  TSettings s = LoadFromBytes("x");
  EXPECT_EQ(s.Fmx, 0);
  EXPECT_EQ(s.Fmy, 50);
}

// Table value lines that are plainly no values: read as 0, they would send every element to
// layer group 0, layer 0. Every form of integer still reads, and so do a few spoilt lines.
TEST(SettingsFile, TableLinesThatAreNoValuesMakeNoSettingsFile) {
  using enum TSettingsFileRead;
  const struct {
    const char* what;
    std::string line;  // the text of the first `count` value lines, of all when 0
    int count;
    TSettingsFileRead expected;
    int32_t value;  // what those lines read as
  } cases[] = {
      {"decimal", "7", 0, Loaded, 7},
      {"blank before", " 7", 0, Loaded, 7},
      {"hexadecimal", "$A", 0, Loaded, 10},
      {"0x", "0xF", 0, Loaded, 15},
      {"minus one", "-1", 0, Loaded, -1},
      {"plus", "+3", 0, Loaded, 3},
      {"out of range", "16", 0, Loaded, -1},
      {"blank after", "7 ", 0, Loaded, 0},
      {"blank", "", 0, NotSettingsFile, -1},
      {"ideographic space", "\xE3\x80\x80", 0, NotSettingsFile, -1},
      {"words", "layer two", 0, NotSettingsFile, -1},
      {"full-width digit", "\xEF\xBC\x97", 0, NotSettingsFile, -1},
      {"NULs", std::string(1, '\0'), 0, NotSettingsFile, -1},
      {"one NUL", std::string("7\0", 2), 1, NotSettingsFile, -1},
      {"one escape", "\x1B", 1, NotSettingsFile, -1},
      {"one line of 65", std::string(65, '7'), 1, NotSettingsFile, -1},
      {"eight blank lines", "", 8, Loaded, 0},
      {"nine blank lines", "", 9, NotSettingsFile, -1},
      {"eight words", "x", 8, Loaded, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = BlankFileLines();
    int changed = 0;
    for (std::size_t n = 9; n <= lines.size() && (c.count == 0 || changed < c.count); ++n) {
      if ((n - 9) % 533 == 0) continue;  // a comment
      lines[n - 1] = c.line;
      ++changed;
    }
    lines[CommentLineNo(1) - 1] = "comments hold any words";
    ScratchFolder folder("settings-values");
    WriteBytes(folder / "w418.dat", "\xEF\xBB\xBF" + CrLfLines(lines));
    TSettings s;
    EXPECT_EQ(LoadSettingsFile(U16(folder / "w418.dat"), s), c.expected);
    EXPECT_EQ(s.LayTbl[1].lgrp[1], c.value);
    EXPECT_EQ(s.LayTbl[20].lay[266], c.count == 0 ? c.value : -1);
    EXPECT_EQ(s.LayTbl[1].Comment, c.expected == Loaded ? u"comments hold any words" : u"");
  }
}

// A line longer than any comment the window takes keeps only its start, cut between characters,
// so a file of huge lines costs no more than its kept starts; the lines after it still count.
TEST(SettingsFile, LongLinesKeepTheirStartCutOnWholeCharacters) {
  // The texts put each cut inside a character: after a lead byte (code page 932, whose trail
  // byte 0x5C is also the backslash), inside a UTF-8 sequence, between the halves of a pair.
  const std::u16string pattern = u"a表\U0001F600ソ";
  std::u16string text = u"abcd";
  while (text.size() < (3u << 20) / 3)
    text += pattern;
  const std::u16string noEmoji = u"a表ソ";
  std::u16string cp932Text;
  while (cp932Text.size() < (3u << 20) / 2)
    cp932Text += noEmoji;
  const struct {
    const char* what;
    platform::TextEncoding encoding;
    std::string mark;
    const std::u16string& comment;
  } cases[] = {
      {"UTF-8", platform::TextEncoding::Utf8, "\xEF\xBB\xBF", text},
      {"code page 932", platform::TextEncoding::Ansi, "", cp932Text},
      {"UTF-16 LE", platform::TextEncoding::Utf16LE, "\xFF\xFE", text},
      {"UTF-16 BE", platform::TextEncoding::Utf16BE, "\xFE\xFF", text},
  };
  for (const auto& c : cases) {
    TSettings sample;
    sample.LayN = 6;
    sample.LayTbl[2].Comment = c.comment;
    sample.LayTbl[2].lgrp[1] = 11;
    sample.LayTbl[20].lay[266] = 3;
    const std::string utf8 = SettingsFileBytes(sample).substr(3);
    const std::string bytes =
        c.mark +
        platform::EncodeText(platform::DecodeText(utf8, platform::TextEncoding::Utf8), c.encoding);
    ASSERT_GT(bytes.size(), 2u << 20) << c.what;  // megabytes in one line
    const TSettings s = LoadFromBytes(bytes);
    const std::u16string& comment = s.LayTbl[2].Comment;
    EXPECT_LE(comment.size(), kSettingsLineMaxUnits) << c.what;
    EXPECT_GE(comment.size(), kSettingsLineMaxUnits - 1) << c.what;
    EXPECT_TRUE(c.comment.starts_with(comment)) << c.what << ": no character is broken";
    EXPECT_FALSE(comment.back() >= 0xD800 && comment.back() <= 0xDBFF) << c.what;
    EXPECT_EQ(s.LayN, 6) << c.what;
    EXPECT_EQ(s.LayTbl[2].lgrp[1], 11) << c.what;
    EXPECT_EQ(s.LayTbl[20].lay[266], 3) << c.what;
  }

  // A comment as long as the window's field takes is read whole.
  TSettings full;
  full.LayTbl[1].Comment = std::u16string(kSettingsLineMaxUnits, u'表');
  EXPECT_TRUE(LoadFromBytes(SettingsFileBytes(full)).LayTbl[1].Comment == full.LayTbl[1].Comment);
}

#ifndef _WIN32
// A full disk, simulated by a file size limit: the previous tables must survive.
TEST(SettingsFile, FailedSaveKeepsThePreviousFileWithAllItsTables) {
  ScratchFolder folder("settings-full");
  const auto path = folder / "w418.dat";
  const TSettings previous = SampleSettings();
  ASSERT_TRUE(SaveSettingsFile(U16(path), previous));
  const std::string previousBytes = ReadBytes(path);

  bool saved = false;
  {
    TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    saved = SaveSettingsFile(U16(path), TSettings{});
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(path), previousBytes);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"w418.dat"}) << "no temporary file is left";
  TSettings loaded;
  ASSERT_EQ(LoadSettingsFile(U16(path), loaded), TSettingsFileRead::Loaded);
  ExpectSameSettings(loaded, previous);
}

// Only the first 10 668 lines count, and only they are read: a file that goes on for a terabyte
// (sparse, so that the disk holds only its start) loads like one that ends after them.
TEST(SettingsFile, ReadingStopsAtTheLastLineThatCounts) {
  ScratchFolder folder("settings-huge");
  const auto path = folder / "w418.dat";
  const TSettings saved = SampleSettings();
  ASSERT_TRUE(SaveSettingsFile(U16(path), saved));
  std::filesystem::resize_file(path, std::uintmax_t{1} << 40);
  TSettings loaded;
  ASSERT_EQ(LoadSettingsFile(U16(path), loaded), TSettingsFileRead::Loaded);
  ExpectSameSettings(loaded, saved);
}

// A file that is there but cannot be read (another program holds it, no permission) is told
// from a missing one: it may hold the user's tables. /proc/self/mem fails at its first read, for
// root too, whom no permission stops.
TEST(SettingsFile, FileThatCannotBeReadIsToldFromAMissingOne) {
  ScratchFolder folder("settings-unreadable");
  std::filesystem::create_symlink("/proc/self/mem", folder / "w418.dat");
  TSettings s = SampleSettings();
  EXPECT_EQ(LoadSettingsFile(U16(folder / "w418.dat"), s), TSettingsFileRead::Unreadable);
  EXPECT_EQ(s.Fmx, 50);
  EXPECT_EQ(s.LayN, 1);
  ExpectDefaultTables(s);
}

// A settings file kept elsewhere behind a link stays there; a pipe in its place stays a pipe.
TEST(SettingsFile, SaveUpdatesTheFileALinkLeadsToAndRefusesAPipe) {
  ScratchFolder folder("settings-link");
  std::filesystem::create_directory(folder / "backup");
  WriteBytes(folder / "backup" / "w418.dat", "old");
  std::filesystem::create_symlink("backup/w418.dat", folder / "w418.dat");
  ASSERT_TRUE(SaveSettingsFile(U16(folder / "w418.dat"), SampleSettings()));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "w418.dat"));
  TSettings loaded;
  ASSERT_EQ(LoadSettingsFile(U16(folder / "backup" / "w418.dat"), loaded),
            TSettingsFileRead::Loaded);
  ExpectSameSettings(loaded, SampleSettings());

  ASSERT_EQ(::mkfifo((folder / "pipe.dat").c_str(), 0600), 0);
  EXPECT_FALSE(SaveSettingsFile(U16(folder / "pipe.dat"), SampleSettings()));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.dat"));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"backup", "pipe.dat", "w418.dat"}));
}
#endif  // _WIN32

// Before a save the previous file is kept as w418.dat.bak, byte for byte and whatever its size;
// without a file there is nothing to keep; a backup that cannot be written leaves both files.
TEST(SettingsFile, BackupKeepsThePreviousFileAsItIs) {
  ScratchFolder folder("settings-backup");
  const auto path = folder / "w418.dat";
  const auto backup = folder / "w418.dat.bak";
  EXPECT_EQ(SettingsBackupFile(U16(path)), U16(backup));
  EXPECT_TRUE(KeepSettingsBackup(U16(path)));
  EXPECT_TRUE(folder.Entries().empty());

  std::string previous = SettingsFileBytes(SampleSettings());
  while (previous.size() < (9u << 20))  // more than one piece of reading
    previous += std::string("lines beyond the tables\0\r\n", 26);
  WriteBytes(path, previous);
  WriteBytes(backup, "an older backup");
  EXPECT_TRUE(KeepSettingsBackup(U16(path)));
  EXPECT_TRUE(ReadBytes(backup) == previous);
  EXPECT_TRUE(ReadBytes(path) == previous);

  std::filesystem::remove(backup);
  std::filesystem::create_directories(backup / "in the way");
  EXPECT_FALSE(KeepSettingsBackup(U16(path)));
  EXPECT_TRUE(ReadBytes(path) == previous);
  EXPECT_TRUE(std::filesystem::is_directory(backup / "in the way"));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"w418.dat", "w418.dat.bak"}));
}

// A file that is no settings file moves to the first free name of w418.dat.bad, .bad2, ...:
// older ones stay as they are, whatever they are; when every name is taken it stays put.
TEST(SettingsFile, RefusedFileTakesTheFirstFreeName) {
  ScratchFolder folder("settings-refused");
  const auto path = folder / "w418.dat";
  const auto name = [&](int n) {
    return folder / ("w418.dat.bad" + (n > 1 ? std::to_string(n) : std::string()));
  };
  EXPECT_EQ(FreeRefusedSettingsName(U16(path)), U16(name(1)));
  WriteBytes(name(1), "older");
  std::filesystem::create_directory(name(2));
#ifndef _WIN32
  std::filesystem::create_symlink("nowhere", name(3));  // a link that leads nowhere is a name too
#else
  WriteBytes(name(3), "");
#endif
  EXPECT_EQ(FreeRefusedSettingsName(U16(path)), U16(name(4)));
  WriteBytes(path, "refused");
  ASSERT_TRUE(MoveRefusedSettingsAside(U16(path)));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(ReadBytes(name(4)), "refused");
  EXPECT_EQ(ReadBytes(name(1)), "older");

  for (int n = 5; n <= kRefusedNamesTried; ++n)
    WriteBytes(name(n), "");
  EXPECT_EQ(FreeRefusedSettingsName(U16(path)), u"");
  WriteBytes(path, "refused again");
  EXPECT_FALSE(MoveRefusedSettingsAside(U16(path)));
  EXPECT_EQ(ReadBytes(path), "refused again");
  EXPECT_EQ(ReadBytes(name(kRefusedNamesTried)), "");
}
