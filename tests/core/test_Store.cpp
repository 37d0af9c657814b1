/*
 * Checks the state of a TJGdata store: the values it starts with, how its arrays grow, and what
 * initialising, releasing and stopping do to them. ExpectDefaults spells out the default state and
 * Disturb moves away from it, so a reset test calls Disturb, then the operation, then
 * ExpectDefaults. The running state, reached through TJGdataInspector, gives appended elements
 * their attributes, while the Cur values are separate fields. An appended element leaves two
 * traces: a record in the array of its kind, and its kind code and index in EntNo.
 */
#include <gtest/gtest.h>

#include "TJGdataInspector.h"
#include "jww/JwwGaibu.h"

namespace {

// Every count of the fifteen kinds with its array, in the order of the kind codes.
std::vector<std::pair<int32_t, std::size_t>> CountsAndLengths(const TJGdata& d) {
  // The pairs hold copies of the counts and lengths, so call this again after the store changes. A
  // kind left out here would also drop out of the check in ExpectDefaults.
  return {{d.EntLineN, d.EntLine.size()}, {d.EntCircN, d.EntCirc.size()},
          {d.EntArcN, d.EntArc.size()},   {d.EntTextN, d.EntText.size()},
          {d.EntPntN, d.EntPnt.size()},   {d.EntMarkN, d.EntMark.size()},
          {d.EntDimN, d.EntDim.size()},   {d.EntBlkN, d.EntBlk.size()},
          {d.EntSld2N, d.EntSld2.size()}, {d.EntSld3N, d.EntSld3.size()},
          {d.EntSld4N, d.EntSld4.size()}, {d.EntSldCN, d.EntSldC.size()},
          {d.EntSldEN, d.EntSldE.size()}, {d.EntSldON, d.EntSldO.size()},
          {d.EntSldGN, d.EntSldG.size()}};
}

// RGB is left out on purpose: DataInit keeps the colour values, so this check could not serve both
// a fresh store and a reset one if it looked at them.
void ExpectDefaults(TJGdata& d) {
  EXPECT_EQ(d.EntN, 0);
  EXPECT_TRUE(d.EntNo.empty());
  for (const auto& [count, length] : CountsAndLengths(d)) {
    EXPECT_EQ(count, 0);
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_EQ(d.t_PLineN, 0);
  EXPECT_TRUE(d.t_PLine.empty());

  EXPECT_FALSE(d.MojiCode);
  EXPECT_EQ(d.Jikukaku, 0.0);
  EXPECT_TRUE(d.ZumenFile.empty());
  for (double scale : d.LGrpScale)
    EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  // Entries 1 to 10 are the ones in use here; index 0 is not checked.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].MjsW, 3.0);
    EXPECT_EQ(d.Mojisyu[k].MjsH, 3.0);
    EXPECT_EQ(d.Mojisyu[k].MjsD, 0.0);
    EXPECT_EQ(d.Mojisyu[k].MjsC, 2);
  }
  EXPECT_FALSE(d.Zusun);
  EXPECT_EQ(d.AreaX1 + d.AreaY1 + d.AreaX2 + d.AreaY2, 0.0);

  EXPECT_EQ(d.CurLGrp, 0);
  EXPECT_EQ(d.CurLay, 0);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurLtp, 1);
  EXPECT_EQ(d.CurWid, 0);
  EXPECT_EQ(d.CurMjs, 1);
  // These differ from the Mojisyu entries above: 2.0, 2.0 and 1 here against 3.0, 3.0 and 2 there.
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.CurMjsH, 2.0);
  EXPECT_EQ(d.CurMjsD, 0.0);
  EXPECT_EQ(d.CurMjsC, 1);
  EXPECT_TRUE(d.CurFont.empty());

  // The size comes first because the loop below would pass on an empty array without checking
  // anything.
  ASSERT_EQ(d.IPoints.size(), 100u);
  for (const TJwwIndPoint& p : d.IPoints) {
    EXPECT_FALSE(p.flg);
    EXPECT_EQ(p.x + p.y, 0.0);
    EXPECT_EQ(p.sta, 0);
  }
  EXPECT_EQ(d.IPointN, 0);
  EXPECT_FALSE(d.WidF);
  // Comparing with a whole vector checks the length and every value in one step.
  EXPECT_EQ(d.LGrpStat, std::vector<int32_t>(16, 0));
  EXPECT_EQ(d.LGrpName, std::vector<std::u16string>(16));
  EXPECT_EQ(d.LayStat, std::vector<int32_t>(256, 0));
  EXPECT_EQ(d.LayName, std::vector<std::u16string>(256));
  EXPECT_EQ(d.aCol, 0);
  EXPECT_EQ(d.aSCol, 0);

  // This line runs from (0, 0) to (1, 0) with Col and Ltp at 1, so filling the record with zeros
  // is not enough to reset it.
  const TJwwEntLine& sun = d.EntSunLine;
  EXPECT_EQ(sun.att.IPNo, 0);
  EXPECT_EQ(sun.att.LGrp, 0);
  EXPECT_EQ(sun.att.Lay, 0);
  EXPECT_EQ(sun.att.Col, 1);
  EXPECT_EQ(sun.att.Ltp, 1);
  EXPECT_EQ(sun.att.Wid, 0);
  EXPECT_EQ(sun.att.Attr, 0);
  EXPECT_EQ(sun.CrvNo, 0);
  EXPECT_EQ(sun.x1, 0.0);
  EXPECT_EQ(sun.y1, 0.0);
  EXPECT_EQ(sun.x2, 1.0);
  EXPECT_EQ(sun.y2, 0.0);

  TJGdataInspector in(d);
  for (bool flag : {in.w_FlgLGrp(), in.w_FlgLay(), in.w_FlgCol(), in.w_FlgLtp(), in.w_FlgWid(),
                    in.w_FlgMjs(), in.w_FlgMbs(), in.w_FlgFont(), in.w_FlgPCol(), in.w_FlgSCol()}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(in.w_IPNo(), 0);
  EXPECT_EQ(in.w_LGrp(), 0);
  EXPECT_EQ(in.w_Lay(), 0);
  EXPECT_EQ(in.w_Col(), 1);
  EXPECT_EQ(in.w_Ltp(), 1);
  EXPECT_EQ(in.w_Wid(), 0);
  EXPECT_EQ(in.w_Mjs(), 1);
  EXPECT_EQ(in.w_MjsW(), 2.0);
  EXPECT_EQ(in.w_MjsH(), 2.0);
  EXPECT_EQ(in.w_MjsD(), 0.0);
  EXPECT_EQ(in.w_MjsC(), 1);
  EXPECT_EQ(in.w_Mbs(), 0);
  // The running font starts with a name, whereas CurFont starts empty.
  EXPECT_EQ(in.w_Font(), u"<ＭＳ ゴシック>");
  EXPECT_EQ(in.w_Font()[3], u' ');  // the blank between the two parts is half-width
  EXPECT_EQ(in.w_Attr(), 0);
  EXPECT_EQ(in.w_CrvNo(), 0);
  EXPECT_FALSE(in.w_CrvFl());
  EXPECT_FALSE(in.w_DimFl());
  EXPECT_EQ(in.w_PtCol(), 1);
  EXPECT_EQ(in.w_SlCol(), 0);
}

// Puts a value other than the default into every kind of field.
void Disturb(TJGdata& d) {
  // Where arrays are touched, the last element is often chosen (Mojisyu[10], LayName[255]), so a
  // reset that stops short of the end shows up in ExpectDefaults.
  TJGdataInspector in(d);
  in.w_FlgCol() = false;
  in.w_Col() = 7;
  in.w_Font() = u"x";
  in.w_DimFl() = true;
  d.MojiCode = true;
  d.LGrpScale[3] = 50.0;
  d.Mojisyu[10].MjsC = 9;
  d.CurCol = 5;
  d.CurFont = u"f";
  d.IPoints[5].flg = true;
  d.LayName[255] = u"name";
  d.EntSunLine.x2 = 9.0;
  d.RGB[355] = 0x123456;
  // This call changes only the reading order; the append after it fills an element array and its
  // count as well.
  d.SetEntNo(jkLine, 0);
  in.AppendEnt(jkCirc, d.EntCircN, d.EntCirc);
  d.t_MemN = 1;
  d.t_Mem.assign(1000, u"hq");
  d.aCol = 3;
}

TEST(Store, FreshStoreHasTheDefaults) {
  TJGdata d;
  ExpectDefaults(d);
  // Only a fresh store is sure to have zeros here, since a reset leaves RGB as it was.
  for (int32_t value : d.RGB)
    EXPECT_EQ(value, 0);
}

TEST(Store, DataInitRestoresTheDefaultsButKeepsTheColourValues) {
  TJGdata d;
  Disturb(d);
  d.DataInit();
  ExpectDefaults(d);
  EXPECT_EQ(d.RGB[355], 0x123456);

  // The store is filled again so that DataFree has something to release and the checks after it
  // mean something.
  Disturb(d);
  d.DataFree();  // releases; only DataInit or destruction may follow
  EXPECT_TRUE(d.EntCirc.empty());
  // After a release LayName has no entries at all, not 256 empty names, so indexing it is invalid
  // until DataInit has run.
  EXPECT_TRUE(d.LayName.empty());
  d.DataInit();
  ExpectDefaults(d);
}

TEST(Store, ReadingOrderGrowsInChunksKeepingItsEntries) {
  TJGdata d;
  // The kind codes cycle through 1 to 15: i = 0 gives 1, i = 14 gives 15 and i = 15 gives 1 again.
  for (int32_t i = 0; i < 1000; ++i)
    d.SetEntNo(i % 15 + 1, i);
  EXPECT_EQ(d.EntN, 1000);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  // The first 1000 entries fill the first chunk exactly, so this one forces the growth to 2000.
  // EntN counts the entries in use, while the array's size is the room there is.
  d.SetEntNo(jkSldG, 1000);
  EXPECT_EQ(d.EntN, 1001);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  for (int32_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(d.EntNo[i].yn, i % 15 + 1);
    ASSERT_EQ(d.EntNo[i].no, i);
  }
  EXPECT_EQ(d.EntNo[1000].yn, jkSldG);
  EXPECT_EQ(d.EntNo[1000].no, 1000);

  TJGdata small;
  small.SetEntNo(jkText, 0);
  EXPECT_EQ(small.EntNo.size(), 1000u);
}

// Appending follows the common pattern: entry in the reading order, count, chunk growth,
// running attributes, and nothing left over from a record that was there before.
TEST(Store, AppendingAnElementGrowsItsArrayAndEntersItInTheReadingOrder) {
  TJGdata d;
  TJGdataInspector in(d);
  // Each line carries its own index in x1, which later shows that growing the array kept every
  // record in place.
  for (int32_t i = 0; i < 1000; ++i)
    in.AppendEnt(jkLine, d.EntLineN, d.EntLine).x1 = i;
  EXPECT_EQ(d.EntLine.size(), 1000u);
  in.w_Col() = 6;
  in.w_IPNo() = 4;
  // Plants a stale record in the very slot the next line will take: EntLineN is still 1000, so the
  // next index is 1000. The array must still end at 2000 entries, not 2001.
  d.EntLine.resize(1001);
  d.EntLine[1000].CrvNo = 99;  // a leftover must not leak into the new record
  // The reference stays valid during the next append because that one grows a different array.
  // Another append of the same kind could move the records.
  TJwwEntText& text = in.AppendEnt(jkText, d.EntTextN, d.EntText);
  TJwwEntLine& line = in.AppendEnt(jkLine, d.EntLineN, d.EntLine);
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  // Equal addresses show that the caller gets the stored record itself, not a copy, so writing
  // through the reference changes the store.
  EXPECT_EQ(&line, &d.EntLine[1000]);
  EXPECT_EQ(line.CrvNo, 0);
  EXPECT_EQ(line.att.Col, 6);
  EXPECT_EQ(line.att.IPNo, 4);
  for (int32_t i = 0; i < 1000; ++i)
    ASSERT_EQ(d.EntLine[i].x1, i);
  EXPECT_EQ(text.att.Col, 6);
  EXPECT_EQ(d.EntTextN, 1);
  EXPECT_EQ(d.EntText.size(), 1000u);

  // 1000 lines, one text and one line make 1002. The number in an entry counts within its kind:
  // the text at position 1000 has number 0, the line at position 1001 has number 1000.
  ASSERT_EQ(d.EntN, 1002);
  EXPECT_EQ(d.EntNo[999].yn, jkLine);
  EXPECT_EQ(d.EntNo[999].no, 999);
  EXPECT_EQ(d.EntNo[1000].yn, jkText);
  EXPECT_EQ(d.EntNo[1000].no, 0);
  EXPECT_EQ(d.EntNo[1001].yn, jkLine);
  EXPECT_EQ(d.EntNo[1001].no, 1000);
}

// The three sources never share a value, so a wrong result tells where it came from: 99 means the
// field was not written, 7 means it was taken from the Cur values.
TEST(Store, SetEntAttrTakesTheRunningStateNeverTheCurrentValues) {
  TJGdata d;
  TJGdataInspector in(d);
  in.w_IPNo() = 12;
  in.w_LGrp() = 3;
  in.w_Lay() = 15;
  in.w_Col() = 105;
  in.w_Ltp() = 9;
  in.w_Wid() = 4;
  in.w_Attr() = 0x1F;
  d.CurLGrp = 7;
  d.CurLay = 7;
  d.CurCol = 7;
  d.CurLtp = 7;
  d.CurWid = 7;
  TJwwEntAttr at{99, 99, 99, 99, 99, 99, 99};
  d.SetEntAttr(at);
  EXPECT_EQ(at.IPNo, 12);
  EXPECT_EQ(at.LGrp, 3);
  EXPECT_EQ(at.Lay, 15);
  EXPECT_EQ(at.Col, 105);
  EXPECT_EQ(at.Ltp, 9);
  EXPECT_EQ(at.Wid, 4);
  EXPECT_EQ(at.Attr, 0x1F);
}

TEST(Store, CopyEntAttrCopiesAllSevenFields) {
  TJGdata d;
  TJwwEntAttr target{};
  // The seven values are all different and none is zero, so a swapped field and a skipped one,
  // which would stay 0, both fail.
  const TJwwEntAttr source{5, 1, 2, 3, 4, 6, 8};
  d.CopyEntAttr(target, source);
  EXPECT_EQ(target.IPNo, 5);
  EXPECT_EQ(target.LGrp, 1);
  EXPECT_EQ(target.Lay, 2);
  EXPECT_EQ(target.Col, 3);
  EXPECT_EQ(target.Ltp, 4);
  EXPECT_EQ(target.Wid, 6);
  EXPECT_EQ(target.Attr, 8);
}

TEST(Store, StopJwwGaibuEmptiesOnlyTheOutputBuffer) {
  TJGdata d;
  TJGdataInspector in(d);
  in.AppendEnt(jkLine, d.EntLineN, d.EntLine).x2 = 5.0;
  in.AppendEnt(jkSld4, d.EntSld4N, d.EntSld4);
  // The size and the count differ, 1000 against 3, and stopping must reset both.
  d.t_Mem.assign(1000, u"lc 1");
  d.t_MemN = 3;
  d.StopJwwGaibu();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_EQ(d.EntN, 2);
  EXPECT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntLine[0].x2, 5.0);
  EXPECT_EQ(d.EntSld4N, 1);
  EXPECT_EQ(d.EntNo[1].yn, jkSld4);
  EXPECT_EQ(d.EntNo[1].no, 0);
}

}  // namespace
