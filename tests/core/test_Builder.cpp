// The in-memory builder: what it accepts and rejects, how it corrects arguments, which running
// values end up in the records, the explicit-attribute forms, and that everything it builds
// survives the trip through the exchange file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TJGdataInspector.h"
#include "jww/JwwGaibu.h"

namespace {

// Drives the A_ calls of a fresh TJGdata and checks the records, counters and running values they
// leave behind. Setter calls change the running values, which TJGdataInspector exposes; element
// calls append a record to the array of their kind plus an EntNo entry giving kind and index in
// reading order. Tests that also need the writer call S_Init first and then S_EntAll, which turns
// the records into lines of t_Mem; SaveTempFile and OpenTempFile take those lines through a file
// into a second store. CountOf maps a kind to its counter, and the stores are local to each test
// or case, so tests share only the constant case table.
int32_t CountOf(const TJGdata& d, int32_t kind) {
  switch (kind) {
    case jkLine:
      return d.EntLineN;
    case jkCirc:
      return d.EntCircN;
    case jkArc:
      return d.EntArcN;
    case jkText:
      return d.EntTextN;
    case jkPnt:
      return d.EntPntN;
    case jkMark:
      return d.EntMarkN;
    case jkDim:
      return d.EntDimN;
    case jkBlk:
      return d.EntBlkN;
    case jkSld2:
      return d.EntSld2N;
    case jkSld3:
      return d.EntSld3N;
    case jkSld4:
      return d.EntSld4N;
    case jkSldC:
      return d.EntSldCN;
    case jkSldE:
      return d.EntSldEN;
    case jkSldO:
      return d.EntSldON;
    case jkSldG:
      return d.EntSldGN;
    // A new kind needs its own case above. With -1 an accepted case fails on its count, but a
    // rejected case and the comparison after the file trip would compare -1 with -1 and prove
    // nothing.
    default:
      return -1;
  }
}

// All seven arguments have the same type, so swapped ones compile without a word. The order is
// point number, layer group, layer, colour, line type, width, flags: Attr(6, 3, 12, 5, 2, 40, 5)
// is layer group 3, layer 12, colour 5.
TJwwEntAttr Attr(int32_t ipno, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid,
                 int32_t attr) {
  TJwwEntAttr a;
  a.IPNo = ipno;
  a.LGrp = lgrp;
  a.Lay = lay;
  a.Col = col;
  a.Ltp = ltp;
  a.Wid = wid;
  a.Attr = attr;
  return a;
}

// Compares field by field with EXPECT, so one run reports every field that differs. Pass false for
// withIPNo after a trip through the file.
void ExpectAttr(const TJwwEntAttr& actual, const TJwwEntAttr& expected, bool withIPNo = true) {
  if (withIPNo) {
    EXPECT_EQ(actual.IPNo, expected.IPNo);
  }
  EXPECT_EQ(actual.LGrp, expected.LGrp);
  EXPECT_EQ(actual.Lay, expected.Lay);
  EXPECT_EQ(actual.Col, expected.Col);
  EXPECT_EQ(actual.Ltp, expected.Ltp);
  EXPECT_EQ(actual.Wid, expected.Wid);
  EXPECT_EQ(actual.Attr, expected.Attr);
}

// --- Acceptance: an element is added exactly when the writer would write it ------------------

struct TAddCase {
  const char* name;
  // Receives a store that already holds one line.
  std::function<void(TJGdata&)> add;
  // Selects the counter to watch, and is the value expected in EntNo.yn when the element is
  // accepted.
  int32_t kind;
  bool added;
};

// Limits are tested from both sides: a line of length 1e-11 is refused and one of 1e-9 accepted,
// so moving the tolerance far either way breaks a case. The codes matter too: 5 is accepted by
// A_SolidC but refused by A_SolidD, which takes 100. The table is built once, on the first call,
// and its callbacks capture nothing, so they can run on any store.
const std::vector<TAddCase>& AddCases() {
  static const std::vector<TAddCase> cases = {
      {"line shorter than the tolerance", [](TJGdata& d) { d.A_Line(0, 0, 1e-11, 0); }, jkLine,
       false},
      {"line just above the tolerance", [](TJGdata& d) { d.A_Line(0, 0, 1e-9, 0); }, jkLine, true},
      {"line apart in y only", [](TJGdata& d) { d.A_Line(5, 5, 5, 6); }, jkLine, true},
      {"circle of radius 0", [](TJGdata& d) { d.A_Circle(0, 0, 0); }, jkCirc, false},
      {"circle of negative radius", [](TJGdata& d) { d.A_Circle(0, 0, -3); }, jkCirc, false},
      {"circle", [](TJGdata& d) { d.A_Circle(0, 0, 3); }, jkCirc, true},
      {"arc of radius 5e-11", [](TJGdata& d) { d.A_Arc(0, 0, 5e-11, 0, 90, 1, 0); }, jkArc, false},
      // The double nearest 1e-10 lies just above the tolerance held in extended precision.
      {"arc of radius 1e-10", [](TJGdata& d) { d.A_Arc(0, 0, 1e-10, 0, 90, 1, 0); }, jkArc, true},
      {"arc with flatness 0", [](TJGdata& d) { d.A_Arc(0, 0, 2, 0, 90, 0, 0); }, jkArc, true},
      {"text with x2 and y2 zero", [](TJGdata& d) { d.A_Text(0, 0, 0, 1e-11, 0, u"a"); }, jkText,
       false},
      {"text of half-width blanks", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u"  \t"); }, jkText,
       false},
      {"text of full-width blanks", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u"\u3000 \u3000"); },
       jkText, false},
      {"vertical text", [](TJGdata& d) { d.A_Text(1, 0, 0, 0, 1, u"a"); }, jkText, true},
      {"point", [](TJGdata& d) { d.A_Ten(0, 0); }, jkPnt, true},
      {"marked point with odd values", [](TJGdata& d) { d.A_Mark(0, 0, 0, 0, 99); }, jkMark, true},
      {"dimension with equal line ends",
       [](TJGdata& d) { d.A_Dim(1, 1, 1, 1 + 1e-11, 0, 0, 1, 0, u"5"); }, jkDim, false},
      {"dimension with x2 and y2 of the text zero",
       [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"5"); }, jkDim, false},
      {"dimension", [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u""); }, jkDim, true},
      {"two-point solid with equal points", [](TJGdata& d) { d.A_Solid2(2, 2, 2, 2); }, jkSld2,
       false},
      {"two-point solid", [](TJGdata& d) { d.A_Solid2(0, 0, 2, 2); }, jkSld2, true},
      {"triangle with P3 on P1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 0, 0); }, jkSld3, false},
      {"triangle with P2 on P3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 0); }, jkSld3, false},
      {"triangle", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 1); }, jkSld3, true},
      {"sc solid with flatness 0", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 0, 0, 0, 360, 0); }, jkSldC,
       false},
      {"sc solid with code 1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 360, 1); }, jkSldC,
       false},
      {"sc solid with code 5", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 360, 5); }, jkSldC,
       true},
      {"sc solid with code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 360, -1); }, jkSldC,
       true},
      {"se solid with code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 360, 5); }, jkSldE,
       false},
      {"se solid with code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 360, 100); }, jkSldE,
       true},
      {"se solid of radius 0", [](TJGdata& d) { d.A_SolidD(0, 0, 0, 1, 0, 0, 360, 0); }, jkSldE,
       false},
      {"so solid with inner radius equal to the radius",
       [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 360, 2); }, jkSldO, false},
      {"so solid with inner radius within the tolerance of the radius",
       [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 5e-11); }, jkSldO, false},
      {"so solid with inner radius 0", [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 360, 0); },
       jkSldO, false},
      {"so solid", [](TJGdata& d) { d.A_SolidO(0, 0, 2, -1, 0, 0, 360, 1); }, jkSldO, true},
      {"sg solid with flatness 0", [](TJGdata& d) { d.A_SolidG(0, 0, 2, 0, 0, 0, 360, 1); }, jkSldG,
       false},
      {"sg solid", [](TJGdata& d) { d.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1); }, jkSldG, true},
  };
  return cases;
}

TEST(Builder, AddsExactlyWhatTheWriterWouldWriteAndNoOutputLine) {
  for (const TAddCase& c : AddCases()) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    d.A_Line(0, 0, 1, 1);  // one element already there, so indices are not all zero
    const int32_t entN = d.EntN;
    // Taken after the first line is in, so it is 1 for the line cases and 0 for the other kinds.
    const int32_t kindN = CountOf(d, c.kind);
    c.add(d);
    EXPECT_EQ(d.t_MemN, 0);
    // A refused element must leave both the total and the counter of its kind alone; there is
    // nothing to write, so the writer check is skipped.
    if (!c.added) {
      EXPECT_EQ(d.EntN, entN);
      EXPECT_EQ(CountOf(d, c.kind), kindN);
      continue;
    }
    // Must stop the test on failure, because the position entN is read from EntNo right below.
    ASSERT_EQ(d.EntN, entN + 1);
    EXPECT_EQ(CountOf(d, c.kind), kindN + 1);
    EXPECT_EQ(d.EntNo[static_cast<std::size_t>(entN)].yn, c.kind);
    // The index counts within the kind, not over all elements: a circle added after the first line
    // has position 1 but index 0, while a second line has index 1.
    EXPECT_EQ(d.EntNo[static_cast<std::size_t>(entN)].no, kindN);
    // An element the builder accepts must make the writer write something.
    d.S_Init();
    const int32_t before = d.t_MemN;
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // Counts what remains after the attribute commands are left out; rfind with position 0 is a
    // test for the start of the line. Flag lines such as z1 are not left out, but the elements
    // here carry flags 0, for which S_Attr writes none. The first line accounts for one, so at
    // least two are needed to show that the tested element was written as well.
    int32_t elementLines = 0;
    for (int32_t i = before; i < d.t_MemN; ++i) {
      const std::u16string& line = d.t_Mem[static_cast<std::size_t>(i)];
      if (line.rfind(u"lg", 0) != 0 && line.rfind(u"ly", 0) != 0 && line.rfind(u"lc", 0) != 0 &&
          line.rfind(u"lt", 0) != 0 && line.rfind(u"pn", 0) != 0 && line.rfind(u"cn", 0) != 0 &&
          line.rfind(u"cc", 0) != 0) {
        ++elementLines;
      }
    }
    EXPECT_GE(elementLines, 2) << "the builder kept an element that the writer drops";
  }
}

TEST(Builder, CorrectsArgumentsAndKeepsTheCorrectedValues) {
  TJGdata d;
  // Codes 12 and -8 become -3, while -7 and 11 are kept. A factor of zero, or one as small as
  // 1e-11, becomes 1, but a negative factor such as -2.5 stays as given.
  d.A_Mark(1, 2, 0, 30, 12);
  d.A_Mark(1, 2, 1e-11, 30, -8);
  d.A_Mark(1, 2, 2.5, 30, -7);
  d.A_Mark(1, 2, -2.5, 30, 11);
  ASSERT_EQ(d.EntMarkN, 4);
  EXPECT_EQ(d.EntMark[0].cod, -3);
  EXPECT_EQ(d.EntMark[0].bai, 1.0);
  EXPECT_EQ(d.EntMark[1].cod, -3);
  EXPECT_EQ(d.EntMark[1].bai, 1.0);
  EXPECT_EQ(d.EntMark[2].cod, -7);
  EXPECT_EQ(d.EntMark[2].bai, 2.5);
  EXPECT_EQ(d.EntMark[3].cod, 11);
  EXPECT_EQ(d.EntMark[3].bai, -2.5);
  EXPECT_EQ(d.EntMark[3].ang, 30.0);

  // Only a flatness of zero is replaced by 1; the sign of a negative one is kept.
  d.A_Arc(0, 0, 2, 10, 20, 0, 5);
  d.A_Arc(0, 0, 2, 10, 20, -0.5, 5);
  ASSERT_EQ(d.EntArcN, 2);
  EXPECT_EQ(d.EntArc[0].he, 1.0);
  EXPECT_EQ(d.EntArc[1].he, -0.5);

  // Numbers outside 0 to 9 are turned into 0 and the text is still added: -1 and 10 both give 0, 9
  // stays 9.
  for (int32_t no : {-1, 10, 9, 0})
    d.A_Text(no, 0, 0, 1, 0, u"x");
  ASSERT_EQ(d.EntTextN, 4);
  EXPECT_EQ(d.EntText[0].no, 0);
  EXPECT_EQ(d.EntText[1].no, 0);
  EXPECT_EQ(d.EntText[2].no, 9);
}

// When two neighbouring corners meet, the repeated one is dropped and the other three form a
// triangle in their old order: with P2 on P3, (0,0) (4,0) (4,0) (0,3) becomes (0,0) (4,0) (0,3).
// When opposite corners meet, nothing is added. The triangle left over must itself pass the
// triangle rule, so two meeting pairs add nothing either.
TEST(Builder, Solid4CornerRules) {
  struct Case {
    const char* name;
    double c[8];
    int32_t kind;  // 0: nothing added
    // A triangle uses the first six values, a quadrilateral all eight.
    double corners[8];
  };
  // P1 (0,0) P2 (4,0) P3 (4,3) P4 (0,3) unless a rule makes corners meet.
  const Case cases[] = {
      {"P1 on P2", {0, 0, 0, 0, 4, 3, 0, 3}, jkSld3, {0, 0, 4, 3, 0, 3}},
      {"P1 on P3", {0, 0, 4, 0, 0, 0, 0, 3}, 0, {}},
      {"P1 on P4", {0, 0, 4, 0, 4, 3, 0, 0}, jkSld3, {0, 0, 4, 0, 4, 3}},
      {"P2 on P3", {0, 0, 4, 0, 4, 0, 0, 3}, jkSld3, {0, 0, 4, 0, 0, 3}},
      {"P2 on P4", {0, 0, 4, 0, 4, 3, 4, 0}, 0, {}},
      {"P3 on P4", {0, 0, 4, 0, 4, 3, 4, 3}, jkSld3, {0, 0, 4, 0, 4, 3}},
      {"P1 on P2 and P3 on P4: the triangle left is degenerate", {0, 0, 0, 0, 4, 3, 4, 3}, 0, {}},
      {"four corners apart", {0, 0, 4, 0, 4, 3, 0, 3}, jkSld4, {0, 0, 4, 0, 4, 3, 0, 3}},
      {"corners 1e-9 apart count as apart",
       {0, 0, 1e-9, 0, 4, 3, 0, 3},
       jkSld4,
       {0, 0, 1e-9, 0, 4, 3, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    // Set before the call so that the triangle added in place of a quadrilateral can be seen to
    // take the running solid colour too.
    d.A_SCol(77);
    d.A_Solid4(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7]);
    EXPECT_EQ(d.EntN, c.kind == 0 ? 0 : 1);
    EXPECT_EQ(d.EntSld3N, c.kind == jkSld3 ? 1 : 0);
    EXPECT_EQ(d.EntSld4N, c.kind == jkSld4 ? 1 : 0);
    if (c.kind == jkSld3) {
      const TJwwEntSld3& t = d.EntSld3[0];
      EXPECT_EQ(d.EntNo[0].yn, jkSld3);
      EXPECT_EQ(t.Color, 77);
      const double got[6] = {t.x1, t.y1, t.x2, t.y2, t.x3, t.y3};
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], c.corners[i]) << "coordinate " << i;
    } else if (c.kind == jkSld4) {
      const TJwwEntSld4& q = d.EntSld4[0];
      EXPECT_EQ(q.Color, 77);
      const double got[8] = {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
      for (int i = 0; i < 8; ++i)
        EXPECT_EQ(got[i], c.corners[i]) << "coordinate " << i;
    }
  }
}

// --- Setters --------------------------------------------------------------------------------

TEST(Builder, SettersPrepareTheirValuesAndLeaveTheForceFlags) {
  TJGdata d;
  TJGdataInspector in(d);
  // The file's width and font differ from the writer's start values, so a fallback to them can be
  // told from a value that was left alone.
  d.CurWid = 7;
  d.CurFont = u"<ＭＳ 明朝>";
  // Raises all ten force flags, which lets the end of the test show that no setter lowers one.
  d.S_Init();
  const int32_t memN = d.t_MemN;

  struct IntCase {
    const char* name;
    std::function<void()> set;
    std::function<int32_t()> get;
    int32_t expected;
  };
  // The rows run in order on one store, and a getter is read only after its setter has run. Flags:
  // 24 is 8 + 16, and with 16 present the 8 is dropped; 255 keeps 1 + 2 + 4 + 16 = 23. Colour 12
  // in the caller's numbering becomes 103. In RGB (300, 128, 255) the red is out of range and
  // counts as 0, so the result is 128 * 256 + 255 * 65536 = 16744448.
  const IntCase cases[] = {
      {"width -1 is the file's width", [&] { d.A_Wid(-1); }, [&] { return in.w_Wid(); }, 7},
      {"width above 30000", [&] { d.A_Wid(30001); }, [&] { return in.w_Wid(); }, 0},
      {"width -2", [&] { d.A_Wid(-2); }, [&] { return in.w_Wid(); }, 0},
      {"width 30000", [&] { d.A_Wid(30000); }, [&] { return in.w_Wid(); }, 30000},
      {"cc 9", [&] { d.A_Mbs(9); }, [&] { return in.w_Mbs(); }, 0},
      {"cc 8", [&] { d.A_Mbs(8); }, [&] { return in.w_Mbs(); }, 8},
      {"attr 24 keeps z5 only", [&] { d.A_Attr(24); }, [&] { return in.w_Attr(); }, 16},
      {"attr 8", [&] { d.A_Attr(8); }, [&] { return in.w_Attr(); }, 8},
      {"attr 255", [&] { d.A_Attr(255); }, [&] { return in.w_Attr(); }, 23},
      {"colour 12 in the caller's numbering", [&] { d.A_Col(12, 1); }, [&] { return in.w_Col(); },
       103},
      {"colour 12 as a code", [&] { d.A_Col(12, 0); }, [&] { return in.w_Col(); }, 12},
      {"line type 19 in the caller's numbering", [&] { d.A_Ltp(19, 1); },
       [&] { return in.w_Ltp(); }, 31},
      {"point colour 10 in the caller's numbering", [&] { d.A_PCol(10, 1); },
       [&] { return in.w_PtCol(); }, 101},
      {"layer group without range check", [&] { d.A_LGrp(20); }, [&] { return in.w_LGrp(); }, 20},
      {"layer without range check", [&] { d.A_Lay(-4); }, [&] { return in.w_Lay(); }, -4},
      {"solid colour -5", [&] { d.A_SCol(-5); }, [&] { return in.w_SlCol(); }, 0},
      {"solid colour above FFFFFF", [&] { d.A_SCol(0x1000000); }, [&] { return in.w_SlCol(); }, 0},
      {"solid colour FFFFFF", [&] { d.A_SCol(0xFFFFFF); }, [&] { return d.aSCol; }, 0xFFFFFF},
      {"RGB with a red out of range", [&] { d.A_SColRGB(300, 128, 255); },
       [&] { return in.w_SlCol(); }, 16744448},
      {"RGB sets the display colour too", [&] { d.A_SColRGB(300, 128, 255); },
       [&] { return d.aSCol; }, 16744448},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(c.get(), c.expected);
  }

  d.A_Font(u"");
  EXPECT_EQ(in.w_Font(), u"<ＭＳ 明朝>");
  // Moves the font away from the file's font first, so that the "<>" after it has something to
  // change.
  d.A_Font(u"<ＭＳ ゴシック>");
  d.A_Font(u"<>");
  EXPECT_EQ(in.w_Font(), u"<ＭＳ 明朝>");
  d.A_Font(u"Arial");
  EXPECT_EQ(in.w_Font(), u"Arial");

  // Setters write nothing and leave every force flag of the writer set.
  EXPECT_EQ(d.t_MemN, memN);
  for (bool flag : {in.w_FlgLGrp(), in.w_FlgLay(), in.w_FlgCol(), in.w_FlgLtp(), in.w_FlgWid(),
                    in.w_FlgMjs(), in.w_FlgMbs(), in.w_FlgFont(), in.w_FlgPCol(), in.w_FlgSCol()}) {
    EXPECT_TRUE(flag);
  }
}

TEST(Builder, TextTypeSetterPreparesLikeTheWriter) {
  TJGdata d;
  TJGdataInspector in(d);
  // Type 0 as the file's type makes the fallback below take the four values that follow; they
  // differ from the arguments of every call in this test.
  d.CurMjs = 0;
  d.CurMjsW = 6;
  d.CurMjsH = 7;
  d.CurMjsD = 0.5;
  d.CurMjsC = 4;

  d.A_Mjs(0, 4, 4, 0, 5, 0);
  EXPECT_EQ(in.w_Mjs(), 0);
  EXPECT_EQ(in.w_MjsW(), 4.0);
  EXPECT_EQ(in.w_MjsC(), 5);
  EXPECT_EQ(d.aCol, d.GetColorDisp(5));

  // Out of range: the file's text type, and with it the file's free size, unconverted.
  d.A_Mjs(11, 1, 1, 1, 3, 1);
  EXPECT_EQ(in.w_Mjs(), 0);
  EXPECT_EQ(in.w_MjsW(), 6.0);
  EXPECT_EQ(in.w_MjsH(), 7.0);
  EXPECT_EQ(in.w_MjsD(), 0.5);
  EXPECT_EQ(in.w_MjsC(), 4);
  EXPECT_EQ(d.aCol, d.GetColorDisp(4));

  // A preset type still stores its converted colour, 10 becoming 101, and sets the display colour
  // from it. A text record of that type takes its colour from Mojisyu instead, as
  // TextsTakeTheirTypeNotTheLineColour checks.
  d.A_Mjs(3, 1, 1, 1, 10, 1);
  EXPECT_EQ(in.w_Mjs(), 3);
  EXPECT_EQ(in.w_MjsC(), 101);
  EXPECT_EQ(d.aCol, d.GetColorDisp(101));
}

TEST(Builder, DisplayColours) {
  TJGdata d;
  // Red sits in the low byte, so 16711680 is 255 * 65536, pure blue. Codes that have no display
  // colour give 0, the same value as black: 10, 100 and 117 lie just outside the groups 1 to 9 and
  // 101 to 116.
  const std::pair<int32_t, int32_t> cases[] = {
      {1, MakeRGB(0, 192, 192)},
      {2, 0},
      {6, 16711680},
      {8, MakeRGB(255, 0, 128)},
      {9, MakeRGB(255, 128, 255)},
      {104, 16711680},
      {110, MakeRGB(192, 128, 64)},
      {116, MakeRGB(128, 128, 128)},
      {0, 0},
      {10, 0},
      {100, 0},
      {117, 0},
      {356, 0},
      {-1, 0},
  };
  for (const auto& [code, rgb] : cases)
    EXPECT_EQ(d.GetColorDisp(code), rgb) << "code " << code;

  // Colour, text type and point colour share one display colour; the last call wins.
  d.A_Col(6, 0);
  EXPECT_EQ(d.aCol, 16711680);
  // Each expected value from here on differs from the one before it, so a call that left the
  // display colour alone would fail. Code 2 is below 10 and is not converted.
  d.A_PCol(2, 1);
  EXPECT_EQ(d.aCol, 0);
  d.A_Mjs(0, 1, 1, 0, 12, 1);  // 12 is SXF colour 3
  EXPECT_EQ(d.aCol, MakeRGB(0, 255, 0));
  d.A_Col(10, 1);  // SXF colour 1
  EXPECT_EQ(d.aCol, 0);
  // The solid colour has a display value of its own, which none of the calls above touch.
  EXPECT_EQ(d.aSCol, 0);
}

// --- What the records take from the running state -------------------------------------------

TEST(Builder, TextsTakeTheirTypeNotTheLineColour) {
  TJGdata d;
  // Width, height, spacing and colour of text type 3. Colour 7 differs from the line colour 4 and
  // the free text colour 5, so each record shows where its colour came from.
  d.Mojisyu[3] = {5.0, 6.0, 0.5, 7};
  d.A_Col(4, 0);
  d.A_Mbs(5);
  d.A_Font(u"<ＭＳ 明朝>");

  // The zero sizes and colour are not used for texts of a preset type; their records take the
  // values from Mojisyu[3].
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_Text(0, 1, 2, 1, 0, u" 壁 厚 ");
  d.A_Mjs(0, 4, 4, 0, 5, 0);
  d.A_Text(0, 1, 2, 1, 0, u"b");
  // Back to type 3, because a dimension's text follows the running text type like any other text.
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"");

  ASSERT_EQ(d.EntTextN, 2);
  const TJwwEntText& typed = d.EntText[0];
  EXPECT_EQ(typed.cn, 3);
  EXPECT_EQ(typed.mw, 5.0);
  EXPECT_EQ(typed.mh, 6.0);
  EXPECT_EQ(typed.md, 0.5);
  EXPECT_EQ(typed.att.Col, 7);
  EXPECT_EQ(typed.cc, 5);
  EXPECT_EQ(typed.fo, u"<ＭＳ 明朝>");
  EXPECT_EQ(typed.st, u" 壁 厚 ");  // blanks kept

  const TJwwEntText& free = d.EntText[1];
  EXPECT_EQ(free.cn, 0);
  EXPECT_EQ(free.mw, 4.0);
  EXPECT_EQ(free.mh, 4.0);
  EXPECT_EQ(free.md, 0.0);
  EXPECT_EQ(free.att.Col, 5);

  ASSERT_EQ(d.EntDimN, 1);
  const TJwwEntDim& dim = d.EntDim[0];
  EXPECT_EQ(dim.txt.st, u"5");
  // The text inside a dimension gets number 2, which no argument of A_Dim supplies.
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.cn, 3);
  EXPECT_EQ(dim.txt.att.Col, 7);
  EXPECT_EQ(dim.txt.cc, 5);
  EXPECT_EQ(dim.lin.CrvNo, 0);
  // The dimension and its line take the line colour, while its text above keeps the colour of the
  // text type.
  EXPECT_EQ(dim.lin.att.Col, 4);
  EXPECT_EQ(dim.att.Col, 4);
  EXPECT_EQ(dim.lin.x2, 3.0);
  EXPECT_EQ(dim.lin.y2, 4.0);
  EXPECT_EQ(dim.txt.x2, 1.0);
}

TEST(Builder, DimensionFigureIsTheLengthToTenDecimals) {
  // The line starts at (0,0), so the figure is the distance to (x2,y2). 2^-34 is about 0.58e-10,
  // more than half a unit of the tenth decimal, and rounds up; 2^-35 is about 0.29e-10 and
  // disappears. In the last row six digits before the point leave room for only nine after it.
  const struct {
    double x2, y2;
    const char16_t* figure;
  } cases[] = {
      {3, 4, u"5"},
      {1, 1, u"1.4142135624"},            // 1.41421356237...
      {1 + 0x1p-34, 0, u"1.0000000001"},  // 1.0000000000582...: rounded, not cut
      {1 + 0x1p-35, 0, u"1"},             // 1.0000000000291...
      {0, 1e6 / 3, u"333333.333333333"},  // cut to 15 significant digits by the printing
  };
  for (const auto& c : cases) {
    TJGdata d;
    // Half-width and full-width blanks alone count as no text, so the length is filled in.
    d.A_Dim(0, 0, c.x2, c.y2, 0, 0, 1, 0, u" \u3000");
    ASSERT_EQ(d.EntDimN, 1);
    EXPECT_EQ(d.EntDim[0].txt.st, c.figure);
  }
  TJGdata d;
  // Any visible character makes the text the caller's own: it is kept with its trailing blank,
  // although the length is 5.
  d.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"12 m ");
  EXPECT_EQ(d.EntDim[0].txt.st, u"12 m ");
}

TEST(Builder, RunningStateGoesIntoEveryElementAndStays) {
  TJGdata d;
  TJGdataInspector in(d);
  d.A_LGrp(3);
  d.A_Lay(12);
  d.A_Col(5, 0);
  d.A_Ltp(2, 0);
  d.A_Wid(40);
  d.A_Attr(1 | 4);
  d.A_PCol(8, 0);
  d.A_SCol(255);
  // The point number is put straight into the running state through the reference that the
  // inspector returns.
  in.w_IPNo() = 6;

  d.A_Line(0, 0, 1, 0);
  d.A_Circle(0, 0, 1);
  d.A_Ten(1, 1);
  d.A_Solid2(0, 0, 1, 1);

  const TJwwEntAttr running = Attr(6, 3, 12, 5, 2, 40, 5);
  ExpectAttr(d.EntLine[0].att, running);
  ExpectAttr(d.EntCirc[0].att, running);  // unlike the reader, Attr and IPNo stay
  TJwwEntAttr point = running;
  // A point takes the point colour 8 in place of the line colour 5; its other attributes are the
  // running ones.
  point.Col = 8;
  ExpectAttr(d.EntPnt[0].att, point);
  ExpectAttr(d.EntSld2[0].att, running);
  EXPECT_EQ(d.EntSld2[0].Color, 255);
  EXPECT_EQ(d.EntLine[0].CrvNo, 0);
}

// --- Explicit attributes --------------------------------------------------------------------

TEST(Builder, SecondFormsPutTheGivenAttributesOnTheNewElementOnly) {
  TJGdata d;
  TJGdataInspector in(d);
  d.Mojisyu[3] = {5.0, 6.0, 0.5, 7};
  d.A_Col(4, 0);
  d.A_PCol(6, 0);
  d.A_SCol(99);
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  // Differs from the running state in every field, so an attribute that was not replaced shows up.
  const TJwwEntAttr at = Attr(11, 2, 9, 103, 5, 20, 16);

  d.A_Ten(at, 1, 1);
  d.A_Mark(at, 1, 1, 0, 0, 1);
  d.A_Text(at, 0, 0, 0, 1, 0, u"t");
  d.A_Dim(at, 0, 0, 3, 4, 0, 0, 1, 0, u"");
  d.A_Solid2(at, 0, 0, 1, 1);
  d.A_SolidO(at, 0, 0, 2, 1, 0, 0, 360, 1);
  ExpectAttr(d.EntPnt[0].att, at);  // the given colour, not the point colour
  ExpectAttr(d.EntMark[0].att, at);
  ExpectAttr(d.EntText[0].att, at);  // the given colour, not the type's
  ExpectAttr(d.EntDim[0].att, at);
  ExpectAttr(d.EntDim[0].lin.att, at);
  TJwwEntAttr dimText = at;
  dimText.Col = 7;  // a dimension text of type 3 keeps the type's colour
  ExpectAttr(d.EntDim[0].txt.att, dimText);
  ExpectAttr(d.EntSld2[0].att, at);
  EXPECT_EQ(d.EntSld2[0].Color, 99);  // a solid keeps the running solid colour
  ExpectAttr(d.EntSldO[0].att, at);

  // The running state is untouched: a first-form element after them takes it.
  EXPECT_EQ(in.w_Col(), 4);
  d.A_Ten(2, 2);
  // The running point colour 6 returns, with line type 1 and zeros, the start values that this
  // test never changed.
  ExpectAttr(d.EntPnt[1].att, Attr(0, 0, 0, 6, 1, 0, 0));

  // A rejected call overwrites nothing: the last record keeps its attributes.
  const int32_t entN = d.EntN;
  // Of these three calls only the point is accepted; the circle has radius 0 and the line has
  // length 0. The total therefore rises by one.
  d.A_Ten(at, 3, 3);
  d.A_Circle(Attr(1, 1, 1, 1, 1, 1, 1), 0, 0, 0);
  d.A_Line(Attr(1, 1, 1, 1, 1, 1, 1), 0, 0, 0, 0);
  EXPECT_EQ(d.EntN, entN + 1);
  EXPECT_EQ(d.EntCircN, 0);
  EXPECT_EQ(d.EntLineN, 0);
  EXPECT_EQ(d.t_MemN, 0);
}

TEST(Builder, SecondFormOfSolid4AlsoMarksTheTriangleItAddsInstead) {
  TJGdata d;
  const TJwwEntAttr at = Attr(0, 1, 2, 10, 1, 0, 2);
  d.A_Solid3(0, 0, 5, 0, 5, 5);  // an earlier triangle with the running attributes
  // P3 lies on P4, so this adds the triangle (0,0) (4,0) (4,3). The attributes have to go to the
  // newest triangle and not to a quadrilateral.
  d.A_Solid4(at, 0, 0, 4, 0, 4, 3, 4, 3);
  ASSERT_EQ(d.EntSld3N, 2);
  EXPECT_EQ(d.EntSld4N, 0);
  ExpectAttr(d.EntSld3[1].att, at);
  // The earlier triangle must keep the start attributes; marking the wrong index would show here.
  ExpectAttr(d.EntSld3[0].att, Attr(0, 0, 0, 1, 1, 0, 0));

  d.A_Solid4(at, 0, 0, 4, 0, 4, 3, 0, 3);
  ASSERT_EQ(d.EntSld4N, 1);
  ExpectAttr(d.EntSld4[0].att, at);
  EXPECT_EQ(d.EntSld3N, 2);
}

TEST(Builder, GrowsInChunksAndTakesAttributesFromAMovingRecord) {
  TJGdata d;
  // Fills the first chunk exactly, so the next line has to enlarge the array.
  for (int i = 0; i < 1000; ++i)
    d.A_Line(0, i, 1, i);
  EXPECT_EQ(d.EntLine.size(), 1000u);
  d.EntLine[0].att = Attr(3, 4, 5, 6, 7, 8, 1);
  // The attributes come from a record of the very array that grows under the call.
  d.A_Line(d.EntLine[0].att, 0, 1000, 1, 1000);
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntN, 1001);
  ExpectAttr(d.EntLine[1000].att, Attr(3, 4, 5, 6, 7, 8, 1));
  // Growing must carry the old records over in order; y1 holds the index of its line. ASSERT ends
  // the loop at the first wrong one instead of reporting up to a thousand.
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(d.EntLine[static_cast<std::size_t>(i)].y1, i);
  EXPECT_EQ(d.EntLine[1000].y1, 1000.0);

  // Same for a text whose string is a view into the growing array.
  for (int i = 0; i < 1000; ++i)
    d.A_Text(0, 0, 0, 1, 0, u"a text long enough to live on the heap");
  d.A_Text(0, 0, 0, 1, 0, d.EntText[999].st);
  ASSERT_EQ(d.EntTextN, 1001);
  EXPECT_EQ(d.EntText[1000].st, u"a text long enough to live on the heap");
}

// --- Through the exchange file ------------------------------------------------------------

class BuilderFile : public ::testing::Test {
 protected:
  // The test's name is part of the file name, which keeps tests that run at the same time apart. A
  // file left by an earlier run is removed first, so a save that wrote nothing cannot be hidden by
  // old contents.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("w418_builder_") + info->name() + "_JWC_TEMP.TXT");
    std::filesystem::remove(path_);
  }
  // Runs after a failed ASSERT as well; removing a file that does not exist is not an error.
  void TearDown() override { std::filesystem::remove(path_); }
  std::u16string Path() const { return path_.u16string(); }

  std::filesystem::path path_;
};

TEST_F(BuilderFile, EveryKindBuiltIsWrittenBackAndReadAgain) {
  TJGdata built;
  built.WidF = true;  // widths are written only for files that carried them
  built.A_LGrp(3);
  built.A_Lay(10);
  built.A_Col(2, 0);
  built.A_Ltp(5, 0);
  built.A_Wid(25);
  built.A_Attr(16);
  built.A_Line(0, 0, 100.5, -20.25);
  // Flag 16 is meant for the first line alone. The builder keeps running flags until they are
  // changed, so they are cleared by hand.
  built.A_Attr(0);
  built.A_Circle(10, 10, 5);
  built.A_Arc(10, 10, 5, 30, 120, 0.5, 15);
  built.A_Font(u"ＭＳ 明朝");
  built.A_Mbs(4);
  // Free size with colour 6, while the line colour is 2: the text read back must show 6.
  built.A_Mjs(0, 4.5, 4, 1, 6, 0);
  built.A_Text(3, 1, 2, 10, 0, u"寸法 テキスト ");
  built.A_PCol(7, 0);
  built.A_Ten(-1, -2);
  built.A_Mark(3, 4, 2, 45, 5);
  built.A_Mjs(3, 0, 0, 0, 0, 0);
  built.A_Mbs(0);
  built.A_Col(108, 0);
  built.A_Dim(0, 0, 3, 4, 0, 1, 1, 0, u"");
  // From here the solids carry colour 10 with their own RGB value, which the writer puts into one
  // "lc10" command.
  built.A_Col(10, 0);
  built.A_SCol(MakeRGB(10, 20, 30));
  built.A_Solid2(0, 0, 5, 5);
  built.A_Solid3(0, 0, 5, 0, 5, 5);
  built.A_Solid4(0, 0, 5, 0, 5, 5, 0, 5);
  built.A_SolidC(0, 0, 3, 1, 0, 0, 360, 5);
  built.A_SolidD(0, 0, 3, 1, 0, 0, 360, 100);
  built.A_SolidO(0, 0, 3, 1, 0, 0, 360, 1.5);
  built.A_SCol(0xFFFFFF);
  built.A_SolidG(0, 0, 3, 0.5, 0, 90, 180, 2);
  built.A_Col(4, 0);
  // Own colour instead of "lc10"; a solid carries no line type or width of its own, so those
  // match the running ones.
  built.A_Solid4(Attr(0, 15, 15, 6, 5, 25, 0), 0, 0, 1, 0, 1, 1, 0, 1);
  // Seven drawing elements, seven kinds of solid and the second quadrilateral. A builder call that
  // was refused without notice is caught here and not as a difference after reading.
  ASSERT_EQ(built.EntN, 15);

  // Must come before S_EntAll: it sets the force flags, so the first command of each sort is
  // written even when its value equals the start value. Otherwise the file would lack attributes
  // that a reader needs.
  built.S_Init();
  built.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  ASSERT_TRUE(built.SaveTempFile(Path()));

  TJGdata read;
  read.OpenTempFile(Path());
  // Ends the test on a difference, because the loop below reads both stores up to the count of the
  // first.
  ASSERT_EQ(read.EntN, built.EntN);
  for (int32_t i = 0; i < built.EntN; ++i) {
    EXPECT_EQ(read.EntNo[static_cast<std::size_t>(i)].yn,
              built.EntNo[static_cast<std::size_t>(i)].yn)
        << "reading-order position " << i;
  }
  // Relies on the kinds from jkLine to jkSldG being consecutive numbers.
  for (int32_t kind = jkLine; kind <= jkSldG; ++kind) {
    EXPECT_EQ(CountOf(read, kind), CountOf(built, kind)) << "kind " << kind;
  }
  // The counts were checked with EXPECT, which does not stop the test. The comparisons below index
  // the arrays directly and need a record of every kind, so they run only if all counts agree.
  if (::testing::Test::HasFailure()) return;

  // Everything but the indicated point number, which the written file does not carry.
  ExpectAttr(read.EntLine[0].att, built.EntLine[0].att, false);
  // Fixed values stand beside the comparison of the two stores, which alone would also pass if
  // both held the same wrong value.
  EXPECT_EQ(read.EntLine[0].att.Attr, 16);
  EXPECT_EQ(read.EntLine[0].x2, 100.5);
  EXPECT_EQ(read.EntLine[0].y2, -20.25);
  ExpectAttr(read.EntCirc[0].att, built.EntCirc[0].att, false);
  EXPECT_EQ(read.EntCirc[0].cr, 5.0);
  ExpectAttr(read.EntArc[0].att, built.EntArc[0].att, false);
  EXPECT_EQ(read.EntArc[0].ea, 120.0);
  EXPECT_EQ(read.EntArc[0].he, 0.5);
  EXPECT_EQ(read.EntArc[0].ka, 15.0);

  const TJwwEntText& t = read.EntText[0];
  ExpectAttr(t.att, built.EntText[0].att, false);
  EXPECT_EQ(t.att.Col, 6);
  EXPECT_EQ(t.no, 3);
  EXPECT_EQ(t.cn, 0);
  EXPECT_EQ(t.cc, 4);
  EXPECT_EQ(t.mw, 4.5);
  EXPECT_EQ(t.md, 1.0);
  EXPECT_EQ(t.fo, u"ＭＳ 明朝");
  EXPECT_EQ(t.st, u"寸法 テキスト ");
  EXPECT_EQ(t.x2, 10.0);

  ExpectAttr(read.EntPnt[0].att, built.EntPnt[0].att, false);
  EXPECT_EQ(read.EntPnt[0].att.Col, 7);
  EXPECT_EQ(read.EntPnt[0].py, -2.0);
  const TJwwEntMark& mark = read.EntMark[0];
  ExpectAttr(mark.att, built.EntMark[0].att, false);
  EXPECT_EQ(mark.bai, 2.0);
  EXPECT_EQ(mark.ang, 45.0);
  EXPECT_EQ(mark.cod, 5);

  const TJwwEntDim& dim = read.EntDim[0];
  ExpectAttr(dim.att, built.EntDim[0].att, false);
  ExpectAttr(dim.lin.att, built.EntDim[0].lin.att, false);
  ExpectAttr(dim.txt.att, built.EntDim[0].txt.att, false);
  EXPECT_EQ(dim.lin.att.Col, 108);
  EXPECT_EQ(dim.lin.x2, 3.0);
  EXPECT_EQ(dim.lin.y2, 4.0);
  EXPECT_EQ(dim.txt.cn, 3);
  EXPECT_EQ(dim.txt.st, u"5");
  EXPECT_EQ(dim.txt.y1, 1.0);

  const int32_t solidColour = MakeRGB(10, 20, 30);
  ExpectAttr(read.EntSld2[0].att, built.EntSld2[0].att, false);
  EXPECT_EQ(read.EntSld2[0].Color, solidColour);
  EXPECT_EQ(read.EntSld2[0].x2, 5.0);
  ExpectAttr(read.EntSld3[0].att, built.EntSld3[0].att, false);
  EXPECT_EQ(read.EntSld3[0].Color, solidColour);
  EXPECT_EQ(read.EntSld3[0].y3, 5.0);
  // Both the quadrilateral with running attributes and the one with its own must be there before
  // index 1 is read.
  ASSERT_EQ(read.EntSld4N, 2);
  ExpectAttr(read.EntSld4[0].att, built.EntSld4[0].att, false);
  EXPECT_EQ(read.EntSld4[0].Color, solidColour);
  EXPECT_EQ(read.EntSld4[0].y4, 5.0);
  // Layer group and layer 15 pass through the file as the hexadecimal digit F. Colour 6 must come
  // back instead of the running colour 4.
  ExpectAttr(read.EntSld4[1].att, Attr(0, 15, 15, 6, 5, 25, 0), false);
  ExpectAttr(read.EntSldC[0].att, built.EntSldC[0].att, false);
  EXPECT_EQ(read.EntSldC[0].fl, 5);
  EXPECT_EQ(read.EntSldC[0].cr, 3.0);
  ExpectAttr(read.EntSldE[0].att, built.EntSldE[0].att, false);
  EXPECT_EQ(read.EntSldE[0].fl, 100);
  ExpectAttr(read.EntSldO[0].att, built.EntSldO[0].att, false);
  EXPECT_EQ(read.EntSldO[0].ri, 1.5);
  EXPECT_EQ(read.EntSldO[0].Color, solidColour);
  ExpectAttr(read.EntSldG[0].att, built.EntSldG[0].att, false);
  // The last solid colour set before this solid was built, not the one shared by the solids before
  // it.
  EXPECT_EQ(read.EntSldG[0].Color, 0xFFFFFF);
  EXPECT_EQ(read.EntSldG[0].he, 0.5);
  EXPECT_EQ(read.EntSldG[0].sa, 90.0);
  EXPECT_EQ(read.EntSldG[0].da, 180.0);
  EXPECT_EQ(read.EntSldG[0].ri, 2.0);
}

}  // namespace
