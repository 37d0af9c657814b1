// Writing the whole store back: order, suppression of repeated attributes, the overriding
// arguments, polyline blocks and the Esc interruption.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "TJGdataInspector.h"
#include "TestFiles.h"
#include "WriterTestSupport.h"
#include "jww/JwwGaibu.h"

namespace {

TJwwEntAttr At(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp = 1, int32_t wid = 0,
               int32_t attr = 0) {
  TJwwEntAttr a;
  a.LGrp = lgrp;
  a.Lay = lay;
  a.Col = col;
  a.Ltp = ltp;
  a.Wid = wid;
  a.Attr = attr;
  return a;
}

// Fills a store the way the reader does: reading-order entry, count, array, record.
struct StoreFiller {
  TJGdata& d;

  template <typename T>
  T& Add(TJwwKind kind, int32_t& count, std::vector<T>& items) {
    d.SetEntNo(kind, count);
    ++count;
    if (items.size() < static_cast<size_t>(count)) items.resize(static_cast<size_t>(count) + 999);
    return items[static_cast<size_t>(count) - 1];
  }
  void Line(TJwwEntAttr att, double x1, double y1, double x2, double y2, int32_t crv = 0) {
    auto& r = Add(jkLine, d.EntLineN, d.EntLine);
    r.att = att;
    r.CrvNo = crv;
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
  }
  void Circle(TJwwEntAttr att, double cx, double cy, double cr) {
    auto& r = Add(jkCirc, d.EntCircN, d.EntCirc);
    r.att = att;
    r.cx = cx, r.cy = cy, r.cr = cr;
  }
  void Point(TJwwEntAttr att, double x, double y) {
    auto& r = Add(jkPnt, d.EntPntN, d.EntPnt);
    r.att = att;
    r.px = x, r.py = y;
  }
  TJwwEntText& Text(TJwwEntAttr att, int32_t cn, std::u16string st) {
    auto& r = Add(jkText, d.EntTextN, d.EntText);
    r.att = att;
    r.cn = cn;
    r.mw = 3, r.mh = 3.5, r.md = 0.5;
    r.cc = 0;
    r.x1 = 1, r.y1 = 2, r.x2 = 1, r.y2 = 0;
    r.fo = u"<ＭＳ ゴシック>";
    r.st = std::move(st);
    return r;
  }
  TJwwEntSld2& Solid2(TJwwEntAttr att, int32_t color) {
    auto& r = Add(jkSld2, d.EntSld2N, d.EntSld2);
    r.att = att;
    r.Color = color;
    r.x1 = 0, r.y1 = 0, r.x2 = 1, r.y2 = 1;
    return r;
  }
  void Block(TJwwEntAttr att) {
    auto& r = Add(jkBlk, d.EntBlkN, d.EntBlk);
    r.att = att;
    r.nam = std::u16string(u"扉");  // a literal trips a false -Wrestrict in GCC 12
  }
};

struct WriteBack : ::testing::Test {
  TJGdata d;
  StoreFiller add{d};
  void SetUp() override { d.S_Init(); }
  Lines All(const TStopToken& stop = {}) {
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, stop);
    return BufferLines(d);
  }
};

TEST_F(WriteBack, WorkedExampleLineAndPoint) {
  add.Line(At(1, 2, 3), 0, 0, 10, 0);
  add.Point(At(1, 2, 5), 5, 5);
  EXPECT_EQ(All(), (Lines{"lg1", "ly2", "lc3", "lt1", "0 0 10 0", "pn5", "pt 5 5", "lg0", "ly0"}));
}

// L1 (curve 1), P, L2 (curve 1), L3 (free).
void FillPolylineExample(StoreFiller& add) {
  add.Line(At(0, 0, 1), 0, 0, 10, 0, 1);
  add.Point(At(0, 0, 1), 5, 5);
  add.Line(At(0, 0, 1), 10, 0, 10, 10, 1);
  add.Line(At(0, 0, 1), 20, 0, 30, 0, 0);
}

TEST_F(WriteBack, WorkedExamplePolylineBlocks) {
  FillPolylineExample(add);
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "pn1", "pt 5 5", "lc1", "lt1", "20 0 30 0", "pl",
                                   "0 0 10 0", "10 0 10 10", "#"}));
}

TEST_F(WriteBack, WithoutBlocksCurveLinesAreFreeLinesInTheirPlaces) {
  FillPolylineExample(add);
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 10 0", "pn1", "pt 5 5", "10 0 10 10",
                          "20 0 30 0"}));
}

TEST_F(WriteBack, EmptyStoreWritesScaleFlagAndTheFilesLayer) {
  d.Zusun = true;
  d.CurLGrp = 10;
  d.CurLay = 3;
  EXPECT_EQ(All(), (Lines{"bz", "lgA", "ly3"}));
}

TEST_F(WriteBack, LinesAppendedBeforeStayInFront) {
  d.SendMem(u"hd");
  d.Zusun = true;
  add.Line(At(0, 0, 1), 0, 0, 1, 0);
  EXPECT_EQ(All(), (Lines{"hd", "bz", "lg0", "ly0", "lc1", "lt1", "0 0 1 0"}));
}

TEST_F(WriteBack, BlockReferencesAndUnknownKindsWriteNothing) {
  add.Line(At(0, 0, 1), 0, 0, 1, 0);
  add.Block(At(5, 5, 7));
  d.SetEntNo(0, 0);
  d.SetEntNo(99, 0);
  d.SetEntNo(jkCirc, 5);  // no such circle
  add.Line(At(0, 0, 1), 1, 0, 2, 0);
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "1 0 2 0"}));
}

TEST_F(WriteBack, ElementsAreWrittenWithTheirFlagsEveryTime) {
  add.Line(At(0, 0, 1, 1, 0, 1), 0, 0, 1, 0);
  add.Line(At(0, 0, 1, 1, 0, 1), 1, 0, 2, 0);
  add.Line(At(0, 0, 1, 1, 0, 0), 2, 0, 3, 0);
  EXPECT_EQ(All(),
            (Lines{"lg0", "ly0", "lc1", "lt1", "z1", "0 0 1 0", "z1", "1 0 2 0", "2 0 3 0"}));
}

// The host gives flag lines to the next element it reads: those of a dropped element must not
// reach the element after it.
TEST_F(WriteBack, FlagLinesOfADroppedElementAreTakenBack) {
  add.Circle(At(0, 0, 1, 1, 0, 1), 0, 0, 0);
  add.Line(At(0, 0, 1, 1, 0, 4), 0, 0, 0, 0);
  add.Line(At(0, 0, 1), 0, 0, 1, 0);
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 1 0"}));
}

TEST_F(WriteBack, OverridingLayerGroupAndLayerOnlyInsideZeroToFifteen) {
  const struct {
    int32_t a1, a2;
    Lines lines;
  } cases[] = {
      {16, -5, {"lg1", "ly2", "ci 0 0 1", "lg0", "ly0"}},
      {-1, 16, {"lg1", "ly2", "ci 0 0 1", "lg0", "ly0"}},
      {15, 0, {"lgF", "ly0", "ci 0 0 1", "lg0", "ly0"}},
      {0, 15, {"lg0", "lyF", "ci 0 0 1", "ly0"}},
  };
  for (const auto& c : cases) {
    TJGdata s;
    StoreFiller f{s};
    f.Circle(At(1, 2, 3), 0, 0, 1);
    s.S_Init();
    s.S_EntAll(c.a1, c.a2, -1, -1, -1, -1, -1, 0);
    Lines expected = c.lines;
    expected.insert(expected.begin() + 2, {"lc3", "lt1"});
    EXPECT_EQ(BufferLines(s), expected) << c.a1 << " " << c.a2;
  }
}

TEST_F(WriteBack, OverridingColourPerKind) {
  add.Line(At(0, 0, 1), 0, 0, 1, 0);
  add.Point(At(0, 0, 2), 5, 5);
  add.Solid2(At(0, 0, 10), 255);
  add.Solid2(At(0, 0, 4), 0);
  d.S_EntAll(-1, -1, 10, -1, -1, -1, -1, 65280);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "lc10", "lt1", "0 0 1 0", "pn10", "pt 5 5",
                                   "lc10 65280", "sl 0 0 1 1", "sl 0 0 1 1"}));

  TJGdata s;
  StoreFiller f{s};
  f.Line(At(0, 0, 1), 0, 0, 1, 0);
  f.Solid2(At(0, 0, 10), 255);
  s.S_Init();
  s.S_EntAll(-1, -1, -2, -1, -1, -1, -1, 0);
  EXPECT_EQ(BufferLines(s), (Lines{"lg0", "ly0", "lc-2", "lt1", "0 0 1 0", "sl 0 0 1 1"}));
}

TEST_F(WriteBack, SolidColourStep) {
  add.Solid2(At(0, 0, 10), 255);
  add.Solid2(At(0, 0, 10), 255);
  add.Solid2(At(0, 0, 10), 65280);
  add.Solid2(At(0, 0, 3), 65280);  // the value only counts with colour 10
  add.Solid2(At(0, 0, 10), 65280);
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "lc10 255", "sl 0 0 1 1", "sl 0 0 1 1", "lc10 65280",
                          "sl 0 0 1 1", "lc3", "sl 0 0 1 1", "lc10 65280", "sl 0 0 1 1"}));
}

TEST_F(WriteBack, TextWriterOrderAndTextOverrides) {
  auto& t = add.Text(At(0, 0, 2, 1, 0, 4), 3, u"居間");
  t.cc = 2;
  add.Text(At(0, 0, 2), 0, u"b").cc = 2;
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "cn3", "cc2", "cn\"$<ＭＳ ゴシック>", "z3",
                          "ch 1 2 1 0 \"居間", "cn0 3 3.5 0.5 2", "ch 1 2 1 0 \"b"}));

  TJGdata s;
  StoreFiller f{s};
  f.Text(At(0, 0, 2), 3, u"a");
  s.S_Init();
  s.S_EntAll(-1, -1, -1, -1, -1, 4, 9, 0);  // colour 4 makes it a free-size text; cc 9 is 0
  EXPECT_EQ(BufferLines(s), (Lines{"lg0", "ly0", "cn0 3 3.5 0.5 4", "cc0", "cn\"$<ＭＳ ゴシック>",
                                   "ch 1 2 1 0 \"a"}));
}

TEST_F(WriteBack, DimensionTakesLayerAndFlagsFromItselfColourFromItsLineTextFromItsText) {
  auto& dim = add.Add(jkDim, d.EntDimN, d.EntDim);
  dim.att = At(1, 2, 9, 9, 9, 2);
  dim.lin.att = At(7, 7, 5, 3, 20);
  dim.lin.x2 = 100;
  dim.txt.att = At(7, 7, 6);
  dim.txt.no = 2;
  dim.txt.cn = 0;
  dim.txt.mw = dim.txt.mh = 2.5;
  dim.txt.cc = 1;
  dim.txt.x1 = 50, dim.txt.x2 = 1;
  dim.txt.fo = u"<ＭＳ 明朝>";
  dim.txt.st = u"100";
  d.WidF = true;
  EXPECT_EQ(All(),
            (Lines{"lg1", "ly2", "lc5", "lt3", "lw20", "cn0 2.5 2.5 0 6", "cc1", "cn\"$<ＭＳ 明朝>",
                   "z2", "msg", "0 0 100 0", "cs 50 0 1 0 \"100", "lg0", "ly0"}));
}

// A dimension read from the host carries the flags in its line (the flag lines stand before
// the dimension line); they are written back in front of "msg".
TEST_F(WriteBack, DimensionFlagsIncludeThoseOfItsLine) {
  auto& dim = add.Add(jkDim, d.EntDimN, d.EntDim);
  dim.att = At(0, 0, 1);
  dim.lin.att = At(0, 0, 1, 1, 0, 16);
  dim.lin.x2 = 10;
  dim.txt.cn = 1;
  dim.txt.x2 = 1;
  dim.txt.st = u"10";
  dim.txt.fo = u"<ＭＳ ゴシック>";
  EXPECT_EQ(All(), (Lines{"lg0", "ly0", "lc1", "lt1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "z5",
                          "msg", "0 0 10 0", "cs 0 0 1 0 \"10"}));
}

TEST_F(WriteBack, LineTypeAndWidthOnlyForTheKindsThatHaveThem) {
  d.WidF = true;
  add.Text(At(0, 0, 2, 5, 7), 1, u"a");
  add.Point(At(0, 0, 1, 5, 7), 0, 0);
  auto& s3 = add.Add(jkSld3, d.EntSld3N, d.EntSld3);
  s3.att = At(0, 0, 1, 6, 8);
  s3.x2 = 1, s3.y3 = 1;
  add.Circle(At(0, 0, 1, 5, 9), 0, 0, 1);
  EXPECT_EQ(All(),
            (Lines{"lg0", "ly0", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "ch 1 2 1 0 \"a", "pn1",
                   "lw7", "pt 0 0", "lc1", "sl 0 0 1 0 0 1", "lt5", "lw9", "ci 0 0 1"}));
}

TEST_F(WriteBack, ImposedLineTypeAndWidth) {
  d.WidF = true;
  add.Line(At(0, 0, 1, 2, 3), 0, 0, 1, 0);
  add.Line(At(0, 0, 1, 4, 5), 1, 0, 2, 0);
  d.S_EntAll(-1, -1, -1, 7, 40000, -1, -1, 0);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "lc1", "lt7", "lw0", "0 0 1 0", "1 0 2 0"}));
}

// --- Polyline blocks --------------------------------------------------------------------------

TEST_F(WriteBack, CurveLinesAreGatheredIntoBlocksInCurveOrder) {
  add.Line(At(0, 0, 1), 0, 0, 1, 0, 2);
  add.Line(At(0, 0, 1), 5, 5, 6, 6, 0);
  add.Line(At(0, 0, 1), 0, 1, 1, 1, 1);
  add.Line(At(0, 0, 2), 1, 0, 2, 0, 2);  // changed colour stands inside the block
  add.Line(At(0, 0, 1), 1, 1, 2, 1, 1);
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "lc1", "lt1", "5 5 6 6", "pl", "0 1 1 1",
                                   "1 1 2 1", "#", "pl", "0 0 1 0", "lc2", "1 0 2 0", "#"}));
}

TEST_F(WriteBack, CurveOfZeroLengthLinesKeepsItsBrackets) {
  add.Line(At(0, 0, 1), 1, 1, 1, 1, 1);
  add.Line(At(0, 0, 1), 2, 2, 2, 2, 1);
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "lc1", "lt1", "pl", "#"}));
}

TEST_F(WriteBack, EscapeIsSampledPerCurveNumberInTheSecondPass) {
  add.Line(At(0, 0, 1), 0, 0, 1, 0, 2);
  add.Line(At(0, 0, 1), 1, 0, 2, 0, 2);
  int samples = 0;
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, TStopToken([&] { return ++samples, false; }));
  EXPECT_EQ(samples, 3);  // position 0, curve 1 (no lines), curve 2
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "1 0 2 0", "#"}));
}

TEST_F(WriteBack, EscapeInTheSecondPassDropsEverything) {
  d.SendMem(u"hd");
  add.Point(At(3, 4, 1), 0, 0);
  add.Line(At(3, 4, 1), 0, 0, 1, 0, 1);
  int samples = 0;
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, TStopToken([&] { return ++samples == 2; }));
  EXPECT_EQ(samples, 2);
  EXPECT_EQ(BufferLines(d), (Lines{"lg0", "ly0"}));
}

// --- Two threads ---------------------------------------------------------------------------

Lines WrittenInChunks(TJGdata& d, int32_t a3, int32_t a8, int32_t chunk) {
  d.StopJwwGaibu();
  d.S_Init();
  d.SendMem(u"hd");
  TJGdataInspector(d).S_EntAllChunked(a3, a8, chunk);
  return BufferLines(d);
}

// Big stores are written with the element lines of most chunks formatted on a second thread.
// Whatever the chunk size, the buffer must be the one a single thread writes, dropped elements
// and their taken-back flag lines included.
TEST(WriteBackInChunks, ChunksOfAnySizeWriteLikeOneThread) {
  TJGdata made;
  StoreFiller add{made};
  for (int i = 0; i < 60; ++i) {
    const double end = i % 7 == 0 ? i : i + 1;  // every seventh line has no length
    add.Line(At(i % 3, 0, 1 + i % 4, 1, 0, i % 5 == 0 ? 3 : 0), i, 0, end, 0);
    add.Circle(At(0, i % 2, 2), 0, 0, i % 6 == 0 ? 0 : i);
    add.Text(At(1, 1, 3), 1, i % 4 == 0 ? u"  " : u"文字");
    add.Point(At(1, 1, 3), i, i);
    add.Solid2(At(2, 2, 10), 255 + i);
  }
  TJGdata generated;
  TGeneratorOptions options;
  options.elements = 2000;
  generated.ReadTempBytes(GenerateExchangeFile(options));

  for (TJGdata* d : {&made, &generated}) {
    for (const auto& [a3, a8] : {std::pair{-1, 0}, std::pair{10, 255}}) {
      const Lines expected = WrittenInChunks(*d, a3, a8, 0);
      for (int32_t chunk : {1, 2, 3, 7, 64}) {
        const Lines lines = WrittenInChunks(*d, a3, a8, chunk);
        const auto [mismatch, _] =
            std::mismatch(lines.begin(), lines.end(), expected.begin(), expected.end());
        EXPECT_TRUE(lines == expected)
            << "chunks of " << chunk << ": " << lines.size() << " lines instead of "
            << expected.size() << ", first difference at line " << (mismatch - lines.begin());
      }
    }
  }
}

// --- Saving while writing back ---------------------------------------------------------------

// The file a store writes after "hd" and S_EntAll: saved from the full buffer, or streamed.
std::string Saved(const std::string& input, bool streamed) {
  TJGdata d;
  d.ReadTempBytes(input);
  d.S_Init();
  const auto fill = [&d] {
    if (d.EntN == 0) return;  // nothing to write back: the host is to read "hq"
    d.SendMem(u"hd");
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  };
  ScratchFolder folder;
  const auto target = folder / "JWC_TEMP.TXT";
  if (streamed) {
    EXPECT_TRUE(d.WriteTempFileStreamed(target.u16string(), fill));
  } else {
    fill();
    EXPECT_TRUE(d.WriteTempFile(target.u16string()));
  }
  return ReadBytes(target);
}

// A big write-back hands its lines to the file every few thousand elements; the file must be the
// one saved from the whole buffer, in both encodings, and "hq" when nothing is written.
TEST(WriteBackStreamed, WritesWhatTheWholeBufferWouldHold) {
  TGeneratorOptions options;
  options.elements = 30000;
  options.mix.nonAsciiBytes = 20;
  for (auto encoding : {platform::TextEncoding::Ansi, platform::TextEncoding::Utf8}) {
    options.encoding = encoding;
    const std::string input = GenerateExchangeFile(options);
    EXPECT_TRUE(Saved(input, true) == Saved(input, false)) << static_cast<int>(encoding);
  }
  EXPECT_EQ(Saved("hq\r\nhk 0\r\n", true), "hq\r\n");
  EXPECT_EQ(Saved("\xEF\xBB\xBFhq\r\n", true), "\xEF\xBB\xBFhq\r\n");
  EXPECT_EQ(Saved("0 0 1 1\r\n", true), Saved("0 0 1 1\r\n", false));
}

// A store big enough for a streamed save to hand its lines to the file in several turns, and a
// target that already holds "old".
struct StreamedSaveOverAnOldFile : ::testing::Test {
  TJGdata d;
  ScratchFolder folder;
  std::filesystem::path target = folder / "JWC_TEMP.TXT";

  void SetUp() override {
    TGeneratorOptions options;
    options.elements = 30000;
    d.ReadTempBytes(GenerateExchangeFile(options));
    WriteBytes(target, "old");
  }
};

#ifndef _WIN32
// A big write-back hands its lines to the file as it goes; a disk that fills up half-way fails the
// save, and the target stays as it was.
TEST_F(StreamedSaveOverAnOldFile, AFullDiskHalfWayKeepsTheTarget) {
  d.S_Init();
  bool written = true;
  {
    TFileSizeLimit full(300 * 1000);
    ASSERT_TRUE(full.ok());
    written = d.WriteTempFileStreamed(target.u16string(),
                                      [&] { d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0); });
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}
#endif

// A store keeps its line parser and its texts of reals itself, not in the thread: the window reads
// and converts on threads that end (where MinGW crashes on a thread-local object that has a
// destructor), and two stores on two threads at once must not share anything.
TEST(WriteBackStreamed, StoresOnThreadsThatEndWriteAsOnThisThread) {
  TGeneratorOptions options;
  options.elements = 25000;  // both directions take their second thread
  options.mix.nonAsciiBytes = 20;
  const std::string input = GenerateExchangeFile(options);
  const std::string expected = Saved(input, true);
  for (int round = 0; round < 2; ++round) {
    std::string first, second;
    std::thread a([&] { first = Saved(input, true); });
    std::thread b([&] { second = Saved(input, false); });
    a.join();
    b.join();
    EXPECT_TRUE(first == expected) << round;
    EXPECT_TRUE(second == expected) << round;
  }
}

// Lines already in the file cannot be taken back: a write-back that fails or is stopped by Esc
// half-way leaves the target as it was.
TEST_F(StreamedSaveOverAnOldFile, AFailedOrStoppedWriteBackKeepsTheTarget) {
  d.S_Init();
  int samples = 0;
  EXPECT_THROW(d.WriteTempFileStreamed(target.u16string(),
                                       [&] {
                                         d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, TStopToken([&] {
                                           if (++samples == 200) throw std::bad_alloc();
                                           return false;
                                         }));
                                       }),
               std::bad_alloc);
  EXPECT_EQ(ReadBytes(target), "old");

  d.S_Init();
  samples = 0;
  const TStopToken stop([&] { return ++samples == 200; });
  EXPECT_FALSE(d.WriteTempFileStreamed(target.u16string(),
                                       [&] { d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, stop); }));
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// --- Esc ---------------------------------------------------------------------------------------

struct Interruption : WriteBack {
  void SetUp() override {
    WriteBack::SetUp();
    d.SendMem(u"hd");
    for (int i = 0; i < 250; ++i)
      add.Line(At(0, 0, 1), i, 0, i + 1, 0);
  }
};

TEST_F(Interruption, EscapeIsSampledBeforeEveryHundredthElement) {
  int samples = 0;
  All(TStopToken([&] { return ++samples, false; }));
  EXPECT_EQ(samples, 3);  // positions 0, 100 and 200
  EXPECT_EQ(d.t_MemN, 1 + 4 + 250);
}

TEST_F(Interruption, EscapeHeldAtTheStartDropsTheWholeBuffer) {
  EXPECT_EQ(All(TStopToken([] { return true; })),
            (Lines{"lg0", "ly0"}));  // only the closing lines, forced after S_Init
}

TEST_F(Interruption, EscapeHeldLaterLeavesOnlyWhatTheMemoryDoesNotSuppress) {
  int samples = 0;
  EXPECT_TRUE(All(TStopToken([&] { return ++samples == 2; })).empty());
  ScratchFolder folder;
  EXPECT_TRUE(d.SaveTempFile((folder / "JWC_TEMP.TXT").u16string()));
  EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), "hq\r\n");
}

TEST_F(Interruption, EscapeAlsoStopsTheSecondThread) {
  int samples = 0;
  TJGdataInspector(d).S_EntAllChunked(-1, 0, 7, TStopToken([&] { return ++samples == 2; }));
  EXPECT_EQ(samples, 2);
  EXPECT_TRUE(BufferLines(d).empty());
}

// The key is read at the sampling moments only and nothing of an earlier press is remembered:
// a press released before the next sample, or during an earlier run, changes nothing.
TEST_F(Interruption, EscapePressedAndReleasedBetweenSamplesHasNoEffect) {
  const Lines full = [] {
    TJGdata s;
    StoreFiller f{s};
    s.SendMem(u"hd");
    for (int i = 0; i < 250; ++i)
      f.Line(At(0, 0, 1), i, 0, i + 1, 0);
    s.S_Init();
    s.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    return BufferLines(s);
  }();

  bool down = false;
  int samples = 0;
  const auto key = [&] {
    const bool now = down;
    ++samples;
    down = false;  // released before the next sample
    return now;
  };
  down = true;  // held during one run: it is interrupted
  All(TStopToken(key));
  EXPECT_EQ(d.t_MemN, 2);

  d.StopJwwGaibu();
  d.S_Init();
  d.SendMem(u"hd");
  EXPECT_EQ(All(TStopToken(key)), full);  // released: the next run is complete
  EXPECT_EQ(samples, 4);
}

}  // namespace
