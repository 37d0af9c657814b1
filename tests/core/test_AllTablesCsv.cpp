// All twenty preset tables as one CSV file: what is written, what a spreadsheet saves of it and
// is read back, and the files refused at their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/TextCodec.h"
#include "window/TableCsv.h"
#include "window/WindowTexts.h"

namespace {

using platform::TextEncoding;
namespace texts = window_texts;

std::string Narrow(std::u16string_view text) {
  return platform::EncodeText(text, TextEncoding::Utf8);
}

// Values in the first, a middle and the last table, at the first, the odd and the last rows;
// comments that CSV quotes or a spreadsheet would run as formulas.
TAllTables SampleTables() {
  TAllTables tables;
  tables[1].lgrp[1] = 0;
  tables[1].lay[1] = 15;
  tables[7].lgrp[10] = 3;
  tables[7].lay[9] = 12;
  tables[20].lgrp[266] = 7;
  tables[20].lay[266] = 8;
  const std::u16string comments[] = {
      u"外構, \"仮\" 1F", u"=1+1", u"+x", u"-3", u"@a", u"'=x", u"\t=y", u"a,b", u"", u"'plain"};
  // The array counts from 0 and the tables from 1, so table 2 gets "=1+1" and table 9 the empty
  // comment.
  for (int n = 1; n <= 10; ++n)
    tables[n].Comment = comments[n - 1];
  tables[20].Comment = u"最後";
  return tables;
}

// Tables and rows count from 1, so slot 0 of the arrays is not compared. The trace adds the table
// number to a failure, as the messages inside name just the row.
void ExpectSameTables(const TAllTables& got, const TAllTables& expected) {
  for (int n = 1; n <= kTableCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Narrow(got[n].Comment), Narrow(expected[n].Comment));
    for (int row = 1; row <= kColourRows; ++row) {
      EXPECT_EQ(got[n].lgrp[row], expected[n].lgrp[row]) << "row " << row;
      EXPECT_EQ(got[n].lay[row], expected[n].lay[row]) << "row " << row;
    }
  }
}

std::vector<std::u16string> Lines(const std::string& bytes) {
  std::vector<std::u16string> lines;
  // Drops the three bytes of the UTF-8 mark unseen, so the bytes must start with one; fewer than
  // three bytes would make substr throw.
  const std::u16string text = platform::DecodeText(bytes.substr(3), TextEncoding::Utf8);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find(u"\r\n", at);
    // Text after the last CR LF is left out, so a file without its final line end comes back one
    // line short.
    if (end == std::u16string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A line of `name` and forty values, all `value`.
std::u16string RowLine(std::u16string_view name, std::u16string_view value = u"-1",
                       char16_t separator = u',') {
  std::u16string line(name);
  // Two values for each table, group then layer. The inner += returns the line, so the separator
  // lands before the value.
  for (int i = 0; i < 2 * kTableCount; ++i)
    (line += separator) += value;
  return line;
}

TEST(AllTablesCsv, WritesEveryTableAndReadsThemBack) {
  const std::string bytes = AllTablesCsvBytes(SampleTables());
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  const std::vector<std::u16string> lines = Lines(bytes);
  // One title line, 266 colour rows and the comment line. With the title at index 0, a row's
  // number is also its index here.
  ASSERT_EQ(lines.size(), 268u);
  EXPECT_TRUE(lines[0].starts_with(u"線色,①レイヤグループ,①レイヤ,②レイヤグループ,"));
  EXPECT_TRUE(lines[0].ends_with(u",⑳レイヤグループ,⑳レイヤ"));
  std::u16string first = u"線色 1,0,15";
  for (int n = 2; n <= kTableCount; ++n)
    first += u",-1,-1";
  EXPECT_EQ(Narrow(lines[1]), Narrow(first));
  EXPECT_TRUE(lines[266].starts_with(u"SXF線色 256,")) << Narrow(lines[266]);
  EXPECT_TRUE(lines[266].ends_with(u",7,8"));
  // A comment sits in its table's group column and leaves the layer column empty, hence the
  // doubled commas. An apostrophe goes before =, +, -, @ and a tab, and also before '=x, so that
  // reading can take one off and still return '=x; 'plain needs none.
  EXPECT_EQ(Narrow(lines[267]),
            Narrow(u"コメント,\"外構, \"\"仮\"\" 1F\",,'=1+1,,'+x,,'-3,,'@a,,''=x,,\"'\t=y\",,"
                   u"\"a,b\",,,,'plain,,,,,,,,,,,,,,,,,,,,最後,"));

  const TAllTablesFileRead read = ReadAllTablesCsvBytes(bytes);
  ASSERT_TRUE(read.Tables) << read.Line << ": " << Narrow(read.Problem);
  ExpectSameTables(*read.Tables, SampleTables());
}

// The file as spreadsheets save it back: each is read into the sample's tables.
TEST(AllTablesCsv, ReadsWhatSpreadsheetsSaveBack) {
  const std::vector<std::u16string> written = Lines(AllTablesCsvBytes(SampleTables()));
  // The lines with another separator; the commas inside quoted comments stay.
  auto withTabs = [](std::u16string line) {
    bool quoted = false;
    for (char16_t& c : line) {
      // A doubled quote inside a comment flips the flag twice and leaves it as it was, so the
      // quoted comma in table 1's comment or in "a,b" is still seen as text.
      if (c == u'"') quoted = !quoted;
      if (c == u',' && !quoted) c = u'\t';
    }
    return line;
  };
  auto join = [](const std::vector<std::u16string>& lines, std::u16string_view end) {
    std::u16string text;
    for (const std::u16string& line : lines)
      (text += line) += end;
    return text;
  };
  // Stopping one short of rend() leaves out the title, which goes back to the front in the next
  // step. The comment line thus comes before the rows.
  std::vector<std::u16string> reordered(written.rbegin(), written.rend() - 1);
  reordered.insert(reordered.begin(), written[0]);
  // Index 3 puts the blank line after the title, the comment line and row 266, in the middle of
  // the data.
  reordered.insert(reordered.begin() + 3, u"");
  std::vector<std::u16string> tabbed;
  for (const std::u16string& line : written)
    tabbed.push_back(withTabs(line));
  std::vector<std::u16string> numbered = written;
  numbered[1].replace(0, 4, u"1");                  // 線色 1 by its number
  numbered[266].replace(0, 9, u"\"SXF線色 256\"");  // a quoted name
  numbered[0] = u"行,,,";                           // a title line of the user's own
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"code page 932 without a mark, the rows in reverse order, a blank line",
       platform::EncodeText(join(reordered, u"\r\n"), TextEncoding::Ansi)},
      {"UTF-16 tab-separated text with its mark, LF",
       "\xFF\xFE" + platform::EncodeText(join(tabbed, u"\n"), TextEncoding::Utf16LE)},
      {"row numbers, quoted names, another title, no line end at the end",
       "\xEF\xBB\xBF" +
           Narrow(join(numbered, u"\r\n").substr(0, join(numbered, u"\r\n").size() - 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TAllTablesFileRead read = ReadAllTablesCsvBytes(c.bytes);
    ASSERT_TRUE(read.Tables) << read.Line << ": " << Narrow(read.Problem);
    ExpectSameTables(*read.Tables, SampleTables());
  }

  // Values as typed cells read them; a file of a few rows leaves the others at -1.
  std::u16string typed = RowLine(u"線色 3", u"-1");
  // The last six characters are ",-1,-1", table 20's group and layer. They become a full-width A,
  // read as 10, and a quoted 0xF, read as 15.
  typed.replace(typed.size() - 6, 6, u",Ａ,\"0xF\"");
  // The row for colour 2 has forty empty values, which read as -1. The comment line stops early:
  // its fourth field is table 2's group column, so "x" belongs to table 2.
  const TAllTablesFileRead read = ReadAllTablesCsvBytes(Narrow(
      u"線色\r\n" + typed + u"\r\n" + RowLine(u"線色 2", u"") + u"\r\nコメント,,,\"x\"\r\n"));
  ASSERT_TRUE(read.Tables) << read.Line << ": " << Narrow(read.Problem);
  EXPECT_EQ(read.Tables->at(20).lgrp[3], 10);
  EXPECT_EQ(read.Tables->at(20).lay[3], 15);
  EXPECT_EQ(read.Tables->at(20).lay[2], -1);
  EXPECT_EQ(read.Tables->at(2).Comment, u"x");
  EXPECT_EQ(read.Tables->at(1).Comment, u"");
}

TEST(AllTablesCsv, RefusesOtherFilesAtTheirLine) {
  const std::u16string title = u"線色,①レイヤグループ\r\n";
  std::u16string badValue = RowLine(u"線色 2");
  // The name takes 4 characters and each ",-1" takes 3, so nine values end at 31; one more skips
  // the comma and reaches the tenth value's two characters.
  badValue.replace(4 + 9 * 3 + 1, 2, u"x");  // the tenth value: ⑤'s layer
  const struct {
    std::u16string text;
    std::size_t line;
    std::u16string problem;
  } cases[] = {
      {title + u"線色 1,1,2\r\n", 2, std::u16string(texts::kAllTablesFileColumnCount)},
      {title + RowLine(u"線色 1") + u"\r\n" + RowLine(u"線色 2").substr(0, 40) + u"\r\n", 3,
       std::u16string(texts::kAllTablesFileColumnCount)},
      {title + RowLine(u"線色 1") + u",,,5\r\n", 2,
       std::u16string(texts::kAllTablesFileExtraField)},
      {title + RowLine(u"線色 9") + u"\r\n", 2, texts::TableFileUnknownRow(u"線色 9")},
      {title + RowLine(u"線色 3") + u"\r\n\r\n" + RowLine(u"3") + u"\r\n", 4,
       texts::TableFileDuplicateRow(u"3", 2)},
      {title + badValue + u"\r\n", 2, texts::TableFileBadValue(u"⑤レイヤ", u"x")},
      {title + RowLine(u"線色 1", u"16") + u"\r\n", 2,
       texts::TableFileBadValue(u"①レイヤグループ", u"16")},
      {title + RowLine(u"線色 1") + u"\r\nコメント,a,,b,c\r\n", 3,
       texts::AllTablesFileCommentInLayerColumn(2)},
      {title + RowLine(u"線色 1") + u"\r\nコメント,\"a\nb\"\r\n", 3,
       std::u16string(texts::kTableFileCommentLineBreak)},
      {title + u"コメント,a\r\n" + RowLine(u"線色 1") + u"\r\nコメント\r\n", 4,
       texts::TableFileDuplicateComment(2)},
      {title + u"コメント,only\r\n", 0, std::u16string(texts::kTableFileNoRows)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text.substr(0, 120)));
    const TAllTablesFileRead read = ReadAllTablesCsvBytes(Narrow(c.text));
    EXPECT_FALSE(read.Tables);
    EXPECT_EQ(read.Line, c.line);
    EXPECT_EQ(Narrow(read.Problem), Narrow(c.problem));
  }
  // Workbooks by their signatures (.xlsx and .ods are ZIP archives, .xls a compound document).
  for (const std::string& workbook : {std::string("PK\x03\x04\x14\0\x06\0", 8),
                                      std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")}) {
    const TAllTablesFileRead read = ReadAllTablesCsvBytes(workbook + "線色 1,1,2\r\n");
    EXPECT_FALSE(read.Tables);
    EXPECT_EQ(read.Line, 0u);
    EXPECT_EQ(Narrow(read.Problem), Narrow(texts::kTableFileIsWorkbook));
  }
}

TEST(AllTablesCsv, WritesAndReadsFiles) {
  ScratchFolder folder("all-tables-csv");
  ASSERT_TRUE(WriteAllTablesCsv(U16(folder / "all.csv"), SampleTables()));
  const TAllTablesFileRead read = ReadAllTablesCsv(U16(folder / "all.csv"));
  ASSERT_TRUE(read.Tables) << Narrow(read.Problem);
  ExpectSameTables(*read.Tables, SampleTables());
  // A missing file is reported through Problem like a refused one, so a caller needs no separate
  // check for it.
  EXPECT_EQ(Narrow(ReadAllTablesCsv(U16(folder / "missing.csv")).Problem),
            Narrow(texts::kTableFileUnreadable));
}

}  // namespace
