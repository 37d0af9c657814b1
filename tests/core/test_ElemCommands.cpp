// Element commands: line forms, the 1e-10 tests and the polyline buffer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "TestFiles.h"
#include "UnwritableDrawing.h"
#include "WriterTestSupport.h"
#include "jww/JwwGaibu.h"
#include "jww/engine/ElementWriter.h"

namespace {

// One call of an element command with the exchange-file lines it has to leave in the line buffer.
// The tables in the tests below are lists of these, so a new edge case needs only a new entry.
struct ElemCase {
  const char* name;
  // Receives a store that S_Init has already prepared, so a case makes only the call it is about.
  std::function<void(TJGdata&)> call;
  // An empty list is a real expectation: the command must drop the element without writing a line.
  Lines lines;
};

// Runs the cases independently of one another. A mismatch is reported under the case's name and
// the remaining cases still run.
void ExpectLines(const std::vector<ElemCase>& cases) {
  for (const auto& c : cases) {
    // A new store for each case keeps lines buffered by one command out of the next comparison.
    TJGdata d;
    d.S_Init();
    c.call(d);
    EXPECT_EQ(BufferLines(d), c.lines) << c.name;
  }
}

// Two ends count as the same point when they differ by less than 1e-10: 1e-12 apart writes
// nothing, 1e-9 apart writes the line. Circles and arcs also need a radius that is positive beyond
// that tolerance, while an arc's flatness may be negative but not zero.
TEST(ElemCommands, LinesPointsCirclesAndArcs) {
  // Mark codes from -7 to 11 are written as given, and the tested codes just outside, -8 and 12,
  // both become -3. A mark's bai within the tolerance of zero is replaced by 1, so -1e-11 gives 1,
  // but -2 stays -2.
  ExpectLines({
      {"line", [](TJGdata& d) { d.S_Line(0, 0, 10, 0); }, {"0 0 10 0"}},
      {"line reals",
       [](TJGdata& d) { d.S_Line(-1.5, 1e-5, 1.0 / 3, 1e15); },
       {"-1.5 1E-5 0.333333333333333 1E15"}},
      {"zero-length line", [](TJGdata& d) { d.S_Line(0, 0, 0, 0); }, {}},
      {"ends 1e-12 apart", [](TJGdata& d) { d.S_Line(1, 1, 1 + 1e-12, 1); }, {}},
      {"ends 1e-9 apart", [](TJGdata& d) { d.S_Line(1, 1, 1, 1 + 1e-9); }, {"1 1 1 1.000000001"}},
      {"point", [](TJGdata& d) { d.S_Ten(5, -5); }, {"pt 5 -5"}},
      {"mark", [](TJGdata& d) { d.S_Mark(1, 2, 3, 45, 7); }, {"pt 1 2 3 45 7"}},
      {"mark code 12", [](TJGdata& d) { d.S_Mark(1, 2, 3, 0, 12); }, {"pt 1 2 3 0 -3"}},
      {"mark code -8", [](TJGdata& d) { d.S_Mark(1, 2, 3, 0, -8); }, {"pt 1 2 3 0 -3"}},
      {"mark code -7", [](TJGdata& d) { d.S_Mark(1, 2, 3, 0, -7); }, {"pt 1 2 3 0 -7"}},
      {"mark code 11", [](TJGdata& d) { d.S_Mark(1, 2, 3, 0, 11); }, {"pt 1 2 3 0 11"}},
      {"mark bai 0", [](TJGdata& d) { d.S_Mark(1, 2, 0, 0, 1); }, {"pt 1 2 1 0 1"}},
      {"mark bai tiny", [](TJGdata& d) { d.S_Mark(1, 2, -1e-11, 0, 1); }, {"pt 1 2 1 0 1"}},
      {"mark bai negative", [](TJGdata& d) { d.S_Mark(1, 2, -2, 0, 1); }, {"pt 1 2 -2 0 1"}},
      {"circle", [](TJGdata& d) { d.S_Circle(1, 2, 3); }, {"ci 1 2 3"}},
      {"circle radius 0", [](TJGdata& d) { d.S_Circle(1, 2, 0); }, {}},
      {"circle radius negative", [](TJGdata& d) { d.S_Circle(1, 2, -3); }, {}},
      {"circle radius 1e-11", [](TJGdata& d) { d.S_Circle(1, 2, 1e-11); }, {}},
      {"arc", [](TJGdata& d) { d.S_Arc(0, 0, 5, 0, 90, -1, 0.5); }, {"ci 0 0 5 0 90 -1 0.5"}},
      {"arc flatness 0", [](TJGdata& d) { d.S_Arc(0, 0, 5, 0, 90, 0, 0); }, {}},
      {"arc radius negative", [](TJGdata& d) { d.S_Arc(0, 0, -5, 0, 90, 1, 0); }, {}},
  });
}

// The tolerance lives in extended precision: the double nearest to 1e-10 lies above it, and a
// difference that a double would round up to 1e-10 lies below it.
TEST(ElemCommands, ToleranceIsComparedInExtendedPrecision) {
  // Doubles near 1e-10 are about 1.3e-26 apart, so taking 5e-27 from one rounds straight back to
  // it. In extended precision the difference stays below 1e-10 and the line is dropped. Doing this
  // test in plain double would make the second case fail.
  ExpectLines({
      {"radius 1e-10", [](TJGdata& d) { d.S_Circle(0, 0, 1e-10); }, {"ci 0 0 1E-10"}},
      {"difference just below 1e-10", [](TJGdata& d) { d.S_Line(1e-10, 0, 5e-27, 0); }, {}},
  });
}

// The form number selects the keyword, and the tested numbers without one of their own, 10 and -1,
// fall back to "ch". The text follows a single opening quote with no closing one, so its blanks
// and quotes pass through unchanged. A text is dropped if it is empty or blank, where tabs and
// full-width spaces count as blank, or if both direction components are within the tolerance of
// zero.
TEST(ElemCommands, Texts) {
  ExpectLines({
      {"form 0", [](TJGdata& d) { d.S_Text(0, 1, 2, 3, 4, u"寸法"); }, {"ch 1 2 3 4 \"寸法"}},
      {"form 1", [](TJGdata& d) { d.S_Text(1, 1, 2, 3, 4, u"a"); }, {"cv 1 2 3 4 \"a"}},
      {"form 2", [](TJGdata& d) { d.S_Text(2, 1, 2, 3, 4, u"a"); }, {"cs 1 2 3 4 \"a"}},
      {"form 5", [](TJGdata& d) { d.S_Text(5, 1, 2, 3, 4, u"a"); }, {"cp 1 2 3 4 \"a"}},
      {"form 9", [](TJGdata& d) { d.S_Text(9, 1, 2, 3, 4, u"a"); }, {"c2 1 2 3 4 \"a"}},
      {"form 10", [](TJGdata& d) { d.S_Text(10, 1, 2, 3, 4, u"a"); }, {"ch 1 2 3 4 \"a"}},
      {"form -1", [](TJGdata& d) { d.S_Text(-1, 1, 2, 3, 4, u"a"); }, {"ch 1 2 3 4 \"a"}},
      {"blanks kept",
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u" a  b　"); },
       {"ch 0 0 1 0 \" a  b　"}},
      {"quotes kept",
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"\"a\""); },
       {"ch 0 0 1 0 \"\"a\""}},
      {"only y2", [](TJGdata& d) { d.S_Text(0, 0, 0, 0, -1, u"a"); }, {"ch 0 0 0 -1 \"a"}},
      {"no direction", [](TJGdata& d) { d.S_Text(0, 1, 2, 0, 1e-11, u"a"); }, {}},
      {"blank text", [](TJGdata& d) { d.S_Text(0, 1, 2, 3, 4, u" 　\t "); }, {}},
      {"empty text", [](TJGdata& d) { d.S_Text(0, 1, 2, 3, 4, u""); }, {}},
  });
}

// A dimension is written as three lines or not at all: "msg", the dimension line, then its text as
// "cs". Blank text is replaced by the measured length, so ends 3 and 4 apart give "5". That length
// is rounded to ten decimals and loses trailing zeros: 2.00000000006 becomes 2.0000000001, and
// 0.12345678904 becomes 0.123456789.
TEST(ElemCommands, Dimensions) {
  ExpectLines({
      {"own text",
       [](TJGdata& d) { d.S_Dim(0, 0, 100, 0, 50, 1, 1, 0, u"1,000"); },
       {"msg", "0 0 100 0", "cs 50 1 1 0 \"1,000"}},
      {"blank text gives the length",
       [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" "); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"5"}},
      {"length cut below half",
       [](TJGdata& d) { d.S_Dim(0, 0, 0.12345678904, 0, 0, 0, 1, 0, u""); },
       {"msg", "0 0 0.12345678904 0", "cs 0 0 1 0 \"0.123456789"}},
      {"length raised from half",
       [](TJGdata& d) { d.S_Dim(0, 0, 0, 2.00000000006, 0, 0, 1, 0, u""); },
       {"msg", "0 0 0 2.00000000006", "cs 0 0 1 0 \"2.0000000001"}},
      {"huge length",
       [](TJGdata& d) { d.S_Dim(0, 0, 1e12, 0, 0, 0, 1, 0, u""); },
       {"msg", "0 0 1000000000000 0", "cs 0 0 1 0 \"1000000000000"}},
      {"coinciding line ends", [](TJGdata& d) { d.S_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"a"); }, {}},
      {"no text direction", [](TJGdata& d) { d.S_Dim(0, 0, 1, 1, 0, 0, 0, 0, u"a"); }, {}},
  });
}

// Two or three corners are dropped as soon as any two coincide. With four, one coinciding pair of
// neighbours, P4 and P1 included, leaves a triangle, but coinciding opposite corners or two
// coinciding pairs drop the solid. In the nearly equal case P1 is the corner kept, so 0 is written
// and not 1e-11.
TEST(ElemCommands, SolidsOfTwoThreeAndFourCorners) {
  ExpectLines({
      {"two", [](TJGdata& d) { d.S_Solid2(0, 0, 1, 1); }, {"sl 0 0 1 1"}},
      {"two equal", [](TJGdata& d) { d.S_Solid2(1, 1, 1, 1 + 1e-11); }, {}},
      {"three", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 1, 1); }, {"sl 0 0 1 0 1 1"}},
      {"three P1=P2", [](TJGdata& d) { d.S_Solid3(0, 0, 0, 0, 1, 1); }, {}},
      {"three P2=P3", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 1, 1, 1); }, {}},
      {"three P3=P1", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 1, 0, 0); }, {}},
      {"four", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
      {"four P1=P2", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); }, {"sl 0 0 1 1 0 1"}},
      {"four P3=P1", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, {}},
      {"four P4=P1", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); }, {"sl 0 0 1 0 1 1"}},
      {"four P3=P2", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
      {"four P4=P2", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
      {"four P4=P3", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, {"sl 0 0 1 0 1 1"}},
      {"four P1=P2 and P3=P4", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 1, 1, 1, 1); }, {}},
      {"four nearly P1=P2",
       [](TJGdata& d) { d.S_Solid4(0, 0, 1e-11, 0, 1, 1, 0, 1); },
       {"sl 0 0 1 1 0 1"}},
  });
}

// The last argument is checked differently by each command. S_SolidC writes 0, -1, 5 and 100 but
// refuses 1; S_SolidD, whose keyword is "se", writes 100 but refuses 5 and -1. For "so" and "sg"
// it is an inner radius that must be above zero and below r by more than the tolerance: with r =
// 3, 3 - 5e-11 is dropped. A zero flatness or radius drops the solid too.
TEST(ElemCommands, CircularSolids) {
  ExpectLines({
      {"sc", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 360, 0); }, {"sc 1 2 3 1 0 0 360 0"}},
      {"sc -1",
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 360, -1); },
       {"sc 1 2 3 1 0 0 360 -1"}},
      {"sc 5", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 360, 5); }, {"sc 1 2 3 1 0 0 360 5"}},
      {"sc 100",
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 360, 100); },
       {"sc 1 2 3 1 0 0 360 100"}},
      {"sc 1", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 360, 1); }, {}},
      {"sc flat", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 0, 0, 0, 360, 0); }, {}},
      {"sc no radius", [](TJGdata& d) { d.S_SolidC(1, 2, 0, 1, 0, 0, 360, 0); }, {}},
      {"se",
       [](TJGdata& d) { d.S_SolidD(1, 2, 3, -1, 0, 0, 360, 100); },
       {"se 1 2 3 -1 0 0 360 100"}},
      {"se 5", [](TJGdata& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 360, 5); }, {}},
      {"se -1", [](TJGdata& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 360, -1); }, {}},
      {"so", [](TJGdata& d) { d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 2); }, {"so 1 2 3 1 0 0 360 2"}},
      {"sg",
       [](TJGdata& d) { d.S_SolidG(1, 2, 3, 1, 0, 0, 360, 0.5); },
       {"sg 1 2 3 1 0 0 360 0.5"}},
      {"so ri = r", [](TJGdata& d) { d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 3); }, {}},
      {"so ri within 1e-10 of r",
       [](TJGdata& d) { d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 3 - 5e-11); },
       {}},
      {"so ri = r - 1e-9",
       [](TJGdata& d) { d.S_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 1e-9); },
       {"so 0 0 1 1 0 0 360 0.999999999"}},
      {"so ri = 0", [](TJGdata& d) { d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 0); }, {}},
      {"sg ri > r", [](TJGdata& d) { d.S_SolidG(1, 2, 3, 1, 0, 0, 360, 4); }, {}},
      {"sg flat", [](TJGdata& d) { d.S_SolidG(1, 2, 3, 1e-11, 0, 0, 360, 1); }, {}},
  });
}

// These steps share one store on purpose, because what the buffer keeps between calls is under
// test; their order matters.
TEST(ElemCommands, PolylineBuffer) {
  TJGdata d;
  d.S_PLine();
  EXPECT_EQ(d.t_MemN, 0);

  d.S_PLineSet(0, 0, 10, 0);
  EXPECT_EQ(d.t_PLine.size(), 1u);
  d.S_PLine();
  // A single buffered line is written bare, without the "pl" and "#" around it.
  EXPECT_EQ(BufferLines(d), Lines{"0 0 10 0"});

  d.S_PLineSet(10, 0, 10, 0);  // zero length: dropped inside the block
  d.S_PLineSet(10, 0, 10, 10);
  EXPECT_EQ(d.t_PLine.size(), 3u);
  // Setting the line count back to zero discards the earlier output, so the next comparison sees
  // only what follows.
  d.t_MemN = 0;
  d.S_PLine();
  // The second call repeats the whole block, which shows that writing does not empty the buffer;
  // S_PLineReset does that.
  d.S_PLine();
  EXPECT_EQ(BufferLines(d),
            (Lines{"pl", "0 0 10 0", "10 0 10 10", "#", "pl", "0 0 10 0", "10 0 10 10", "#"}));
  EXPECT_EQ(d.t_PLineN, 3);

  d.S_PLineReset();
  EXPECT_EQ(d.t_PLineN, 0);
  EXPECT_TRUE(d.t_PLine.empty());
  // Two buffered entries are enough to open a block, even though both have zero length and are
  // dropped inside it. The result is an empty block, not silence.
  d.S_PLineSet(1, 1, 1, 1);
  d.S_PLineSet(2, 2, 2, 2);
  d.t_MemN = 0;
  d.S_PLine();
  EXPECT_EQ(BufferLines(d), (Lines{"pl", "#"}));

  d.t_MemN = 0;
  // The start and end commands write only the markers. The two entries still in the buffer do not
  // appear between them.
  d.S_PLineStart();
  d.S_PLineEnd();
  EXPECT_EQ(BufferLines(d), (Lines{"pl", "#"}));
}

}  // namespace

// The counts before OK and the write-back must agree on which elements are lost: every entry of
// a drawing with each kind of dropped element, and of a generated one, is written by its element
// command exactly when IsWrittenBack says so.
TEST(ElemCommands, IsWrittenBackAgreesWithTheElementCommands) {
  ScratchFolder folder("is-written-back");
  const struct {
    const char* what;
    std::string bytes;
    int64_t dropped;  // -1: not known in advance, but some
  } cases[] = {
      {"each kind dropped", std::string(kUnwritableDrawing), 7},
      {"generated", GenerateExchangeFile({.elements = 20000, .seed = 3}), -1},
  };
  for (const auto& c : cases) {
    const auto file = folder / "JWC_TEMP.TXT";
    WriteBytes(file, c.bytes);
    auto store = std::make_unique<TJGdata>();
    ASSERT_TRUE(store->OpenTempFile(U16(file))) << c.what;
    // Shared by all the writers of one drawing, whereas the count and the lines below start afresh
    // for each entry.
    TRealTextCache realTexts;
    int64_t dropped = 0;
    for (int32_t k = 0; k < store->EntN; ++k) {
      // EntNo lists the elements of all kinds in one sequence: yn gives the kind and no the
      // position within that kind.
      const TJwwEntNo& e = store->EntNo[static_cast<std::size_t>(k)];
      int32_t count = 0;
      TMemLines lines;
      // The lines themselves are not compared here; a count still at zero afterwards means the
      // command dropped the element.
      jww::TElementWriter(count, lines, realTexts).Element(*store, e.yn, e.no);
      const bool written = jww::IsWrittenBack(*store, e.yn, e.no);
      EXPECT_EQ(count > 0, written) << c.what << ", entry " << k << " of kind " << e.yn;
      dropped += !written;
    }
    // The total has to match as well, since NotWrittenBackCount could disagree with the
    // entry-by-entry answers.
    EXPECT_EQ(jww::NotWrittenBackCount(*store), dropped) << c.what;
    if (c.dropped >= 0) {
      EXPECT_EQ(dropped, c.dropped) << c.what;
    } else {
      // Without at least one dropped element, the generated drawing would check the agreement only
      // for elements that are written.
      EXPECT_GT(dropped, 0) << c.what;
    }
  }
}
