#include "layers/SettingsFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>
#include <vector>

#include "LayersTestSupport.h"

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
  EXPECT_TRUE(LoadSettingsFile(U16(folder / "w418.dat"), settings));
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
    EXPECT_FALSE(LoadSettingsFile(U16(folder / name), s)) << name;
    EXPECT_EQ(s.Fmx, 50);
    EXPECT_EQ(s.Fmy, 50);
    EXPECT_EQ(s.LayN, 1);
    EXPECT_TRUE(s.switches.points) << "check boxes keep their state";
    ExpectDefaultTables(s);
  }
  TSettings empty = SampleSettings();
  EXPECT_TRUE(LoadSettingsFile(U16(folder / "empty.dat"), empty));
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
  ASSERT_TRUE(LoadSettingsFile(U16(path), loaded));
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
  ASSERT_TRUE(LoadSettingsFile(U16(path), loaded));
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
  ASSERT_TRUE(LoadSettingsFile(U16(path), loaded));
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
  ASSERT_TRUE(LoadSettingsFile(U16(path), loaded));
  ExpectSameSettings(loaded, saved);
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
  ASSERT_TRUE(LoadSettingsFile(U16(folder / "backup" / "w418.dat"), loaded));
  ExpectSameSettings(loaded, SampleSettings());

  ASSERT_EQ(::mkfifo((folder / "pipe.dat").c_str(), 0600), 0);
  EXPECT_FALSE(SaveSettingsFile(U16(folder / "pipe.dat"), SampleSettings()));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.dat"));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"backup", "pipe.dat", "w418.dat"}));
}
#endif  // _WIN32
