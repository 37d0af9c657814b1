// Reading the exchange file, part two: element lines, the running attributes they take, curves,
// dimensions and the reduction of solids whose corners coincide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "TJGdataInspector.h"
#include "jww/JwwGaibu.h"

namespace {

// Each test starts with an empty store and a reader in its initial state. Within a test that state
// carries on from line to line, and from one Read call to the next.
class ReadElements : public ::testing::Test {
 protected:
  void Read(std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines)
      in.ReadTempLine(line);
  }
  // Lists the kinds in reading order, taken from EntNo, whose first EntN entries are in use.
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (int i = 0; i < d.EntN; ++i)
      kinds.push_back(d.EntNo[i].yn);
    return kinds;
  }
  // Declared before the reader, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  TJGdata d;
  TJGdataInspector in{d};
};

// Which element (if any) one line appends to a fresh store, by its token count.
TEST_F(ReadElements, EveryFormByItsTokenCount) {
  struct Case {
    std::u16string_view line;
    int32_t kind;  // 0: nothing
  };
  // The number of tokens decides, and the keyword alone does not. A "ci" line with three numbers
  // is a circle and with seven or more an arc, while four to six give nothing. "pt 1 2 3" becomes
  // a line because four tokens that fit no other form are read as one, even "a b c d". Round
  // solids need all eight numbers.
  const std::vector<Case> cases = {
      {u"ci 0 0 5", jkCirc},
      {u"ci 0 0 5 0", 0},
      {u"ci 0 0 5 0 90", 0},
      {u"ci 0 0 5 0 90 1", 0},
      {u"ci 0 0 5 0 90 1 0", jkArc},
      {u"ci 0 0 5 0 90 1 0 9 9", jkArc},
      {u"ch 0 0 1 0 \"a", jkText},
      {u"ch 0 0 1 0", 0},
      {u"pt 1 2", jkPnt},
      {u"pt 1 2 3", jkLine},
      {u"pt 1 2 3 4", 0},
      {u"pt 1 2 3 4 5", jkMark},
      {u"BL 1 2 door", jkBlk},
      {u"BL 1 2", 0},
      {u"sl 0 0 1 1", jkSld2},
      {u"sl 0 0 1 1 2", 0},
      {u"sl 0 0 1 0 1 1", jkSld3},
      {u"sl 0 0 1 0 1 1 0", 0},
      {u"sl 0 0 1 0 1 1 0 1", jkSld4},
      {u"sc 0 0 1 1 0 0 360 7", jkSldC},
      {u"se 0 0 1 1 0 0 360 7", jkSldE},
      {u"so 0 0 1 1 0 0 360 7", jkSldO},
      {u"sg 0 0 1 1 0 0 360 7", jkSldG},
      {u"sc 0 0 1 1 0 0 360", 0},
      {u"0 0 1 1", jkLine},
      {u"a b c d", jkLine},
      {u"0 0 1", 0},
      {u"0 0 1 1 2", 0},
  };
  for (const Case& c : cases) {
    // A new store for each row keeps attributes and counts of earlier rows out, so the new element
    // has index 0 in its own array.
    TJGdata store;
    TJGdataInspector read(store);
    read.ReadTempLine(c.line);
    if (c.kind == 0) {
      EXPECT_EQ(store.EntN, 0) << Narrow(c.line);
      continue;
    }
    ASSERT_EQ(store.EntN, 1) << Narrow(c.line);
    EXPECT_EQ(store.EntNo[0].yn, c.kind) << Narrow(c.line);
    EXPECT_EQ(store.EntNo[0].no, 0);
  }
}

TEST_F(ReadElements, TrailingSeparatorsDoNotChangeTheForm) {
  // A blank or tab at the end must not count as one more token: "0 0 1 1" with a tab behind it
  // would otherwise have five and give nothing.
  Read({u"pt 1 2 ", u"ci 0 0 5 ", u"0 0 1 1\t", u"sl 0 0 1 1 ", u"ch 1 2 3 4 \""});
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{jkPnt, jkCirc, jkLine, jkSld2, jkText}));
  EXPECT_EQ(d.EntPnt[0].px, 1.0);
  EXPECT_EQ(d.EntPnt[0].py, 2.0);
  EXPECT_EQ(d.EntCirc[0].cr, 5.0);
  EXPECT_EQ(d.EntText[0].st, u"");  // an empty quoted text is still a text
}

TEST_F(ReadElements, FieldsOfEachForm) {
  Read({u"ci 1.5 -2 3", u"ci 1 2 3 4 5 6 7", u"pn6", u"pt 7 8", u"pt 1 2 3 4 5",
        u"BL 5 6 \"扉 W900", u"sc 1 2 3 4 5 6 7 8", u"so 1 2 3 4 5 6 7 8.5", u"x 2 3 4"});
  EXPECT_EQ(d.EntCirc[0].cx, 1.5);
  EXPECT_EQ(d.EntCirc[0].cy, -2.0);
  EXPECT_EQ(d.EntCirc[0].cr, 3.0);
  const TJwwEntArc& arc = d.EntArc[0];
  // One sum covers the centre and radius: 1 + 2 + 3.
  EXPECT_EQ(arc.cx + arc.cy + arc.cr, 6.0);
  EXPECT_EQ(arc.sa, 4.0);
  EXPECT_EQ(arc.ea, 5.0);
  EXPECT_EQ(arc.he, 6.0);
  EXPECT_EQ(arc.ka, 7.0);
  EXPECT_EQ(d.EntPnt[0].att.Col, 6);  // the point colour, not the line colour
  EXPECT_EQ(d.EntPnt[0].px, 7.0);
  const TJwwEntMark& mark = d.EntMark[0];
  EXPECT_EQ(mark.att.Col, 6);
  EXPECT_EQ(mark.bai, 3.0);
  EXPECT_EQ(mark.ang, 4.0);
  EXPECT_EQ(mark.cod, 5);
  EXPECT_EQ(d.EntBlk[0].px, 5.0);
  EXPECT_EQ(d.EntBlk[0].nam, u"扉 W900");
  const TJwwEntSldC& round = d.EntSldC[0];
  EXPECT_EQ(round.cx, 1.0);
  EXPECT_EQ(round.he, 4.0);
  EXPECT_EQ(round.ka, 5.0);
  EXPECT_EQ(round.sa, 6.0);
  EXPECT_EQ(round.da, 7.0);
  // The eighth number is a whole number for "sc" but a real for "so", hence 8 here and 8.5 below.
  EXPECT_EQ(round.fl, 8);
  EXPECT_EQ(d.EntSldO[0].ri, 8.5);
  EXPECT_EQ(d.EntLine[0].x1, 0.0);  // a token that is no number reads as 0
  EXPECT_EQ(d.EntLine[0].y2, 4.0);
  // Nine lines give eight elements, because "pn6" only sets the point colour.
  EXPECT_EQ(d.EntN, 8);
}

// Attributes set once stay in force, so elements of three different kinds carry the same five
// values.
TEST_F(ReadElements, RunningAttributesGoIntoEveryElement) {
  Read({u"lg3", u"ly4", u"lc5", u"lt6", u"lw7", u"0 0 1 1", u"ci 0 0 1", u"sl 0 0 1 1"});
  for (const TJwwEntAttr& att : {d.EntLine[0].att, d.EntCirc[0].att, d.EntSld2[0].att}) {
    EXPECT_EQ(att.LGrp, 3);
    EXPECT_EQ(att.Lay, 4);
    EXPECT_EQ(att.Col, 5);
    EXPECT_EQ(att.Ltp, 6);
    EXPECT_EQ(att.Wid, 7);
  }
}

TEST_F(ReadElements, AttributeBitsAndIndicatedPointBelongToOneElement) {
  Read({u"z1", u"z4", u"0 0 1 1", u"0 0 1 1", u"hhp3", u"ci 0 0 1", u"ci 0 0 1"});
  // The two lines add up, 1 + 8 = 9, instead of the later one replacing the earlier. The first
  // element uses them up and the second starts at 0 again; the indicated point below behaves the
  // same way.
  EXPECT_EQ(d.EntLine[0].att.Attr, 9);
  EXPECT_EQ(d.EntLine[1].att.Attr, 0);
  EXPECT_EQ(d.EntCirc[0].att.IPNo, 3);
  EXPECT_EQ(d.EntCirc[1].att.IPNo, 0);
}

// The second number of the "lc" line sets a colour kept only for solids. The later "lc3" changes
// the line colour from 10 to 3 but leaves 255 in force for the solids that follow.
TEST_F(ReadElements, SolidColourTravelsSeparately) {
  Read({u"lc10 255", u"sl 0 0 1 1", u"lc3", u"sl 0 0 1 0 1 1", u"se 0 0 1 1 0 0 360 2",
        u"sg 0 0 1 1 0 0 360 2"});
  EXPECT_EQ(d.EntSld2[0].Color, 255);
  EXPECT_EQ(d.EntSld2[0].att.Col, 10);
  EXPECT_EQ(d.EntSld3[0].Color, 255);
  EXPECT_EQ(d.EntSld3[0].att.Col, 3);
  EXPECT_EQ(d.EntSldE[0].Color, 255);
  EXPECT_EQ(d.EntSldG[0].Color, 255);
}

TEST_F(ReadElements, TextsOfAllTenForms) {
  const std::u16string_view keywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                          u"cp", u"ct", u"ck", u"cz", u"c2"};
  // Set directly in the reader, so that the loop can check that each text takes it over as cc.
  in.w_Mbs() = 4;
  for (std::u16string_view keyword : keywords) {
    Read({std::u16string(keyword) + u" 1 2 3 4 \"寸法 ①～⑳  平面図"});
  }
  ASSERT_EQ(d.EntTextN, 10);
  // The order of the keywords above gives the expected numbers, from 0 for "ch" to 9 for "c2".
  // What follows the quote is kept whole, including the two blanks in a row.
  for (int no = 0; no < 10; ++no) {
    const TJwwEntText& text = d.EntText[no];
    EXPECT_EQ(text.no, no);
    EXPECT_EQ(text.cc, 4);
    EXPECT_EQ(text.x1, 1.0);
    EXPECT_EQ(text.y2, 4.0);
    EXPECT_EQ(text.st, u"寸法 ①～⑳  平面図");
    EXPECT_EQ(text.fo, u"<ＭＳ ゴシック>");
  }
  // The font applies to the texts read after this line; the ten before it have the default one.
  Read({u"cn\"$<ＭＳ 明朝>", u"ch 0 0 1 0 without quote"});
  EXPECT_EQ(d.EntText[10].st, u"without");  // cut at its first blank
  EXPECT_EQ(d.EntText[10].fo, u"<ＭＳ 明朝>");
}

TEST_F(ReadElements, TextSizeAndColourFollowTheTextType) {
  // The four values are width, height, spacing and colour, as the checks on the first text show.
  // "cn3" takes them from this table, whereas "cn0" brings its own on the line. "cn11" brings none
  // and goes on with those of "cn0".
  d.Mojisyu[3] = {5.0, 6.0, 0.5, 7};
  Read({u"lc2", u"cn3", u"ch 0 0 1 0 \"a", u"cn0 1 2 0.25 8", u"ch 0 0 1 0 \"b", u"cn11",
        u"ch 0 0 1 0 \"c"});
  const TJwwEntText& typed = d.EntText[0];
  EXPECT_EQ(typed.cn, 3);
  EXPECT_EQ(typed.mw, 5.0);
  EXPECT_EQ(typed.mh, 6.0);
  EXPECT_EQ(typed.md, 0.5);
  EXPECT_EQ(typed.att.Col, 7);  // the type's colour, not the line colour 2
  for (int i : {1, 2}) {
    const TJwwEntText& free = d.EntText[i];
    EXPECT_EQ(free.cn, i == 1 ? 0 : 11);
    EXPECT_EQ(free.mw, 1.0);
    EXPECT_EQ(free.mh, 2.0);
    EXPECT_EQ(free.md, 0.25);
    EXPECT_EQ(free.att.Col, 8);
  }
}

TEST_F(ReadElements, CurvesNumberTheirLines) {
  Read({u"pl", u"0 0 1 1", u"1 1 2 2", u"2 2 3 3", u"#", u"3 3 4 4", u"pl", u"0 0 1 1", u"lc3",
        u"0 0 1 1", u"pl", u"0 0 1 1", u"z1", u"hhp2", u"0 0 1 1", u"ci 0 0 1", u"0 0 1 1"});
  std::vector<int32_t> curves;
  for (int i = 0; i < d.EntLineN; ++i)
    curves.push_back(d.EntLine[i].CrvNo);
  EXPECT_EQ(curves, (std::vector<int32_t>{1, 1, 1, 0, 2, 0, 3, 3, 0}));
}

TEST_F(ReadElements, DimensionFromItsThreeLines) {
  // "msg" opens the dimension, the line is held back for it and the "cs" text completes it. The
  // colour changes in between show which moment each part takes its colour from.
  Read({u"lc4", u"msg", u"lc5", u"0 0 100 0", u"lc6", u"cs 40 1 60 1 \"100"});
  ASSERT_EQ(d.EntN, 1);
  // The dimension line lives inside the dimension and is not stored as a line as well.
  EXPECT_EQ(d.EntLineN, 0);
  ASSERT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntNo[0].yn, jkDim);
  const TJwwEntDim& dim = d.EntDim[0];
  EXPECT_EQ(dim.att.Col, 6);
  EXPECT_EQ(dim.lin.att.Col, 5);  // the colour in force when the dimension line was read
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_EQ(dim.lin.x2, 100.0);
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.x1, 40.0);
  EXPECT_EQ(dim.txt.st, u"100");
  // The text part takes the colour of its text type, here type 1, and not the 6 in force for the
  // dimension itself.
  EXPECT_EQ(dim.txt.att.Col, d.Mojisyu[1].MjsC);
  EXPECT_FALSE(in.w_DimFl());

  // Without a dimension line of its own a dimension takes the last one read, even an old one.
  Read({u"msg", u"cs 0 0 1 0 \"again"});
  EXPECT_EQ(d.EntDim[1].lin.x2, 100.0);
  // In a new store no line has been read yet, so the dimension gets a default one from x 0 to x 1
  // in colour 1.
  TJGdata fresh;
  TJGdataInspector freshIn(fresh);
  freshIn.ReadTempLine(u"msg");
  freshIn.ReadTempLine(u"cs 0 0 1 0 \"x");
  EXPECT_EQ(fresh.EntDim[0].lin.x1, 0.0);
  EXPECT_EQ(fresh.EntDim[0].lin.x2, 1.0);
  EXPECT_EQ(fresh.EntDim[0].lin.att.Col, 1);
}

TEST_F(ReadElements, OnlyACsLineCompletesADimension) {
  // The "ch" text is stored as usual and drops the pending dimension, so the "cs" line after it
  // becomes an ordinary text.
  Read({u"msg", u"ch 0 0 1 0 \"plain", u"cs 0 0 1 0 \"text", u"0 0 1 1"});
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{jkText, jkText, jkLine}));
  EXPECT_EQ(d.EntText[1].no, 2);
  // The start or end of a curve and any other element tried here drop a pending dimension in the
  // same way.
  for (std::u16string_view closer : {u"pl", u"#", u"ci 0 0 1"}) {
    TJGdata store;
    TJGdataInspector read(store);
    for (std::u16string_view line :
         {std::u16string_view(u"msg"), closer, std::u16string_view(u"cs 0 0 1 0 \"x")}) {
      read.ReadTempLine(line);
    }
    EXPECT_EQ(store.EntDimN, 0) << Narrow(closer);
    EXPECT_EQ(store.EntTextN, 1) << Narrow(closer);
  }
}

TEST_F(ReadElements, ReadingOrderFollowsTheFile) {
  Read({u"0 0 1 1", u"ci 0 0 1", u"0 0 1 1", u"pt 0 0", u"ci 0 0 1"});
  ASSERT_EQ(d.EntN, 5);
  // Each pair is a kind and the index within that kind's own array: the third element is a line
  // and the second of its kind, hence index 1.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {jkLine, 0}, {jkCirc, 0}, {jkLine, 1}, {jkPnt, 0}, {jkCirc, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d.EntNo[i].yn, expected[i].first);
    EXPECT_EQ(d.EntNo[i].no, expected[i].second);
  }
}

// Corners that coincide within 1e-12 reduce a solid; the points are the ones kept, in order.
TEST_F(ReadElements, DegenerateSolidsAreReduced) {
  struct Case {
    std::u16string_view line;
    int32_t kind;
    std::vector<double> points;
  };
  // Of two coinciding neighbours one is kept, and the remaining points move up. The rows with tiny
  // numbers fix the limit: a difference of exactly 1e-12 still coincides, 1e-11 does not, and a
  // difference in x or y alone is enough to keep both points. Numbers after the eighth are
  // ignored.
  const std::vector<Case> cases = {
      {u"sl 0 0 1 1", jkSld2, {0, 0, 1, 1}},
      {u"sl 0 0 0 0 1 1", jkSld2, {0, 0, 1, 1}},
      {u"sl 0 0 1 0 1 0", jkSld2, {0, 0, 1, 0}},
      {u"sl 0 0 1 0 0 0", jkSld3, {0, 0, 1, 0, 0, 0}},  // only neighbours are compared
      {u"sl 0 0 1 0 1 1", jkSld3, {0, 0, 1, 0, 1, 1}},
      {u"sl 0 0 0 0 0 0 5 5", jkSld2, {0, 0, 5, 5}},        // rule 1
      {u"sl 0 0 1 1 1 1 1 1", jkSld2, {0, 0, 1, 1}},        // rule 2
      {u"sl 0 0 0 0 2 2 2 2", jkSld2, {0, 0, 2, 2}},        // rule 3
      {u"sl 0 0 1 0 1 1 0 0", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 4, P4 = P1
      {u"sl 0 0 1 0 1 1 1 0", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 4, P4 = P2
      {u"sl 0 0 1 0 1 1 1 1", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 4, P4 = P3
      {u"sl 0 0 1 0 0 0 1 1", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 5, P3 = P1
      {u"sl 0 0 1 0 1 0 1 1", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 5, P3 = P2
      {u"sl 0 0 0 0 1 0 1 1", jkSld3, {0, 0, 1, 0, 1, 1}},  // rule 6
      {u"sl 0 0 1 0 1 1 0 1", jkSld4, {0, 0, 1, 0, 1, 1, 0, 1}},
      {u"sl 0 0 1 0 1 1 0 1 9 9", jkSld4, {0, 0, 1, 0, 1, 1, 0, 1}},
      {u"sl 0 0 1e-12 -1e-12 1 1", jkSld2, {0, 0, 1, 1}},
      {u"sl 0 0 1e-13 1e-13 1 1", jkSld2, {0, 0, 1, 1}},
      {u"sl 0 0 1e-11 0 1 1", jkSld3, {0, 0, 1e-11, 0, 1, 1}},
      {u"sl 0 0 0 1e-11 1 1", jkSld3, {0, 0, 0, 1e-11, 1, 1}},
  };
  for (const Case& c : cases) {
    TJGdata store;
    TJGdataInspector read(store);
    // A colour unlike the default shows that it survives whichever kind the solid is reduced to.
    read.w_SlCol() = 42;
    read.ReadTempLine(c.line);
    // The checks below index the arrays, so the row has to stop here if there is no element or one
    // of another kind.
    ASSERT_EQ(store.EntN, 1) << Narrow(c.line);
    ASSERT_EQ(store.EntNo[0].yn, c.kind) << Narrow(c.line);
    std::vector<double> points;
    int32_t colour = 0;
    // Each kind has its own array, and only the one named by the kind holds this solid.
    if (c.kind == jkSld2) {
      const auto& s = store.EntSld2[0];
      points = {s.x1, s.y1, s.x2, s.y2};
      colour = s.Color;
    } else if (c.kind == jkSld3) {
      const auto& s = store.EntSld3[0];
      points = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      colour = s.Color;
    } else {
      const auto& s = store.EntSld4[0];
      points = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      colour = s.Color;
    }
    EXPECT_EQ(points, c.points) << Narrow(c.line);
    EXPECT_EQ(colour, 42);
  }
}

TEST_F(ReadElements, ElementsEndCurvesAndPendingDimensions) {
  // Plain lines are left out because they behave differently: they continue a curve and can belong
  // to a dimension.
  for (std::u16string_view element :
       {u"ci 0 0 1", u"ci 0 0 1 0 1 1 0", u"ch 0 0 1 0 \"t", u"pt 0 0", u"pt 0 0 1 0 1",
        u"BL 0 0 b", u"sl 0 0 1 1", u"sc 0 0 1 1 0 0 360 0"}) {
    TJGdata store;
    TJGdataInspector read(store);
    read.ReadTempLine(u"pl");
    read.ReadTempLine(u"z2");
    read.ReadTempLine(u"hhp5");
    read.ReadTempLine(element);
    EXPECT_FALSE(read.w_CrvFl()) << Narrow(element);
    EXPECT_EQ(read.w_Attr(), 0);
    EXPECT_EQ(read.w_IPNo(), 0);
    // The same reader goes on, now with a dimension pending instead of a curve.
    read.ReadTempLine(u"msg");
    read.ReadTempLine(element);
    EXPECT_FALSE(read.w_DimFl()) << Narrow(element);
  }
}

TEST_F(ReadElements, ManyTokensStayWithinTheList) {
  std::u16string solid = u"sl";
  // Writes the digits 1 to 9 over and over, 1000 numbers in all. The first eight are the four
  // corners, so x2 is the third number, 3, and y4 the eighth, 8.
  for (int k = 0; k < 1000; ++k) {
    solid += u' ';
    solid += static_cast<char16_t>(u'1' + k % 9);
  }
  Read({solid});
  ASSERT_EQ(d.EntSld4N, 1);
  EXPECT_EQ(d.EntSld4[0].x2, 3.0);
  EXPECT_EQ(d.EntSld4[0].y4, 8.0);
}

TEST_F(ReadElements, ArraysGrowInChunks) {
  for (int i = 0; i < 1001; ++i)
    Read({u"0 0 1 1"});
  // EntLineN counts the lines, while the array has room for 2000 after the 1001st. Loops over
  // elements therefore have to stop at the count and not at size().
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntN, 1001);
  EXPECT_EQ(d.EntNo.size(), 2000u);
}

}  // namespace
