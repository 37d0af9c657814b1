// The host's names and states of layer groups and layers (#gn) in files shaped as the host writes
// them: the list is read wherever it stands and leaves every element on its layer, names never go
// back, and elements the host could not put where the table says stay where they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayerStateDrawing.h"
#include "TestFiles.h"
#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "layers/Conversion.h"

namespace {

using namespace layer_state_drawing;

const TConversionSwitches kSwitches{};

struct TListCase {
  TListAt at;
  TListOf of;
  const char* name;
};
const TListCase kLists[] = {
    {TListAt::BeforeElements, TListOf::EveryGroup, "before the elements, every group"},
    {TListAt::BeforeElements, TListOf::WriteGroupOnly, "before the elements, the write group"},
    {TListAt::AfterElements, TListOf::EveryGroup, "after the elements, every group"},
    {TListAt::AfterElements, TListOf::WriteGroupOnly, "after the elements, the write group"},
};

// Row 1 to group 5 layer 6, row 2 to group 4, row 3 to layer 7 of the element's own group.
TLayerTable Table() {
  TLayerTable table;
  table.lgrp[1] = 5;
  table.lay[1] = 6;
  table.lgrp[2] = 4;
  table.lay[3] = 7;
  return table;
}

class LayerStates : public ::testing::Test {
 protected:
  std::filesystem::path Put(const std::string& bytes, const char* name = "JWC_TEMP.TXT") {
    const auto file = folder_ / name;
    WriteBytes(file, bytes);
    return file;
  }
  std::unique_ptr<TJGdata> Read(const std::string& bytes) {
    auto store = std::make_unique<TJGdata>();
    EXPECT_TRUE(store->OpenTempFile(U16(Put(bytes, "read.TXT"))));
    return store;
  }
  // What OK in the window writes: the whole store converted and written back.
  std::string WholeStoreRun(const std::string& bytes, const TLayerTable& table) {
    const auto file = Put(bytes);
    TJGdata store;
    EXPECT_TRUE(store.OpenTempFile(U16(file)));
    store.S_Init();
    EXPECT_TRUE(RunConversion(store, table, kSwitches, U16(file)));
    return ReadBytes(file);
  }
  // What w418-apply writes: the file read and written back piece by piece.
  std::string OnePassRun(const std::string& bytes, const TLayerTable& table, std::size_t piece) {
    const auto file = Put(bytes);
    EXPECT_EQ(ConvertFileAndSave(U16(file), table, kSwitches, U16(file), TStopToken(), piece),
              TFileConversion::Written);
    return ReadBytes(file);
  }

  ScratchFolder folder_{"layer-states"};
};

TEST_F(LayerStates, TheListLeavesEveryElementOnItsLayerWhereverItStands) {
  const auto plain = Read(Drawing(TListAt::None));
  ASSERT_EQ(plain->EntLineN, 5);
  for (const TListCase& list : kLists) {
    SCOPED_TRACE(list.name);
    const auto store = Read(Drawing(list.at, list.of));
    ASSERT_EQ(store->EntLineN, plain->EntLineN);
    for (int i = 0; i < plain->EntLineN; ++i) {
      EXPECT_EQ(store->EntLine[i].att.LGrp, plain->EntLine[i].att.LGrp) << i;
      EXPECT_EQ(store->EntLine[i].att.Lay, plain->EntLine[i].att.Lay) << i;
    }
    EXPECT_EQ(store->CurLGrp, 0);
    EXPECT_EQ(store->CurLay, 0);
    EXPECT_EQ(store->LGrpName[0], u"1階 平面図");
    EXPECT_EQ(store->LayName[3], u"建具　A");
    EXPECT_EQ(store->LayName[15], u"壁 0F");
    EXPECT_EQ(store->LayStat[15], 11);
    const bool every = list.of == TListOf::EveryGroup;
    EXPECT_EQ(store->LGrpName[15], every ? u"グループ５" : u"");
    EXPECT_EQ(store->LayName[15 * 16 + 14], every ? u"壁 FE" : u"");
    EXPECT_TRUE(store->LGrpStatGiven[0]);
    EXPECT_EQ(store->LGrpStatGiven[15] != 0, every);
    EXPECT_EQ(store->LayStatGiven[15 * 16 + 15] != 0, every);
  }
  EXPECT_FALSE(plain->LGrpStatGiven[0]);  // an older batch file: no state at all
}

TEST_F(LayerStates, WithNothingProtectedTheListChangesNoByteWritten) {
  const std::string expected = WholeStoreRun(Drawing(TListAt::None), Table());
  ASSERT_NE(expected.find("lg5\r\nly6\r\n"), std::string::npos);
  for (const TListCase& list : kLists) {
    SCOPED_TRACE(list.name);
    // Hidden and display-only targets move all the same.
    TStates states;
    states.layers[5 * 16 + 6] = 0;
    states.layers[4 * 16 + 0] = 1;
    const std::string drawing = Drawing(list.at, list.of, states);
    EXPECT_EQ(WholeStoreRun(drawing, Table()), expected);
    for (std::size_t piece : {std::size_t{64}, std::size_t{4096}})
      EXPECT_EQ(OnePassRun(drawing, Table(), piece), expected) << piece;
  }
  // The names are read, and never written: written back, they would rename the host's layers.
  EXPECT_EQ(expected.find("lgn"), std::string::npos);
  EXPECT_EQ(expected.find("lyn"), std::string::npos);
}

// Elements, in file order: row 1 on 0-0, row 2 on 0-0, row 3 on 0-0, row 3 on 2-3, row 1 on 2-3;
// the table sends them to 5-6, 4-0, 0-7, 2-7 and 5-6.
TEST_F(LayerStates, ElementsStayWhereTheHostCouldNotPutThem) {
  struct TPlace {
    int32_t group, layer;
  };
  const std::vector<TPlace> moved = {{5, 6}, {4, 0}, {0, 7}, {2, 7}, {5, 6}};
  const struct {
    const char* what;
    TStates states;
    std::vector<bool> kept;
    TConversionTally tally;
  } cases[] = {
      {"target group protected: all its layers",
       {{{5, 21}}, {}},
       {true, false, false, false, true},
       {2, 0, 0}},
      {"target layer protected",
       {{}, {{5 * 16 + 6, 31}}},
       {true, false, false, false, true},
       {2, 0, 0}},
      {"the same layer of another group protected",
       {{}, {{4 * 16 + 6, 21}}},
       {false, false, false, false, false},
       {0, 0, 0}},
      {"with -1 for the group, only the elements whose own group has it protected",
       {{}, {{2 * 16 + 7, 61}}},
       {false, false, false, true, false},
       {1, 0, 0}},
      {"the elements' own group protected",
       {{{2, 71}}, {}},
       {false, false, false, true, true},
       {0, 2, 0}},
      {"a hidden target: moved, and told",
       {{}, {{0 * 16 + 7, 10}}},
       {false, false, false, false, false},
       {0, 0, 1}},
      {"a display-only target moves",
       {{}, {{4 * 16 + 0, 1}}},
       {false, false, false, false, false},
       {0, 0, 0}},
      {"state 37 is no protection of its layer's tens",
       {{}, {{5 * 16 + 6, 37}}},
       {true, false, false, false, true},
       {2, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const TListAt at : {TListAt::BeforeElements, TListAt::AfterElements}) {
      SCOPED_TRACE(at == TListAt::BeforeElements ? "list before" : "list after");
      const std::string drawing = Drawing(at, TListOf::EveryGroup, c.states);
      const auto store = Read(drawing);
      const auto original = Read(drawing);
      const TColourMoves moves = TColourCounts(*store, kSwitches).Moves(Table());
      const TConversionTally tally = ConvertLayersByColour(*store, Table(), kSwitches);
      EXPECT_EQ(tally.keptTargetProtected, c.tally.keptTargetProtected);
      EXPECT_EQ(tally.keptOnProtectedLayer, c.tally.keptOnProtectedLayer);
      EXPECT_EQ(tally.movedOutOfSight, c.tally.movedOutOfSight);
      // The counts the window and --report show before OK say the same.
      EXPECT_EQ(moves.keptTargetProtectedTotal, tally.keptTargetProtected);
      EXPECT_EQ(moves.keptOnProtectedLayerTotal, tally.keptOnProtectedLayer);
      EXPECT_EQ(moves.movedOutOfSightTotal, tally.movedOutOfSight);
      int64_t movedCount = 0;
      for (int i = 0; i < 5; ++i) {
        const TJwwEntAttr& now = store->EntLine[i].att;
        const TJwwEntAttr& was = original->EntLine[i].att;
        const TPlace expected = c.kept[i] ? TPlace{was.LGrp, was.Lay} : moved[i];
        EXPECT_EQ(now.LGrp, expected.group) << i;
        EXPECT_EQ(now.Lay, expected.layer) << i;
        if (now.LGrp != was.LGrp || now.Lay != was.Lay) ++movedCount;
      }
      EXPECT_EQ(moves.movedTotal, movedCount);

      // Both runs write the same bytes, with the host's notice behind "hd" when any stayed.
      const std::string written = WholeStoreRun(drawing, Table());
      const int64_t kept = c.tally.keptTargetProtected + c.tally.keptOnProtectedLayer;
      const std::string notice = platform::EncodeText(u"hd\r\nh#w418: プロテクトのため " +
                                                          std::u16string(1, char16_t(u'0' + kept)) +
                                                          u" 件は移動していません\r\n",
                                                      platform::TextEncoding::Ansi);
      if (kept > 0) {
        EXPECT_EQ(written.substr(0, notice.size()), notice);
      } else {
        EXPECT_EQ(written.substr(0, 4), "hd\r\n");
        EXPECT_EQ(written.find("h#"), std::string::npos);
      }
      for (std::size_t piece : {std::size_t{64}, std::size_t{4096}})
        EXPECT_EQ(OnePassRun(drawing, Table(), piece), written) << piece;
    }
  }
}

}  // namespace
