// A preset table as a CSV file: what is written, and which files are read back, from this
// program's own to what a spreadsheet saves; every other file is refused at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/TextCodec.h"
#include "window/TableCsv.h"
#include "window/WindowTexts.h"

namespace {

using platform::TextEncoding;

// With a mark requested, any encoding but UTF-16LE gets the UTF-8 one, so ask for it only with
// those two encodings.
std::string Bytes(std::u16string_view text, TextEncoding encoding, bool bom = false) {
  std::string bytes = bom ? (encoding == TextEncoding::Utf16LE ? "\xFF\xFE" : "\xEF\xBB\xBF") : "";
  return bytes + platform::EncodeText(text, encoding);
}

// Comparing UTF-8 strings lets a failed check print readable text.
std::string Narrow(std::u16string_view text) {
  return platform::EncodeText(text, TextEncoding::Utf8);
}

// Row 1 uses both ends of the value range, 0 and 15. Rows 9 and 10 set only one of their two
// values, so the other must stay -1, and 266 is the last row. The comma and quotes in the comment
// force the writer to quote and double them.
TLayerTable SampleTable() {
  TLayerTable table;
  table.Comment = u"外構, \"仮\" 1F";
  table.lgrp[1] = 0;
  table.lay[1] = 15;
  table.lgrp[9] = 3;
  table.lay[10] = 12;
  table.lgrp[266] = 7;
  table.lay[266] = 8;
  return table;
}

// Rows count from 1, so index 0 is not compared.
void ExpectSameTable(const TLayerTable& got, const TLayerTable& expected) {
  EXPECT_EQ(Narrow(got.Comment), Narrow(expected.Comment));
  for (int row = 1; row <= kColourRows; ++row) {
    EXPECT_EQ(got.lgrp[row], expected.lgrp[row]) << "row " << row;
    EXPECT_EQ(got.lay[row], expected.lay[row]) << "row " << row;
  }
}

TEST(TableCsv, WritesWhatASpreadsheetOpensAndReadsItBack) {
  const std::string bytes = TableCsvBytes(SampleTable());
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  // Skips the three bytes of the mark, which would otherwise become part of the first title.
  const std::u16string text = platform::DecodeText(bytes.substr(3), TextEncoding::Utf8);
  std::vector<std::u16string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find(u"\r\n", at);
    ASSERT_NE(end, std::u16string::npos) << "every line ends in CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // One title line, 266 rows and the comment line make 268, so lines[n] is row n.
  ASSERT_EQ(lines.size(), 268u);
  EXPECT_EQ(lines[0], u"線色,レイヤグループ,レイヤ");
  EXPECT_EQ(lines[1], u"線色 1,0,15");
  EXPECT_EQ(lines[2], u"線色 2,-1,-1");
  // This row is written by a name of its own instead of a number.
  EXPECT_EQ(lines[10], u"ｿﾘｯﾄﾞ任意色,-1,12");
  // The SXF names count from row 11, so the number in the name is the row less 10: row 266 is 256.
  EXPECT_EQ(lines[266], u"SXF線色 256,7,8");
  EXPECT_EQ(lines[267], u"コメント,\"外構, \"\"仮\"\" 1F\"");

  const TTableFileRead read = ReadTableCsvBytes(bytes);
  // Must stop the test on failure, because the next line dereferences the table.
  ASSERT_TRUE(read.Table) << Narrow(read.Problem);
  ExpectSameTable(*read.Table, SampleTable());
}

// What a spreadsheet or a hand makes of the file: each is read into the same few values.
TEST(TableCsv, ReadsWhatSpreadsheetsSaveBack) {
  // The cases spell these values in several ways: 10 also comes as A, $a and full-width digits, 15
  // also as 0xF, and row 11 either by its number or as SXF線色 1.
  TLayerTable expected;
  expected.Comment = u"外構 \"仮\"";
  expected.lgrp[1] = 10;
  expected.lay[1] = 5;
  expected.lgrp[11] = 0;
  expected.lay[11] = 15;
  // A field that starts with a quote has its doubled quotes undone, while quotes inside an
  // unquoted field are kept as they are. That is why both spellings of the comment give the same
  // text.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CSV in code page 932, CR LF, quotes, empty fields at the ends, blank lines",
       Bytes(u"線色,レイヤグループ,レイヤ,,\r\n\"線色 1\",A,5,,\r\n,,,,\r\nSXF線色 1,0,\"15\",,\r\n"
             u"コメント,\"外構 \"\"仮\"\"\",,,\r\n,,,,\r\n\r\n",
             TextEncoding::Ansi)},
      {"tab-separated UTF-8 without a mark, LF, the lines in another order",
       Bytes(u"線色\tレイヤグループ\tレイヤ\nコメント\t外構 \"仮\"\nSXF線色 1\t0\t15\n線色 1\t$a\t "
             u"5 \n",
             TextEncoding::Utf8)},
      {"a spreadsheet's Unicode text: UTF-16 with its mark, tabs",
       Bytes(u"線色\tレイヤグループ\tレイヤ\r\n線色 1\t10\t5\r\nSXF線色 1\t0\t15\r\n"
             u"コメント\t\"外構 \"\"仮\"\"\"\r\n",
             TextEncoding::Utf16LE, true)},
      {"row numbers, no title line, full-width values, no line end at the end",
       Bytes(u"1,１０,５\r\n11,0,0xF\r\nコメント,外構 \"仮\"", TextEncoding::Utf8, true)},
      {"row names typed loosely, empty cells for -1",
       Bytes(u"行,グループ,レイヤ\r\n線色１,10,5\r\nSXF線色1,0,15\r\n線色 2,,\r\n線色 3\r\n"
             u"コメント,外構 \"仮\"\r\n",
             TextEncoding::Utf8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TTableFileRead read = ReadTableCsvBytes(c.bytes);
    ASSERT_TRUE(read.Table) << read.Line << ": " << Narrow(read.Problem);
    ExpectSameTable(*read.Table, expected);  // rows not in the file are -1
  }
}

TEST(TableCsv, RefusesOtherFilesAtTheirLine) {
  namespace texts = window_texts;
  const struct {
    std::u16string text;
    std::size_t line;
    std::u16string problem;
  } cases[] = {
      {u"線色,レイヤグループ,レイヤ\r\n線色 1,1,2\r\n線色 9,1,2\r\n", 3,
       texts::TableFileUnknownRow(u"線色 9")},
      {u"線色,a,b\r\n線色 1,1,2\r\n267,1,2\r\n", 3, texts::TableFileUnknownRow(u"267")},
      {u"線色,a,b\r\n線色 3,1,2\r\n\r\n3,4,5\r\n", 4, texts::TableFileDuplicateRow(u"3", 2)},
      {u"線色,a,b\r\n線色 1,16,2\r\n", 2, texts::TableFileBadValue(u"レイヤグループ", u"16")},
      {u"線色,a,b\r\n線色 1,1,abc\r\n", 2, texts::TableFileBadValue(u"レイヤ", u"abc")},
      {u"線色,a,b\r\n線色 1,-2,1\r\n", 2, texts::TableFileBadValue(u"レイヤグループ", u"-2")},
      {u"線色,a,b\r\n線色 1,1,2,3\r\n", 2, std::u16string(texts::kTableFileExtraField)},
      {u"線色,a,b\r\n線色 1,1,2,,,,x\r\n", 2, std::u16string(texts::kTableFileExtraField)},
      {u"線色,a,b\r\n線色 1,1,2\r\nコメント,a,b\r\n", 3,
       std::u16string(texts::kTableFileCommentExtraField)},
      {u"線色,a,b\r\nコメント,x\r\n線色 1,1,2\r\nコメント,y\r\n", 4,
       texts::TableFileDuplicateComment(2)},
      {u"線色,a,b\r\n線色 1,1,2\r\nコメント,\"two\r\nlines\"\r\n", 3,
       std::u16string(texts::kTableFileCommentLineBreak)},
      {u"線色,a,b\r\n線色 1,1,2\r\n線色 2,\"1,2\r\n線色 3,1,2\r\n", 3,
       std::u16string(texts::kTableFileUnclosedQuote)},
      {u"線色,レイヤグループ,レイヤ\r\nコメント,only\r\n", 0,
       std::u16string(texts::kTableFileNoRows)},
      {u"", 0, std::u16string(texts::kTableFileNoRows)},
      {u"name,address\r\nYamada,Tokyo\r\n", 2, texts::TableFileUnknownRow(u"Yamada")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    // The line and the message are both compared, since a file could be refused for the wrong
    // reason.
    const TTableFileRead read = ReadTableCsvBytes(Bytes(c.text, TextEncoding::Utf8, true));
    EXPECT_FALSE(read.Table);
    EXPECT_EQ(read.Line, c.line);
    EXPECT_EQ(Narrow(read.Problem), Narrow(c.problem));
  }
  // Bytes of no text at all.
  EXPECT_FALSE(ReadTableCsvBytes(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).Table);
}

// A spreadsheet's workbook (the zip of .xlsx and .ods, the compound file of .xls) is told as
// one, whatever its size, rather than as lines of garbage.
TEST(TableCsv, RefusesWorkbooksAsSuch) {
  ScratchFolder folder("table-csv");
  const std::string signatures[] = {std::string("PK\x03\x04\x14\0\x06\0", 8),
                                    std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)};
  for (const std::string& signature : signatures) {
    SCOPED_TRACE(signature.substr(0, 2));
    std::string workbook = signature + "線色 1,1,2\r\n";
    const TTableFileRead small = ReadTableCsvBytes(workbook);
    EXPECT_FALSE(small.Table);
    EXPECT_EQ(small.Line, 0u);
    EXPECT_EQ(Narrow(small.Problem), Narrow(window_texts::kTableFileIsWorkbook));
    workbook.append(kTableFileMaxBytes, 'x');
    WriteBytes(folder / "book.xlsx", workbook);
    const TTableFileRead big = ReadTableCsv(U16(folder / "book.xlsx"));
    EXPECT_FALSE(big.Table);
    EXPECT_EQ(Narrow(big.Problem), Narrow(window_texts::kTableFileIsWorkbook));
  }
  // A text whose title line merely begins with the letters is a table.
  EXPECT_TRUE(ReadTableCsvBytes("PK\x03\r\n線色 1,1,2\r\n").Table);
}

// The last line of the file, without its line end.
std::u16string LastLine(const std::string& bytes) {
  std::u16string text = platform::DecodeText(bytes, TextEncoding::Utf8);
  if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
  return text.substr(text.rfind(u"\r\n") + 2);
}

// A spreadsheet runs a cell beginning with = + - @ (or a tab or CR before them) as a formula:
// such a comment is written with one ' more, and every comment reads back as it was.
TEST(TableCsv, WritesACommentThatLooksLikeAFormulaAsText) {
  const struct {
    std::u16string comment;
    std::u16string line;
  } cases[] = {
      {u"=1+1", u"コメント,'=1+1"},
      {u"=cmd|' /C calc'!A0", u"コメント,'=cmd|' /C calc'!A0"},
      {u"+x", u"コメント,'+x"},
      {u"-3", u"コメント,'-3"},
      {u"@a", u"コメント,'@a"},
      {u"\t=x", u"コメント,\"'\t=x\""},
      {u"=a,b", u"コメント,\"'=a,b\""},
      {u"'=x", u"コメント,''=x"},
      {u"''=x", u"コメント,'''=x"},
      {u"'plain", u"コメント,'plain"},
      {u"'", u"コメント,'"},
      {u"plain =x", u"コメント,plain =x"},
      {u"", u"コメント,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.comment));
    TLayerTable table = SampleTable();
    table.Comment = c.comment;
    const std::string bytes = TableCsvBytes(table);
    EXPECT_EQ(Narrow(LastLine(bytes)), Narrow(c.line));
    const TTableFileRead read = ReadTableCsvBytes(bytes);
    ASSERT_TRUE(read.Table) << Narrow(read.Problem);
    ExpectSameTable(*read.Table, table);
  }
  // A CR first is written as text too; reading it back refuses it, as any comment on two lines.
  TLayerTable table;
  table.Comment = u"\r=x";
  const std::string bytes = TableCsvBytes(table);
  EXPECT_EQ(Narrow(LastLine(bytes)), Narrow(u"コメント,\"'\r=x\""));
  const TTableFileRead read = ReadTableCsvBytes(bytes);
  EXPECT_FALSE(read.Table);
  EXPECT_EQ(read.Line, 268u);
  EXPECT_EQ(Narrow(read.Problem), Narrow(window_texts::kTableFileCommentLineBreak));

  // A file typed by hand, or saved without the ': only a ' before a formula is taken off.
  const struct {
    std::u16string field, comment;
  } typed[] = {{u"-3", u"-3"}, {u"'-3", u"-3"}, {u"\"'\t-3\"", u"\t-3"}, {u"'abc", u"'abc"}};
  for (const auto& t : typed) {
    const TTableFileRead typedRead =
        ReadTableCsvBytes(Narrow(u"線色 1,1,2\r\nコメント," + t.field + u"\r\n"));
    ASSERT_TRUE(typedRead.Table) << Narrow(typedRead.Problem);
    EXPECT_EQ(Narrow(typedRead.Table->Comment), Narrow(t.comment));
  }
}

// Only a UTF-16 file can hold half a character (a lone surrogate); no file could take it back.
TEST(TableCsv, RefusesHalfACharacterAtItsLine) {
  const struct {
    std::u16string text;
    std::size_t line;  // 0: the file is read
  } cases[] = {
      {u"線色\ta\tb\r\n線色 1\t1\t2\r\nコメント\t\U00020BB7 pair\r\n", 0},
      {u"線色\ta\tb\r\n線色 1\t1\t2\r\nコメント\tx\xD842y\r\n", 3},
      {u"線色\ta\tb\r\n線色 1\t1\t2\r\nコメント\t\xD842", 3},  // at the very end
      {u"線色\ta\tb\r\n\xDFB7線色 1\t1\t2\r\n", 2},
      {u"線色\xDFB7\xD842\ta\tb\r\n線色 1\t1\t2\r\n", 1},    // in the title line
      {u"線色\ta\tb\r\n線色 1\t1\t2\t\t\xD842\r\n", 2},      // past the kept fields
      {u"線色\ta\tb\r\n線色 1\t\"1\r\n\xDC00\"\t2\r\n", 3},  // inside a quoted field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TTableFileRead read = ReadTableCsvBytes(Bytes(c.text, TextEncoding::Utf16LE, true));
    if (c.line == 0) {
      ASSERT_TRUE(read.Table) << Narrow(read.Problem);
      EXPECT_EQ(Narrow(read.Table->Comment), Narrow(u"\U00020BB7 pair"));
      continue;
    }
    EXPECT_FALSE(read.Table);
    EXPECT_EQ(read.Line, c.line);
    EXPECT_EQ(Narrow(read.Problem), Narrow(window_texts::kTableFileLoneSurrogate));
  }
}

TEST(TableCsv, ReadsNoFileBeyondItsSizeAndNoneThatIsMissing) {
  ScratchFolder folder("table-csv");
  const std::u16string tooLarge = window_texts::TableFileTooLarge(kTableFileMaxBytes);
  // A valid table padded with blank lines past the limit: refused by its size alone.
  std::string big = TableCsvBytes(SampleTable());
  // Adding the full limit to a table that is not empty exceeds it whatever the table's own length.
  big.append(kTableFileMaxBytes, '\n');
  WriteBytes(folder / "big.csv", big);
  TTableFileRead read = ReadTableCsv(U16(folder / "big.csv"));
  EXPECT_FALSE(read.Table);
  EXPECT_EQ(Narrow(read.Problem), Narrow(tooLarge));
  // The limit also holds for bytes already in memory, not only when a file is opened.
  EXPECT_EQ(Narrow(ReadTableCsvBytes(big).Problem), Narrow(tooLarge));

  // Just under the limit, a row whose empty fields run on: read, without a string per field.
  std::string wide = "線色,レイヤグループ,レイヤ\r\n線色 2,1,1";
  // Leaves two bytes for the CR LF, so the total is exactly kTableFileMaxBytes, a size that must
  // still be accepted.
  wide.append(kTableFileMaxBytes - wide.size() - 2, ',');
  wide += "\r\n";
  read = ReadTableCsvBytes(wide);
  ASSERT_TRUE(read.Table) << Narrow(read.Problem);
  EXPECT_EQ(read.Table->lgrp[2], 1);

  // A file that cannot be opened gives a message of its own and no table.
  read = ReadTableCsv(U16(folder / "missing.csv"));
  EXPECT_FALSE(read.Table);
  EXPECT_EQ(Narrow(read.Problem), Narrow(window_texts::kTableFileUnreadable));

  // Goes through a real file, so writing and reading by path are covered as well as the conversion
  // to bytes.
  ASSERT_TRUE(WriteTableCsv(U16(folder / "table.csv"), SampleTable()));
  read = ReadTableCsv(U16(folder / "table.csv"));
  ASSERT_TRUE(read.Table);
  ExpectSameTable(*read.Table, SampleTable());
}

}  // namespace
