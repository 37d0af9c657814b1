// Reading whole exchange files: encodings and their marks, line ends, missing files, a file the
// host really wrote, generated files in every encoding, and bytes that are no exchange file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "MyFunc.h"
#include "ReaderTestSupport.h"
#include "TJGdataInspector.h"
#include "jww/JwwGaibu.h"
#include "platform/TextCodec.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(W418_TEST_DATA);

std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::path(::testing::TempDir()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(ReadFile, EncodingsByTheirMarks) {
  struct Case {
    const char* file;
    bool mojiCode;
    bool textIntact;
  };
  const std::vector<Case> cases = {
      {"sample-cp932.txt", false, true},       {"sample-utf8-bom.txt", true, true},
      {"sample-utf16le.txt", false, true},     {"sample-utf16be.txt", false, true},
      {"sample-utf8-nobom.txt", false, false},  // decoded as code page 932
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile((kData / "read" / c.file).u16string()));
    EXPECT_EQ(d.MojiCode, c.mojiCode);
    ASSERT_EQ(d.EntN, 2);
    ASSERT_EQ(d.EntLineN, 1);
    EXPECT_EQ(d.EntLine[0].x1, -5000.0);
    EXPECT_EQ(d.EntLine[0].x2, 5000.0);
    EXPECT_EQ(d.EntLine[0].att.Col, 3);
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].x2, 10.0);
    EXPECT_EQ(d.EntText[0].st == u"寸法 ①～⑳ 平面図", c.textIntact);
    EXPECT_EQ(d.ZumenFile == u"C:\\jww\\図面 1.jww", c.textIntact);
    EXPECT_EQ(d.CurFont == u"<ＭＳ 明朝>", c.textIntact);
  }
}

TEST(ReadFile, LineEnds) {
  struct Case {
    std::string bytes;
    int lines;
  };
  const std::vector<Case> cases = {
      {"0 0 1 1\r\n1 1 2 2\r\n", 2},
      {"0 0 1 1\n1 1 2 2\n", 2},
      {"0 0 1 1\r1 1 2 2\r", 2},
      {"0 0 1 1\r\n1 1 2 2\n2 2 3 3\r3 3 4 4", 4},  // mixed, the last without a line end
      {"0 0 1 1\n\r1 1 2 2", 2},                    // LF CR is two line ends around an empty line
      {"0 0 1 1\r\r\n\n1 1 2 2", 2},
      {"0 0\r\n1 1", 0},  // a line end splits a record
      // Long lines, their ends anywhere in a word of eight bytes.
      {"10000 20000 30000 40000\r\n1 2 3 45\r1.5 2.5 3.5 4.5\n3 2 3 3", 4},
      {"1 2 3 4\n\r100 200 300 400\r\r\n\n2 3 3 3          \r\n", 3},
      {"", 0},
      {"\r\n", 0},
      {"\xEF\xBB\xBF", 0},
      {Utf16("0 0 1 1\r1 1 2 2", false), 2},
      {Utf16("0 0 1 1\n1 1 2 2\r\n", true), 2},
      {Utf16("0 0 1 1\r\n\r\n1 1 2 2", false), 2},
  };
  for (const Case& c : cases) {
    TJGdata d;
    d.ReadTempBytes(c.bytes);
    EXPECT_EQ(d.EntLineN, c.lines) << testing::PrintToString(c.bytes);
    if (c.lines > 0) {
      EXPECT_EQ(d.EntLine[c.lines - 1].x1, c.lines - 1.0);
    }
  }
}

// Line records padded to every length from 7 to 40 bytes, so that each kind of line end falls
// at every place of the blocks the reader looks for line ends in; record k starts with k.
TEST(ReadFile, LineEndsAtEveryPlaceOfALongLine) {
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    std::string bytes;
    int records = 0;
    for (int padding = 0; padding <= 33; ++padding, ++records)
      bytes += std::to_string(records) + " 0 1 1" + std::string(padding, ' ') + end;
    TJGdata d;
    d.ReadTempBytes(bytes);
    ASSERT_EQ(d.EntLineN, records) << testing::PrintToString(end);
    for (int k = 0; k < records; ++k)
      EXPECT_EQ(d.EntLine[static_cast<std::size_t>(k)].x1, k) << testing::PrintToString(end);
  }
}

TEST(ReadFile, Utf16IgnoresAnOddLastByte) {
  const std::string bytes = Utf16("0 0 1 7", false) + "9";
  TJGdata d;
  d.ReadTempBytes(bytes);
  ASSERT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntLine[0].y2, 7.0);
}

TEST(ReadFile, MissingFileLeavesTheStoreAsItWas) {
  TJGdata d;
  d.ReadTempBytes("0 0 1 1\r\n");
  d.MojiCode = true;
  EXPECT_FALSE(d.OpenTempFile((kData / "read" / "no such file.txt").u16string()));
  EXPECT_FALSE(d.OpenTempFile(kData.u16string()));  // a folder is no file
  EXPECT_FALSE(d.OpenTempFile(u""));
  EXPECT_FALSE(d.MojiCode);
  EXPECT_EQ(d.EntN, 1);
}

TEST(ReadFile, ReadingAddsToTheStore) {
  const std::u16string name = (kData / "read" / "sample-cp932.txt").u16string();
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(name));
  ASSERT_TRUE(d.OpenTempFile(name));
  EXPECT_EQ(d.EntN, 4);
  EXPECT_EQ(d.EntNo[3].yn, jkText);
  EXPECT_EQ(d.EntNo[3].no, 1);
}

TEST(ReadFile, HostCapture) {
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile((kData / "host" / "line-10000-cp932.txt").u16string()));
  EXPECT_FALSE(d.MojiCode);
  EXPECT_TRUE(d.ZumenFile.empty());
  EXPECT_EQ(d.Mojisyu[10].MjsC, 5);  // "hcc" padded into columns
  EXPECT_EQ(d.Mojisyu[3].MjsD, 0.5);
  EXPECT_EQ(d.AreaX1, 7306.10278372591);
  EXPECT_EQ(d.CurFont, u"<ＭＳ ゴシック>");
  EXPECT_EQ(d.CurCol, 2);
  EXPECT_EQ(d.CurMjs, 2);
  ASSERT_EQ(d.EntN, 1);
  ASSERT_EQ(d.EntLineN, 1);  // the record that begins with a blank
  EXPECT_EQ(d.EntLine[0].x1, -5000.0);
  EXPECT_EQ(d.EntLine[0].x2, 5000.0);
  EXPECT_EQ(d.EntLine[0].att.Col, 2);
  EXPECT_EQ(d.EntLine[0].CrvNo, 0);
}

// What a store holds, as one comparable text.
std::u16string Summary(const TJGdata& d) {
  std::u16string s;
  auto number = [&s](double value) {
    s += u' ';
    s += RealText(value);
  };
  for (int i = 0; i < d.EntN; ++i)
    s += static_cast<char16_t>(u'@' + d.EntNo[i].yn);
  for (int i = 0; i < d.EntLineN; ++i) {
    const TJwwEntLine& l = d.EntLine[i];
    number(l.x1), number(l.y2), number(l.CrvNo), number(l.att.Col), number(l.att.Lay);
  }
  for (int i = 0; i < d.EntTextN; ++i) {
    s += d.EntText[i].st;
    s += d.EntText[i].fo;
  }
  for (int i = 0; i < d.EntDimN; ++i) {
    s += d.EntDim[i].txt.st;
    number(d.EntDim[i].lin.x1);
  }
  for (int i = 0; i < d.EntBlkN; ++i)
    s += d.EntBlk[i].nam;
  for (int i = 0; i < d.EntSld2N; ++i)
    number(d.EntSld2[i].Color);
  for (int i = 0; i < d.EntArcN; ++i)
    number(d.EntArc[i].ea);
  s += d.ZumenFile + d.LGrpName[0] + d.CurFont;
  return s;
}

TEST(ReadFile, GeneratedFilesReadAlikeInEveryEncoding) {
  using platform::TextEncoding;
  TGeneratorOptions options;
  options.elements = 3000;
  options.seed = 11;
  std::u16string expected;
  for (TextEncoding encoding :
       {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    options.encoding = encoding;
    TJGdata d;
    d.ReadTempBytes(GenerateExchangeFile(options));
    EXPECT_EQ(d.EntN, 3000);
    EXPECT_EQ(d.MojiCode, encoding == TextEncoding::Utf8);
    EXPECT_GT(d.EntTextN + d.EntDimN, 0);
    EXPECT_GT(d.EntSld2N + d.EntSld3N + d.EntSld4N, 0);
    const std::u16string summary = Summary(d);
    if (expected.empty()) expected = summary;
    EXPECT_TRUE(summary == expected) << static_cast<int>(encoding);
  }
}

// Everything a read leaves behind, as one text: the write-back with its curve blocks (every
// element with its attributes), the header values, the current attributes and the running state
// the next read goes on from.
std::u16string Digest(TJGdata& d) {
  TJGdataInspector in(d);
  std::u16string s;
  for (const std::u16string* text :
       {&d.ZumenFile, &d.LGrpName[3], &d.LayName[3 * 16 + 4], &d.CurFont, &in.w_Font()}) {
    s += *text;
    s += u'|';
  }
  for (const double v : {d.Jikukaku, d.AreaX1, d.AreaY2, d.IPoints[7].x,
                         static_cast<double>(d.IPointN), static_cast<double>(d.EntN)}) {
    s += u' ';
    s += RealText(v);
  }
  for (const int32_t v : {d.CurLGrp, d.CurLay, d.CurCol, d.CurMjs, in.w_LGrp(), in.w_Lay(),
                          in.w_Col(), in.w_Attr(), in.w_CrvNo(), in.w_SlCol(), in.w_Mbs(),
                          static_cast<int32_t>(in.w_CrvFl()), static_cast<int32_t>(in.w_DimFl())}) {
    s += u' ';
    s += IntText(v);
  }
  d.S_Init();
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  for (int32_t i = 0; i < d.t_MemN; ++i) {
    s += u'\n';
    s += d.t_Mem[static_cast<std::size_t>(i)];
  }
  return s;
}

std::u16string DigestInChunks(const std::string& bytes, std::size_t chunkSize) {
  TJGdata d;
  TJGdataInspector(d).ReadTempBytes(bytes, chunkSize);
  return Digest(d);
}

// Big files are read in chunks, most of them prepared on a second thread; the chunk edges fall
// anywhere, so reading in tiny chunks must give what reading in one piece gives.
TEST(ReadFile, ChunksOfAnySizeReadLikeTheWholeFile) {
  const std::string mixed =
      "hq\r\nfile=C:\\jww\\\x90\x7D\x96\xCA.jww\r\nhk 3\rhn 1 2 3 4\nlg3\r\nlgn\x95\xBD\x96\xCA "
      "\x90\x7D\r\nly4 1\r\nlyn\x8F\xB0\r\nlc5\r\n\r\n   \r\n0 0 10 0\r\n\t1 1 2 2 \r\n"
      "z1\r\nz3\r\n5 5 5 5\r\n1 2 3 4 5\r\n1 2\x01 3 4\r\npl\r\n0 0 1 0\r\n1 0 1 1\r\n"
      "1 1 0 1\r\n#\r\nmsg\r\n0 0 100 0\r\ncs 0 5 1 0 \"100\r\nhp7ln 3.5 -2\r\n"
      "cn1\r\ncn\"$MS \x83\x53\x83\x56\x83\x62\x83\x4E\r\ncc4\r\n"
      "ch 1 1 1 0 \"\x93\xFA\x96\x7B\x8C\xEA text\r\nci 0 0 5\r\nci 0 0 5 0 90 1 0\r\n"
      "lc10 255\r\nsl 0 0 1 0 1 1 0 1\r\nsc 0 0 1 1 0 0 0 5\r\npt 1 1\r\npn2\r\n"
      "pt 1 1 1 0 3\r\nBL 1 2 block\r\n\"quoted 1 2 3\r\n1 = 2 3\r\n-1e3 .5 +2 0x1\r\npl\r\n"
      "2 2 3 3\r\n3 3 4 4";  // a curve the file leaves open, and no line end at the end
  const std::u16string whole = DigestInChunks(mixed, mixed.size());
  for (std::size_t size = 1; size <= 80; ++size)
    EXPECT_TRUE(DigestInChunks(mixed, size) == whole) << "chunks of " << size;

  TGeneratorOptions options;
  options.elements = 2000;
  for (auto encoding : {platform::TextEncoding::Ansi, platform::TextEncoding::Utf8}) {
    options.encoding = encoding;
    const std::string generated = GenerateExchangeFile(options);
    const std::u16string expected = DigestInChunks(generated, generated.size());
    for (std::size_t size : {7, 4096})
      EXPECT_TRUE(DigestInChunks(generated, size) == expected) << "chunks of " << size;
  }
}

std::u16string DigestInPieces(const std::string& bytes, std::size_t most, std::size_t pieceSize,
                              std::size_t chunkSize) {
  TJGdata d;
  EXPECT_TRUE(TJGdataInspector(d).ReadTempPieces(bytes, most, pieceSize, chunkSize));
  return Digest(d);
}

// A file is read in pieces cut at line ends (a CR at a piece's end may wait for its LF; a line
// longer than a piece makes it grow), from reads of any length: the edges fall anywhere, and
// every encoding must read as the whole file does.
TEST(ReadFile, PiecesOfAnySizeReadLikeTheWholeFile) {
  const std::string crLines = "hk 3\r\r\n\r0 0 10 0\r\n1 1 2 2\r1 2 3 4\n\n5 6 7 8";
  for (const std::string& bytes :
       {crLines, "\xEF\xBB\xBF" + crLines, std::string("\xEF\xBB"), std::string("")}) {
    const std::u16string whole = DigestInChunks(bytes, bytes.size() + 1);
    for (std::size_t piece = 1; piece <= 12; ++piece) {
      for (std::size_t most : {std::size_t{1}, std::size_t{5}, bytes.size() + 1})
        EXPECT_TRUE(DigestInPieces(bytes, most, piece, 7) == whole) << piece << " " << most;
    }
  }

  TGeneratorOptions options;
  options.elements = 2000;
  options.mix.nonAsciiBytes = 30;
  for (auto encoding : {platform::TextEncoding::Ansi, platform::TextEncoding::Utf8,
                        platform::TextEncoding::Utf16LE, platform::TextEncoding::Utf16BE}) {
    options.encoding = encoding;
    std::string generated = GenerateExchangeFile(options);
    if (encoding == platform::TextEncoding::Utf16LE) generated += 'x';  // an odd last byte
    const std::u16string expected = DigestInChunks(generated, generated.size());
    for (std::size_t piece : {5, 333, 4096})
      EXPECT_TRUE(DigestInPieces(generated, 1000, piece, 128) == expected)
          << static_cast<int>(encoding) << " in pieces of " << piece;
  }

  TJGdata d;
  int calls = 0;
  const bool read = TJGdataInspector(d).ReadTempSource([&calls](char* buffer, std::size_t room) {
    if (++calls > 1) return std::ptrdiff_t{-1};  // a read error after the first piece
    const std::string_view first = "0 0 1 1\r\n";
    const std::size_t n = std::min(room, first.size());
    std::copy_n(first.data(), n, buffer);
    return static_cast<std::ptrdiff_t>(n);
  });
  EXPECT_FALSE(read);
}

// While a piece is read, the pages that the next ones are expected to fill are backed on another
// thread, from how the file began. In a file whose mix changes, arrays grow far past that and
// past their room, into pages that may still be being backed; it reads as the whole file does.
TEST(ReadFile, AFileWhoseMixChangesReadsLikeTheWholeFile) {
  std::string file;
  for (int i = 0; i < 3000; ++i)
    file += "ch 1 2 1 0 \"text " + std::to_string(i) + (i % 40 == 0 ? "\r\n0 0 1 1\r\n" : "\r\n");
  for (int i = 0; i < 60000; ++i)
    file += std::to_string(i) + " 0 1 1\r\n";
  for (int i = 0; i < 20000; ++i)
    file += "ci 0 0 " + std::to_string(i + 1) + "\r\nch 0 0 1 0 \"more\r\n";
  const std::u16string whole = DigestInChunks(file, file.size());
  for (std::size_t piece : {16 << 10, 64 << 10})
    EXPECT_TRUE(DigestInPieces(file, 1 << 20, piece, 4096) == whole) << "pieces of " << piece;
}

// Texts repeat, and the reader keeps the last ones it decoded: many texts (more than it keeps),
// broken bytes among them, behind keywords and numbers of every length, each read as its line
// decoded alone would give it.
TEST(ReadFile, RepeatedTextsReadAsTheirLinesAlone) {
  const std::vector<std::string> texts = {"\x95\xBD\x96\xCA", "\x90\x7D \x81", "\xFF\x81\x40x",
                                          "\x83\x53\x83\x56", "\xE5\xA3\x81",  "\x81"};
  for (auto encoding : {platform::TextEncoding::Ansi, platform::TextEncoding::Utf8}) {
    std::string file;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      const std::string text = texts[static_cast<std::size_t>(i) % texts.size()] +
                               std::to_string(i % 97) + (i % 5 == 0 ? " \\~" : "");
      lines.push_back("ch " + std::to_string(i) + " " + std::string(i % 7, '0') + "1 1 0 \"" +
                      text);
      file += lines.back() + "\r\n";
    }
    TJGdata d;
    TJGdataInspector(d).ReadTempPieces(
        encoding == platform::TextEncoding::Utf8 ? "\xEF\xBB\xBF" + file : file, 1 << 20, 4096,
        512);
    ASSERT_EQ(d.EntTextN, 3000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::u16string line = platform::DecodeText(lines[i], encoding);
      EXPECT_TRUE(d.EntText[i].st == line.substr(line.find(u'"') + 1)) << i;
    }
  }
}

TEST(ReadFile, BytesThatAreNoExchangeFileDoNoHarm) {
  const std::vector<std::string> inputs = {
      "ch 0 0 1 0 \"\x81",  // a lead byte without its trail byte
      "\x81\r\n0 0 1 1\r\n",
      std::string("0 0\0 1 1\r\n\0\0\0", 13),
      "\xEF\xBB\xBF\xC3\x28 \xE2\x82 0 0 1 1",          // broken UTF-8
      std::string("\xFF\xFE\x00\xD8 \x00\x00\xDC", 8),  // unpaired surrogates
      std::string("\xFE\xFF\xD8\x00", 4),
      std::string(3 << 20, 'x') + " 1 2 3",  // one very long token
      std::string(1 << 20, ' ') + "0 0 1 1",
      std::string(1 << 20, '"'),
  };
  for (const std::string& bytes : inputs) {
    TJGdata d;
    EXPECT_TRUE(d.ReadTempBytes(bytes));
    EXPECT_LE(d.EntN, 1);
  }
  TJGdata d;
  d.ReadTempBytes(inputs[1]);
  EXPECT_EQ(d.EntLineN, 1);  // the line after the broken one is read
}

TEST(ReadFile, OpenTempFileReadsWhatItIsGiven) {
  const auto path = TempFile("w418-read-test.txt", "\xEF\xBB\xBFhk 3\r\n0 0 1 1");
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(path.u16string()));
  EXPECT_TRUE(d.MojiCode);
  EXPECT_EQ(d.Jikukaku, 3.0);
  EXPECT_EQ(d.EntLineN, 1);
  std::filesystem::remove(path);
}

}  // namespace
