#include "layers/ColourCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "TestFiles.h"
#include "UnwritableDrawing.h"
#include "jww/engine/ElementWriter.h"
#include "layers/Conversion.h"

namespace {

TJwwEntAttr Attr(int32_t col, int32_t lgrp = 0, int32_t lay = 0) {
  TJwwEntAttr att;
  att.Col = col;
  att.LGrp = lgrp;
  att.Lay = lay;
  return att;
}

template <typename Entity>
void Add(std::vector<Entity>& entities, int32_t& count, Entity e) {
  entities.push_back(e);
  ++count;
}

TJwwEntText Text(int32_t col, int32_t cn, int32_t lgrp = 0, int32_t lay = 0) {
  TJwwEntText t;
  t.att = Attr(col, lgrp, lay);
  t.cn = cn;
  return t;
}

TJwwEntDim Dim(TJwwEntAttr own, TJwwEntAttr line, TJwwEntText figure) {
  TJwwEntDim dim;
  dim.att = own;
  dim.lin.att = line;
  dim.txt = figure;
  return dim;
}

// Shapes the write-back keeps, so that every element counts as written back.
void GiveShapes(TJGdata& s) {
  for (auto& e : s.EntLine)
    e.x2 = 1;
  for (auto& e : s.EntCirc)
    e.cr = 1;
  for (auto& e : s.EntArc)
    e.cr = e.he = 1;
  for (auto& e : s.EntText)
    e.x2 = 1, e.st = u"a";
  for (auto& e : s.EntDim)
    e.lin.x2 = e.txt.x2 = 1;
  for (auto& e : s.EntSld2)
    e.x2 = 1;
  for (auto& e : s.EntSld3)
    e.x2 = e.y3 = 1;
  for (auto& e : s.EntSld4)
    e.x2 = e.x3 = e.y3 = e.y4 = 1;
  for (auto& e : s.EntSldC)
    e.cr = e.he = 1;
  for (auto& e : s.EntSldE)
    e.cr = e.he = 1;
  for (auto& e : s.EntSldO)
    e.cr = 2, e.ri = e.he = 1;
  for (auto& e : s.EntSldG)
    e.cr = 2, e.ri = e.he = 1;
}

// Every kind, switch and corner of the rule; the comment says where `HandTable` sends each
// element. Text type 2 has colour 5.
std::unique_ptr<TJGdata> HandSelection() {
  auto s = std::make_unique<TJGdata>();
  s->Mojisyu[2].MjsC = 5;
  // Always.
  Add(s->EntLine, s->EntLineN, {Attr(3)});          // row 3, moves
  Add(s->EntLine, s->EntLineN, {Attr(3, 2, 1)});    // row 3, already there
  Add(s->EntCirc, s->EntCircN, {Attr(105, 1, 1)});  // row 15, already there
  Add(s->EntArc, s->EntArcN, {Attr(0)});            // no row
  Add(s->EntArc, s->EntArcN, {Attr(357)});          // no row
  Add(s->EntLine, s->EntLineN, {Attr(4, 0, 99)});   // row 4, a layer no table gives: moves
  Add(s->EntLine, s->EntLineN, {Attr(7, 40, 0)});   // row 7 holds -1: stays
  // Points.
  Add(s->EntPnt, s->EntPntN, {Attr(4)});          // row 4, stays
  Add(s->EntMark, s->EntMarkN, {Attr(4, 0, 3)});  // row 4, moves
  // Texts.
  Add(s->EntText, s->EntTextN, Text(7, 2));  // type 2: row 5, moves
  Add(s->EntText, s->EntTextN, Text(7, 0));  // own colour: row 7, stays
  // Dimensions: one element each, counted by the line.
  Add(s->EntDim, s->EntDimN, Dim(Attr(1, 2, 5), Attr(3, 2, 5), Text(7, 2, 7, 7)));  // row 3, stays
  Add(s->EntDim, s->EntDimN, Dim(Attr(1, 2), Attr(3, 2), Text(7, 2)));  // row 3, figure moves
  Add(s->EntDim, s->EntDimN, Dim(Attr(6, 4, 4), Attr(6, 4, 4), Text(6, 0, 4, 4)));  // row 6, stays
  Add(s->EntDim, s->EntDimN, Dim(Attr(0), Attr(0), Text(7, 2)));  // line without row: row 5, moves
  // Solids.
  Add(s->EntSld2, s->EntSld2N, {Attr(4)});          // row 4, stays
  Add(s->EntSld3, s->EntSld3N, {Attr(10)});         // arbitrary colour, row 10, moves
  Add(s->EntSld4, s->EntSld4N, {Attr(10, 1, 0)});   // arbitrary colour, row 10, stays
  Add(s->EntSldC, s->EntSldCN, {Attr(101, 5, 5)});  // row 11, moves
  Add(s->EntSldE, s->EntSldEN, {Attr(2)});          // row 2, moves
  Add(s->EntSldO, s->EntSldON, {Attr(2, 3, 3)});    // row 2, stays
  Add(s->EntSldG, s->EntSldGN, {Attr(10)});         // arbitrary colour, row 10, moves
  // Never.
  TJwwEntBlk block;
  block.att = Attr(3);
  Add(s->EntBlk, s->EntBlkN, block);
  GiveShapes(*s);
  return s;
}

TLayerTable HandTable() {
  TLayerTable t;
  const struct {
    int row;
    int32_t lgrp, lay;
  } rows[] = {{2, 3, 3},   {3, 2, -1},  {4, -1, 0}, {5, 7, 7}, {6, 4, 4},
              {7, -1, -1}, {10, 1, -1}, {11, 0, 0}, {15, 1, 1}};
  for (const auto& r : rows) {
    t.lgrp[r.row] = r.lgrp;
    t.lay[r.row] = r.lay;
  }
  return t;
}

struct RowFigures {
  int64_t elements, moved;
  bool operator==(const RowFigures&) const = default;
};
using Figures = std::map<int, RowFigures>;  // by row; rows without elements left out

void AddFigures(Figures& into, const Figures& more) {
  for (const auto& [row, f] : more) {
    into[row].elements += f.elements;
    into[row].moved += f.moved;
  }
}

std::string Describe(const Figures& figures) {
  std::string text;
  for (const auto& [row, f] : figures)
    text += "row " + std::to_string(row) + ": " + std::to_string(f.elements) + " elements, " +
            std::to_string(f.moved) + " move\n";
  return text;
}

// The number of written-back elements whose layer group or layer differ between two stores; a
// dimension is one element, whatever of its records differ.
int64_t ElementsMoved(const TJGdata& before, const TJGdata& after) {
  int64_t moved = 0;
  const auto differ = [](const TJwwEntAttr& a, const TJwwEntAttr& b) {
    return a.LGrp != b.LGrp || a.Lay != b.Lay;
  };
  const auto kind = [&](int32_t code, const auto& a, const auto& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      moved +=
          jww::IsWrittenBack(before, code, static_cast<int32_t>(i)) && differ(a[i].att, b[i].att);
  };
  kind(jkLine, before.EntLine, after.EntLine);
  kind(jkCirc, before.EntCirc, after.EntCirc);
  kind(jkArc, before.EntArc, after.EntArc);
  kind(jkPnt, before.EntPnt, after.EntPnt);
  kind(jkMark, before.EntMark, after.EntMark);
  kind(jkText, before.EntText, after.EntText);
  kind(jkBlk, before.EntBlk, after.EntBlk);
  kind(jkSld2, before.EntSld2, after.EntSld2);
  kind(jkSld3, before.EntSld3, after.EntSld3);
  kind(jkSld4, before.EntSld4, after.EntSld4);
  kind(jkSldC, before.EntSldC, after.EntSldC);
  kind(jkSldE, before.EntSldE, after.EntSldE);
  kind(jkSldO, before.EntSldO, after.EntSldO);
  kind(jkSldG, before.EntSldG, after.EntSldG);
  for (std::size_t i = 0; i < before.EntDim.size(); ++i) {
    const TJwwEntDim &a = before.EntDim[i], &b = after.EntDim[i];
    moved += jww::IsWrittenBack(before, jkDim, static_cast<int32_t>(i)) &&
             (differ(a.att, b.att) || differ(a.lin.att, b.lin.att) || differ(a.txt.att, b.txt.att));
  }
  return moved;
}

// Every attribute record of the store, in one order for two stores read alike.
std::vector<TJwwEntAttr*> AllRecords(TJGdata& s) {
  std::vector<TJwwEntAttr*> records;
  const auto kind = [&](auto& entities) {
    for (auto& e : entities)
      records.push_back(&e.att);
  };
  kind(s.EntLine), kind(s.EntCirc), kind(s.EntArc), kind(s.EntPnt), kind(s.EntMark);
  kind(s.EntText), kind(s.EntSld2), kind(s.EntSld3), kind(s.EntSld4), kind(s.EntSldC);
  kind(s.EntSldE), kind(s.EntSldO), kind(s.EntSldG);
  for (auto& d : s.EntDim) {
    records.push_back(&d.att);
    records.push_back(&d.lin.att);
    records.push_back(&d.txt.att);
  }
  return records;
}

}  // namespace

// What each switch adds to the hand-made selection under HandTable, summed for all 32 settings of
// the five check boxes.
TEST(ColourCounts, HandMadeSelectionUnderEverySetOfSwitches) {
  const Figures always = {{3, {2, 1}}, {15, {1, 0}}, {4, {1, 1}}, {7, {1, 0}}};
  const Figures points = {{4, {2, 1}}};
  const Figures texts = {{5, {1, 1}}, {7, {1, 0}}};
  const Figures dimensions = {{3, {2, 1}}, {6, {1, 0}}, {5, {1, 1}}};
  const Figures solids = {{4, {1, 0}}, {11, {1, 1}}, {2, {2, 1}}};
  const Figures anyColour = {{10, {3, 2}}};  // only together with solids

  const auto store = HandSelection();
  const TLayerTable table = HandTable();
  for (int bits = 0; bits < 32; ++bits) {
    const TConversionSwitches switches{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                       (bits & 8) != 0, (bits & 16) != 0};
    Figures expected = always;
    if (switches.points) AddFigures(expected, points);
    if (switches.texts) AddFigures(expected, texts);
    if (switches.dimensions) AddFigures(expected, dimensions);
    if (switches.solids) AddFigures(expected, solids);
    if (switches.solids && switches.anyColourSolids) AddFigures(expected, anyColour);

    const TColourCounts counts(*store, switches);
    const TColourMoves moves = counts.Moves(table);
    Figures actual;
    int64_t elements = 0, moved = 0;
    for (int row = 1; row <= kColourRows; ++row) {
      if (counts.Elements(row) != 0 || moves.moved[row] != 0)
        actual[row] = {counts.Elements(row), moves.moved[row]};
    }
    for (const auto& [row, f] : expected)
      elements += f.elements, moved += f.moved;
    const std::string label = "switches " + std::to_string(bits);
    EXPECT_EQ(actual, expected) << label << "\n" << Describe(actual);
    EXPECT_EQ(counts.Total(), elements) << label;
    EXPECT_EQ(moves.movedTotal, moved) << label;
    EXPECT_EQ(moves.stayTotal, elements - moved) << label;

    // The conversion agrees element by element.
    auto converted = HandSelection();
    ConvertLayersByColour(*converted, table, switches);
    EXPECT_EQ(ElementsMoved(*store, *converted), moved) << label;
  }
}

TEST(ColourCounts, MovesFollowTheTableAlone) {
  const auto store = HandSelection();
  const TColourCounts counts(*store, {});
  // Rows 3, 4, 7 and 15 hold lines at (0,0), (2,1), (0,99), (40,0) and a circle at (1,1).
  const struct {
    const char* what;
    int row;
    int32_t lgrp, lay;
    int64_t moved;
  } cases[] = {
      {"empty table", 0, -1, -1, 0},
      {"row 3 to the first line's place", 3, 0, 0, 1},
      {"row 3 layer group 2 only", 3, 2, -1, 1},
      {"row 3 layer 1 only", 3, -1, 1, 1},
      {"row 3 elsewhere", 3, 9, 9, 2},
      {"value outside 0 to 15 is no value", 3, 16, -7, 0},
      {"row 7 layer 0 only: the group no table gives stays", 7, -1, 0, 0},
      {"row 7 layer group 0 only", 7, 0, -1, 1},
      {"row 4 layer group 0 only", 4, 0, -1, 0},
      {"row 4 layer 15", 4, -1, 15, 1},
      {"row 15 where the circle is", 15, 1, 1, 0},
      {"row with no element", 200, 3, 3, 0},
  };
  for (const auto& c : cases) {
    TLayerTable table;
    if (c.row != 0) table.lgrp[c.row] = c.lgrp, table.lay[c.row] = c.lay;
    const TColourMoves moves = counts.Moves(table);
    EXPECT_EQ(moves.movedTotal, c.moved) << c.what;
    EXPECT_EQ(moves.stayTotal, counts.Total() - c.moved) << c.what;
    if (c.row != 0) {
      EXPECT_EQ(moves.moved[c.row], c.moved) << c.what;
    }
  }
  EXPECT_EQ(counts.Elements(0), 0);
  EXPECT_EQ(counts.Elements(267), 0);
}

// The counts never read past an array whose count disagrees with it.
TEST(ColourCounts, OnlyEntriesInUseAreCounted) {
  auto store = std::make_unique<TJGdata>();
  store->EntLine.assign(5, TJwwEntLine{Attr(3)});
  store->EntLineN = 2;
  store->EntSld2.assign(3, TJwwEntSld2{Attr(3)});
  store->EntSld2N = 7;
  store->EntCirc.assign(1, TJwwEntCircle{Attr(3)});
  store->EntCircN = -4;
  GiveShapes(*store);
  const TColourCounts counts(*store, {true, true, true, true, true});
  EXPECT_EQ(counts.Elements(3), 5);
  EXPECT_EQ(counts.Total(), 5);
}

// A generated selection, its places scrambled so that dimensions spread over rows and layers and
// some values lie outside 0 to 15: the moves must be what the conversion does, element by element.
TEST(ColourCounts, GeneratedSelectionAgreesWithTheConversion) {
  ScratchFolder folder("colour-counts");
  const auto file = folder / "JWC_TEMP.TXT";
  WriteBytes(file, GenerateExchangeFile({.elements = 20000, .seed = 11}));
  const auto read = [&] {
    auto store = std::make_unique<TJGdata>();
    EXPECT_TRUE(store->OpenTempFile(U16(file)));
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> place(-1, 17);
    for (TJwwEntAttr* att : AllRecords(*store)) {
      if (random() % 4 != 0) continue;
      att->LGrp = place(random);
      att->Lay = place(random);
    }
    return store;
  };
  const auto store = read();
  ASSERT_GT(store->EntDimN, 50);
  ASSERT_GT(store->EntTextN, 50);
  ASSERT_GT(store->EntSld2N + store->EntSld3N + store->EntSld4N, 50);

  std::vector<TLayerTable> tables(4);
  std::mt19937 random(9);
  std::uniform_int_distribution<int32_t> value(-1, 15);
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (int r = 1; r <= kColourRows; ++r) {
      if (random() % (k + 1) == 0) continue;  // sparser tables leave more rows at -1
      tables[k].lgrp[r] = value(random);
      tables[k].lay[r] = value(random);
    }
  const TConversionSwitches switchSets[] = {{},
                                            {true, true, true, true, true},
                                            {false, true, true, false, false},
                                            {true, false, false, true, false}};

  for (std::size_t s = 0; s < std::size(switchSets); ++s) {
    const TColourCounts counts(*store, switchSets[s]);
    for (std::size_t k = 0; k < tables.size(); ++k) {
      const std::string label = "switches " + std::to_string(s) + ", table " + std::to_string(k);
      auto converted = read();
      ConvertLayersByColour(*converted, tables[k], switchSets[s]);
      const TColourMoves moves = counts.Moves(tables[k]);
      EXPECT_EQ(moves.movedTotal, ElementsMoved(*store, *converted)) << label;
      EXPECT_EQ(moves.movedTotal + moves.stayTotal, counts.Total()) << label;
    }

    // Every element that takes part moves when all start where no table sends them and every
    // row sends them to 0, 0.
    auto nowhere = read();
    for (TJwwEntAttr* att : AllRecords(*nowhere))
      att->LGrp = att->Lay = 99;
    auto converted = read();
    for (TJwwEntAttr* att : AllRecords(*converted))
      att->LGrp = att->Lay = 99;
    TLayerTable everywhere;
    everywhere.lgrp.fill(0);
    everywhere.lay.fill(0);
    ConvertLayersByColour(*converted, everywhere, switchSets[s]);
    EXPECT_EQ(counts.Total(), ElementsMoved(*nowhere, *converted)) << "switches " << s;
  }
}

// Elements the write-back drops neither move nor stay: they are counted apart, in their row, and
// the total holds every one of the store, block references and elements in no row included.
TEST(ColourCounts, ElementsNotWrittenBackAreCountedApart) {
  ScratchFolder folder("colour-counts-unwritable");
  const auto file = folder / "JWC_TEMP.TXT";
  WriteBytes(file, std::string(kUnwritableDrawing));
  auto store = std::make_unique<TJGdata>();
  ASSERT_TRUE(store->OpenTempFile(U16(file)));
  TLayerTable table;
  table.lgrp[3] = table.lay[3] = 5;  // everything of row 3 moves
  const struct {
    const char* what;
    TConversionSwitches switches;
    int64_t written3, notWritten3;
  } cases[] = {
      {"all take part", {true, true, true, true, true}, 4, 6},
      {"lines and circles only", {false, false, false, false, false}, 2, 1},
      {"texts", {false, true, false, false, false}, 3, 3},
      {"dimensions and solids", {false, false, true, true, false}, 3, 4},
  };
  for (const auto& c : cases) {
    const TColourCounts counts(*store, c.switches);
    const TColourMoves moves = counts.Moves(table);
    EXPECT_EQ(counts.Elements(3), c.written3) << c.what;
    EXPECT_EQ(counts.NotWrittenBack(3), c.notWritten3) << c.what;
    EXPECT_EQ(moves.moved[3], c.written3) << c.what;
    EXPECT_EQ(counts.Elements(4), 1) << c.what;
    EXPECT_EQ(counts.NotWrittenBack(4), 0) << c.what;
    EXPECT_EQ(counts.Total(), c.written3 + 1) << c.what;
    EXPECT_EQ(moves.stayTotal, 1) << c.what;
    EXPECT_EQ(counts.NotWrittenBackTotal(), 7) << c.what;
    EXPECT_EQ(counts.NotWrittenBack(0), 0) << c.what;
    EXPECT_EQ(counts.NotWrittenBack(267), 0) << c.what;
  }
}
