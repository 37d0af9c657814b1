#include "layers/Conversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "LayersTestSupport.h"
#include "WriterTestSupport.h"

using namespace layers_test;

namespace {

// Every element starts in layer group 9, layer 9, so that any change shows.
TJwwEntAttr Attr(int32_t col) {
  TJwwEntAttr att;
  att.LGrp = 9;
  att.Lay = 9;
  att.Col = col;
  att.Ltp = 2;
  att.Wid = 3;
  att.Attr = 5;
  att.IPNo = 4;
  return att;
}

template <typename Entity>
void Add(std::vector<Entity>& entities, int32_t& count, Entity e) {
  entities.push_back(e);
  ++count;
}

TJwwEntText Text(int32_t col, int32_t cn) {
  TJwwEntText t;
  t.att = Attr(col);
  t.cn = cn;
  return t;
}

// A table whose row r sends an element to layer group r % 16 and layer (r + 1) % 16.
TLayerTable RowTable() {
  TLayerTable table;
  for (int r = 1; r <= kColourRows; ++r) {
    table.lgrp[r] = r % 16;
    table.lay[r] = (r + 1) % 16;
  }
  return table;
}

struct Placement {
  int32_t lgrp, lay;
};
Placement RowPlacement(int row) {
  return {row % 16, (row + 1) % 16};
}
constexpr Placement kUnchanged{9, 9};

void ExpectPlaced(const TJwwEntAttr& att, Placement p, const std::string& what) {
  EXPECT_EQ(att.LGrp, p.lgrp) << what;
  EXPECT_EQ(att.Lay, p.lay) << what;
}

// Everything except LGrp and Lay stays as Attr() made it.
void ExpectOtherFieldsKept(const TJwwEntAttr& att, int32_t col) {
  const TJwwEntAttr original = Attr(col);
  EXPECT_EQ(att.Col, original.Col);
  EXPECT_EQ(att.Ltp, original.Ltp);
  EXPECT_EQ(att.Wid, original.Wid);
  EXPECT_EQ(att.Attr, original.Attr);
  EXPECT_EQ(att.IPNo, original.IPNo);
}

TConversionSwitches AllSwitches() {
  return {true, true, true, true, true};
}

}  // namespace

TEST(Conversion, LinesCirclesAndArcsAlwaysFollowTheirColourRow) {
  const struct {
    int32_t col;
    int row;  // 0: no row, the element stays
  } cases[] = {{1, 1},    {3, 3},    {8, 8},     {9, 9}, {10, 10}, {50, 50}, {100, 100},
               {101, 11}, {105, 15}, {356, 266}, {0, 0}, {-1, 0},  {357, 0}, {1000, 0}};
  const TLayerTable table = RowTable();
  for (const auto& c : cases) {
    auto store = std::make_unique<TJGdata>();
    Add(store->EntLine, store->EntLineN, TJwwEntLine{Attr(c.col)});
    Add(store->EntCirc, store->EntCircN, TJwwEntCircle{Attr(c.col)});
    Add(store->EntArc, store->EntArcN, TJwwEntArc{Attr(c.col)});
    ConvertLayersByColour(*store, table, {});  // no switch needed
    const Placement expected = c.row ? RowPlacement(c.row) : kUnchanged;
    const std::string what = "colour " + std::to_string(c.col);
    ExpectPlaced(store->EntLine[0].att, expected, what + " line");
    ExpectPlaced(store->EntCirc[0].att, expected, what + " circle");
    ExpectPlaced(store->EntArc[0].att, expected, what + " arc");
    ExpectOtherFieldsKept(store->EntLine[0].att, c.col);
  }
}

TEST(Conversion, LayerGroupAndLayerAreDecidedIndependently) {
  const struct {
    int32_t lgrp, lay;
    Placement expected;
  } cases[] = {
      {5, 2, {5, 2}},   {-1, 2, {9, 2}}, {5, -1, {5, 9}}, {-1, -1, {9, 9}},
      {0, 15, {0, 15}}, {16, 2, {9, 2}}, {5, -7, {5, 9}},  // values a table should never hold
  };
  for (const auto& c : cases) {
    TLayerTable table;
    table.lgrp[3] = c.lgrp;
    table.lay[3] = c.lay;
    auto store = std::make_unique<TJGdata>();
    Add(store->EntLine, store->EntLineN, TJwwEntLine{Attr(3)});
    ConvertLayersByColour(*store, table, {});
    ExpectPlaced(store->EntLine[0].att, c.expected,
                 "row 3 = " + std::to_string(c.lgrp) + ", " + std::to_string(c.lay));
  }
}

TEST(Conversion, PointsAndMarkedPointsOnlyWithTheirSwitch) {
  for (bool points : {false, true}) {
    auto store = std::make_unique<TJGdata>();
    Add(store->EntPnt, store->EntPntN, TJwwEntPnt{Attr(4)});
    Add(store->EntMark, store->EntMarkN, TJwwEntMark{Attr(105)});
    TConversionSwitches switches = AllSwitches();
    switches.points = points;
    ConvertLayersByColour(*store, RowTable(), switches);
    ExpectPlaced(store->EntPnt[0].att, points ? RowPlacement(4) : kUnchanged, "point");
    ExpectPlaced(store->EntMark[0].att, points ? RowPlacement(15) : kUnchanged, "marked point");
  }
}

TEST(Conversion, TextsFollowTheColourOfTheirTextType) {
  const struct {
    int32_t cn;
    int row;
  } cases[] = {{3, 5}, {1, 2}, {10, 8}, {0, 7}, {11, 7}, {-1, 7}};
  for (const auto& c : cases) {
    for (bool texts : {false, true}) {
      auto store = std::make_unique<TJGdata>();
      store->Mojisyu[1].MjsC = 2;
      store->Mojisyu[3].MjsC = 5;
      store->Mojisyu[10].MjsC = 8;
      Add(store->EntText, store->EntTextN, Text(7, c.cn));
      TConversionSwitches switches = AllSwitches();
      switches.texts = texts;
      ConvertLayersByColour(*store, RowTable(), switches);
      ExpectPlaced(store->EntText[0].att, texts ? RowPlacement(c.row) : kUnchanged,
                   "text type " + std::to_string(c.cn));
    }
  }
}

TEST(Conversion, DimensionsFollowTheirDimensionLine) {
  for (bool dimensions : {false, true}) {
    auto store = std::make_unique<TJGdata>();
    store->Mojisyu[1].MjsC = 4;
    TJwwEntDim dim;
    dim.att = Attr(6);  // its own colour plays no part
    dim.lin.att = Attr(2);
    dim.txt = Text(7, 1);
    Add(store->EntDim, store->EntDimN, dim);
    TJwwEntDim ownColourText = dim;
    ownColourText.txt.cn = 0;
    Add(store->EntDim, store->EntDimN, ownColourText);
    TConversionSwitches switches = AllSwitches();
    switches.dimensions = dimensions;
    ConvertLayersByColour(*store, RowTable(), switches);
    const auto placed = [&](int row) { return dimensions ? RowPlacement(row) : kUnchanged; };
    ExpectPlaced(store->EntDim[0].att, placed(2), "dimension");
    ExpectPlaced(store->EntDim[0].lin.att, placed(2), "dimension line");
    ExpectPlaced(store->EntDim[0].txt.att, placed(4), "dimension figure of type 1");
    ExpectPlaced(store->EntDim[1].txt.att, placed(7), "dimension figure of type 0");
    ExpectOtherFieldsKept(store->EntDim[0].att, 6);
  }
}

TEST(Conversion, SolidsOfArbitraryColourNeedBothSwitches) {
  const struct {
    bool solids, anyColour;
    bool colour4Changes, colour10Changes;
  } cases[] = {{false, false, false, false},
               {false, true, false, false},
               {true, false, true, false},
               {true, true, true, true}};
  for (const auto& c : cases) {
    auto store = std::make_unique<TJGdata>();
    for (int32_t col : {4, 10}) {
      Add(store->EntSld2, store->EntSld2N, TJwwEntSld2{Attr(col)});
      Add(store->EntSld3, store->EntSld3N, TJwwEntSld3{Attr(col)});
      Add(store->EntSld4, store->EntSld4N, TJwwEntSld4{Attr(col)});
      Add(store->EntSldC, store->EntSldCN, TJwwEntSldC{Attr(col)});
      Add(store->EntSldE, store->EntSldEN, TJwwEntSldC{Attr(col)});
      Add(store->EntSldO, store->EntSldON, TJwwEntSldD{Attr(col)});
      Add(store->EntSldG, store->EntSldGN, TJwwEntSldD{Attr(col)});
    }
    TConversionSwitches switches{true, true, true, c.solids, c.anyColour};
    ConvertLayersByColour(*store, RowTable(), switches);
    const std::vector<std::pair<const char*, const TJwwEntAttr*>> kinds[] = {
        {{"sl2", &store->EntSld2[0].att},
         {"sl3", &store->EntSld3[0].att},
         {"sl4", &store->EntSld4[0].att},
         {"sc", &store->EntSldC[0].att},
         {"se", &store->EntSldE[0].att},
         {"so", &store->EntSldO[0].att},
         {"sg", &store->EntSldG[0].att}},
        {{"sl2", &store->EntSld2[1].att},
         {"sl3", &store->EntSld3[1].att},
         {"sl4", &store->EntSld4[1].att},
         {"sc", &store->EntSldC[1].att},
         {"se", &store->EntSldE[1].att},
         {"so", &store->EntSldO[1].att},
         {"sg", &store->EntSldG[1].att}}};
    const std::string state = std::string(" solids=") + (c.solids ? "on" : "off") +
                              " any=" + (c.anyColour ? "on" : "off");
    for (const auto& [name, att] : kinds[0])
      ExpectPlaced(*att, c.colour4Changes ? RowPlacement(4) : kUnchanged,
                   std::string(name) + " colour 4" + state);
    for (const auto& [name, att] : kinds[1])
      ExpectPlaced(*att, c.colour10Changes ? RowPlacement(10) : kUnchanged,
                   std::string(name) + " colour 10" + state);
  }
}

TEST(Conversion, BlockReferencesNeverChange) {
  auto store = std::make_unique<TJGdata>();
  TJwwEntBlk block;
  block.att = Attr(3);
  Add(store->EntBlk, store->EntBlkN, block);
  ConvertLayersByColour(*store, RowTable(), AllSwitches());
  ExpectPlaced(store->EntBlk[0].att, kUnchanged, "block reference");
}

// The arrays grow in chunks: entries past the count are no elements and must stay as they are.
TEST(Conversion, OnlyEntriesInUseAreTouched) {
  auto store = std::make_unique<TJGdata>();
  store->EntLine.assign(5, TJwwEntLine{Attr(3)});
  store->EntLineN = 2;
  store->EntSld2.assign(3, TJwwEntSld2{Attr(3)});
  store->EntSld2N = 7;  // a count beyond the array must not lead past it
  ConvertLayersByColour(*store, RowTable(), AllSwitches());
  ExpectPlaced(store->EntLine[1].att, RowPlacement(3), "line in use");
  ExpectPlaced(store->EntLine[2].att, kUnchanged, "spare entry");
  ExpectPlaced(store->EntSld2[2].att, RowPlacement(3), "solid");
}

// The whole run on a small exchange file, checked by reading back what it saved.
TEST(Conversion, RunWritesHdAndTheConvertedElementsForTheHost) {
  ScratchFolder folder("conversion-run");
  const auto temp = folder / "JWC_TEMP.TXT";
  WriteBytes(temp, CrLfLines({"hq", "lg1", "ly2", "lc3", "0 0 10 0", "lc105", "ci 0 0 5", "pn4",
                              "pt 1 2", "lg7", "ly8", "lc6", "5 5 20 5"}));
  auto store = std::make_unique<TJGdata>();
  ASSERT_TRUE(store->OpenTempFile(U16(temp)));
  store->S_Init();

  TLayerTable table;
  table.lgrp[3] = 5;
  table.lay[3] = 2;
  table.lay[15] = 11;  // colour 105; the layer group stays
  table.lgrp[4] = 3;   // points stay: their switch is off
  std::vector<TConversionStage> stages;
  const bool saved = RunConversion(*store, table, {}, U16(temp), [&](TConversionStage stage) {
    stages.push_back(stage);
    if (stage == TConversionStage::Saving) {
      EXPECT_EQ(ReadBytes(temp).substr(0, 4), "hq\r\n") << "saving comes after this stage";
    }
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(stages, (std::vector<TConversionStage>{TConversionStage::Converting,
                                                   TConversionStage::Saving}));

  const std::string bytes = ReadBytes(temp);
  ASSERT_EQ(bytes.substr(0, 4), "hd\r\n");

  auto back = std::make_unique<TJGdata>();
  ASSERT_TRUE(back->OpenTempFile(U16(temp)));
  ASSERT_EQ(back->EntLineN, 2);
  ASSERT_EQ(back->EntCircN, 1);
  ASSERT_EQ(back->EntPntN, 1);
  EXPECT_EQ(back->EntLine[0].att.LGrp, 5);
  EXPECT_EQ(back->EntLine[0].att.Lay, 2);
  EXPECT_EQ(back->EntLine[0].att.Col, 3);
  EXPECT_EQ(back->EntCirc[0].att.LGrp, 1);
  EXPECT_EQ(back->EntCirc[0].att.Lay, 11);
  EXPECT_EQ(back->EntCirc[0].att.Col, 105);
  EXPECT_EQ(back->EntPnt[0].att.LGrp, 1);
  EXPECT_EQ(back->EntPnt[0].att.Lay, 2);
  EXPECT_EQ(back->EntLine[1].att.LGrp, 7);  // colour 6 has no entry in the table
  EXPECT_EQ(back->EntLine[1].att.Lay, 8);
}

#ifndef _WIN32
// A full disk must not cost the host its selection: the file stays as the host wrote it.
TEST(Conversion, FailedSaveLeavesTheHostsFileAsItWas) {
  ScratchFolder folder("conversion-full-disk");
  const auto temp = folder / "JWC_TEMP.TXT";
  const std::string hostFile = CrLfLines({"hq", "lg1", "ly2", "lc3", "0 0 10 0", "5 5 20 5"});
  WriteBytes(temp, hostFile);
  auto store = std::make_unique<TJGdata>();
  ASSERT_TRUE(store->OpenTempFile(U16(temp)));
  store->S_Init();
  bool saved = true;
  {
    TFileSizeLimit full(8);  // every write past 8 bytes fails, as on a full disk
    ASSERT_TRUE(full.ok());
    saved = RunConversion(*store, RowTable(), AllSwitches(), U16(temp));
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(temp), hostFile);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}
#endif

TEST(Conversion, EmptyStoreStillSavesHd) {
  ScratchFolder folder("conversion-empty");
  const auto temp = folder / "JWC_TEMP.TXT";
  auto store = std::make_unique<TJGdata>();
  store->S_Init();
  EXPECT_TRUE(RunConversion(*store, RowTable(), AllSwitches(), U16(temp)));
  EXPECT_EQ(ReadBytes(temp).substr(0, 4), "hd\r\n");
}

// OK and w418-apply hand the lines to the file while the write-back runs; the host must get the
// bytes the write-back gives when it is held whole and saved at the end, in every encoding, for
// a file big enough to be handed over in many pieces.
TEST(Conversion, StreamedRunWritesWhatTheWholeWriteBackSaves) {
  ScratchFolder folder("conversion-streamed");
  const struct {
    platform::TextEncoding encoding;
    TElementsAfterwards afterwards;
  } cases[] = {{platform::TextEncoding::Ansi, TElementsAfterwards::Freed},
               {platform::TextEncoding::Utf8, TElementsAfterwards::LeftForTheExit}};
  for (const auto& c : cases) {
    TGeneratorOptions options;
    options.elements = 30000;
    options.encoding = c.encoding;
    options.mix.keywordLines = 70;
    options.mix.nonAsciiBytes = 18;
    const std::string host = GenerateExchangeFile(options);
    const auto streamed = folder / "streamed.txt";
    const auto whole = folder / "whole.txt";
    WriteBytes(streamed, host);
    WriteBytes(whole, host);

    auto store = std::make_unique<TJGdata>();
    ASSERT_TRUE(store->OpenTempFile(U16(streamed)));
    store->S_Init();
    ASSERT_EQ(ConvertAndSave(*store, RowTable(), AllSwitches(), U16(streamed), TStopToken(), {},
                             c.afterwards),
              TConversionResult::Written);
    EXPECT_EQ(store->EntN, 0) << "the elements leave the store once written back";
    EXPECT_EQ(store->EntLineN, 0);
    EXPECT_TRUE(store->EntText.empty());

    auto reference = std::make_unique<TJGdata>();
    ASSERT_TRUE(reference->OpenTempFile(U16(whole)));
    reference->S_Init();
    WriteBackConverted(*reference, RowTable(), AllSwitches(), TStopToken());
    ASSERT_TRUE(reference->WriteTempFile(U16(whole)));

    const std::string bytes = ReadBytes(streamed);
    EXPECT_EQ(bytes.size(), ReadBytes(whole).size());
    EXPECT_TRUE(bytes == ReadBytes(whole));  // not printed: megabytes
  }
}

// The run as OK makes it on a store read whole: converted, "hd" in front, saved at the end.
std::string WholeStoreResult(const std::string& host, const std::filesystem::path& scratch) {
  WriteBytes(scratch, host);
  auto store = std::make_unique<TJGdata>();
  EXPECT_TRUE(store->OpenTempFile(U16(scratch)));
  store->S_Init();
  WriteBackConverted(*store, RowTable(), AllSwitches(), TStopToken());
  EXPECT_TRUE(store->WriteTempFile(U16(scratch)));
  return ReadBytes(scratch);
}

TGeneratorOptions DrawingLikeTheHosts(platform::TextEncoding encoding) {
  TGeneratorOptions options;
  options.elements = 30000;
  options.encoding = encoding;
  options.mix.keywordLines = 70;
  options.mix.nonAsciiBytes = 18;
  options.mix.unusualNumbers = 9;
  options.variedTexts = true;
  return options;
}

// w418-apply writes each piece of the host's file back as soon as it is read: the host must get
// the bytes of the run on a store read whole, in every encoding, also with pieces so small that
// elements, curves and dimensions straddle their ends.
TEST(Conversion, OnePassWritesWhatTheRunOnAWholeStoreWrites) {
  ScratchFolder folder("conversion-one-pass");
  const auto temp = folder / "JWC_TEMP.TXT";
  for (const auto encoding : {platform::TextEncoding::Ansi, platform::TextEncoding::Utf8,
                              platform::TextEncoding::Utf16LE, platform::TextEncoding::Utf16BE}) {
    const std::string host = GenerateExchangeFile(DrawingLikeTheHosts(encoding));
    const std::string expected = WholeStoreResult(host, folder / "whole.txt");
    for (const std::size_t piece : {std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE(static_cast<int>(encoding));
      SCOPED_TRACE(piece);
      WriteBytes(temp, host);
      ASSERT_EQ(
          ConvertFileAndSave(U16(temp), RowTable(), AllSwitches(), U16(temp), TStopToken(), piece),
          TFileConversion::Written);
      const std::string bytes = ReadBytes(temp);
      EXPECT_EQ(bytes.size(), expected.size());
      EXPECT_TRUE(bytes == expected);  // not printed: megabytes
    }
  }
}

// The one pass copies a line record's text into the output only when the writer would print
// exactly that text; a record the host or an editor spaced otherwise is printed again, as the
// run on a whole store prints it.
TEST(Conversion, OnePassPrintsALineRecordSpacedOtherwiseAsTheWholeStoreRunDoes) {
  ScratchFolder folder("conversion-one-pass-spacing");
  const auto temp = folder / "JWC_TEMP.TXT";
  const char* const records[] = {
      // as the writer prints it, then with tabs, two blanks, leading and trailing blanks
      "1 2 3 4",  "1\t2\t3\t4", "1 2\t3 4", "1  2 3 4",  "1 2 3  4",
      " 1 2 3 4", "\t 1 2 3 4", "1 2 3 4 ", "1 2 3 4\t", "-0.5 2.25 3 4  ",
  };
  for (const char* record : records) {
    SCOPED_TRACE(testing::PrintToString(std::string(record)));
    const std::string host =
        "hq\r\nlg1\r\nly1\r\nlc3\r\n" + std::string(record) + "\r\nlc5\r\n" + record + "\r\n";
    const std::string expected = WholeStoreResult(host, folder / "whole.txt");
    for (const std::size_t piece : {std::size_t{16}, std::size_t{4096}}) {
      WriteBytes(temp, host);
      ASSERT_EQ(
          ConvertFileAndSave(U16(temp), RowTable(), AllSwitches(), U16(temp), TStopToken(), piece),
          TFileConversion::Written);
      EXPECT_EQ(ReadBytes(temp), expected) << "pieces of " << piece;
    }
  }
}

// Header values may stand anywhere in a file: behind a lone CR in a text (which ends the text's
// line), after the elements (the host's list of layer states, which keeps elements off protected
// layers), spelled with the tokenizer's quirks, changed several times, or the first of a kind of
// current value late. The one pass finds them before it writes its first element and writes
// what the run on a store read whole writes, whatever the pieces.
TEST(Conversion, OnePassWritesWhatTheWholeStoreRunWritesWhateverStandsLate) {
  ScratchFolder folder("conversion-late-header");
  const auto temp = folder / "JWC_TEMP.TXT";
  const std::string start = "hq\r\nlg1\r\nly2\r\nlc3\r\nlw1\r\ncn2\r\n0 0 10 0\r\nch 0 0 1 0 \"A";
  const std::string then = "\r\nlc5\r\n1 1 2 2\r\nct 5 5 1 0 \"B\r\n";
  const std::string sizes = "1 2 3 4 5 6 7 8 9 1";
  TGeneratorOptions late = DrawingLikeTheHosts(platform::TextEncoding::Ansi);
  late.elements = 3000;
  late.lateHeader = true;
  TGeneratorOptions lateWide = late;
  lateWide.encoding = platform::TextEncoding::Utf16LE;
  std::string crOnly = start + "\rbz\rhcw " + sizes + then;
  std::erase(crOnly, '\n');
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"bz behind a lone CR in a text", start + "\rbz" + then},
      {"bz behind a control character and a quote", start + "\r\x01\"bz" + then},
      {"bz with a control character inside", start + "\r b\x02z" + then},
      {"hcw and hcc behind lone CRs, hcw twice",
       start + "\rhcw " + sizes + "\rhcc " + sizes + then + "hcw 3 3 3 3 3 3 3 3 3 3\r\n"},
      {"hch and hcd after the elements", start + then + "hch " + sizes + "\r\nhcd " + sizes},
      {"the first pen, text type and font after the first elements",
       "hq\r\n0 0 1 1\r\nch 0 0 1 0 \"A\rlw3\r\nlt2\r\nlc7\r\ncn0 1 2 3 4\r\ncn\"$Ｆ\r\n" +
           std::string("lc2\r\nlw5\r\ncn3\r\n1 1 2 2\r\nch 0 0 1 0 \"B\r\n")},
      {"a state list after the elements protecting a target",
       start + then + "#\r\nlg3 11\r\nly4 21\r\nlg5 21\r\nly6 11\r\n"},
      {"CR line ends alone", crOnly},
      {"the generator's late header", GenerateExchangeFile(late)},
      {"the generator's late header in UTF-16", GenerateExchangeFile(lateWide)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = WholeStoreResult(c.file, folder / "whole.txt");
    for (const std::size_t piece : {std::size_t{16}, std::size_t{64}, std::size_t{4096}}) {
      WriteBytes(temp, c.file);
      EXPECT_EQ(
          ConvertFileAndSave(U16(temp), RowTable(), AllSwitches(), U16(temp), TStopToken(), piece),
          TFileConversion::Written)
          << "pieces of " << piece;
      EXPECT_TRUE(ReadBytes(temp) == expected) << "pieces of " << piece;  // not printed: long
    }
  }
}

// Whatever keeps the one pass from its end, the target stays exactly as it was, and the run says
// why.
TEST(Conversion, OnePassLeavesTheTargetAsItWasWhenItCannotFinish) {
  ScratchFolder folder("conversion-one-pass-fails");
  const auto temp = folder / "JWC_TEMP.TXT";
  const auto out = folder / "out.txt";
  const std::string host = GenerateExchangeFile(DrawingLikeTheHosts(platform::TextEncoding::Ansi));
  const struct {
    const char* what;
    std::string file;  // empty: no file at all
    int escAtSample;   // 0: Esc is never held
    TFileConversion result;
  } cases[] = {
      {"a line longer than the host writes, pieces after the first",
       host + std::string(100000, '1') + "\r\n", 0, TFileConversion::LineTooLong},
      {"no line of the exchange file", "hq\r\nnothing\r\nof the host\r\n", 0,
       TFileConversion::NoExchangeLines},
      {"no file", "", 0, TFileConversion::CannotRead},
      {"Esc held", host, 2, TFileConversion::StoppedByEsc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(temp);
    if (!c.file.empty()) WriteBytes(temp, c.file);
    WriteBytes(out, "before");
    int samples = 0;
    const TStopToken esc([&] { return c.escAtSample > 0 && ++samples >= c.escAtSample; });
    EXPECT_EQ(ConvertFileAndSave(U16(temp), RowTable(), AllSwitches(), U16(out), esc, 64 * 1024),
              c.result);
    EXPECT_EQ(ReadBytes(out), "before");
    const std::vector<std::string> left = c.file.empty()
                                              ? std::vector<std::string>{"out.txt"}
                                              : std::vector<std::string>{"JWC_TEMP.TXT", "out.txt"};
    EXPECT_EQ(folder.Entries(), left);
  }
}

// Esc held during the write-back: the host's file stays exactly as it was and the run says that
// the user stopped it, not that the save failed.
TEST(Conversion, EscStopsTheRunAndKeepsTheHostsFile) {
  ScratchFolder folder("conversion-esc");
  const auto temp = folder / "JWC_TEMP.TXT";
  TGeneratorOptions options;
  options.elements = 30000;
  const std::string host = GenerateExchangeFile(options);
  WriteBytes(temp, host);
  for (const int pressedAtSample : {1, 2, 200}) {
    SCOPED_TRACE(pressedAtSample);
    auto store = std::make_unique<TJGdata>();
    ASSERT_TRUE(store->OpenTempFile(U16(temp)));
    store->S_Init();
    int samples = 0;
    const TStopToken esc([&] { return ++samples >= pressedAtSample; });
    EXPECT_EQ(ConvertAndSave(*store, RowTable(), AllSwitches(), U16(temp), esc),
              TConversionResult::StoppedByEsc);
    EXPECT_EQ(samples, pressedAtSample);
    EXPECT_TRUE(ReadBytes(temp) == host);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}
