// The host's names and states in the grid (#gn), on files shaped as the host writes them: the
// number and name a cell shows, the marks of cells whose target cannot take the elements as the
// table says, the picker's lines, and a file without the list that shows bare numbers as always.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LayerStateDrawing.h"
#include "TestFiles.h"
#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "window/GridLabels.h"
#include "window/LayerNames.h"
#include "window/MainWindowBehaviour.h"
#include "window/WindowTexts.h"

void PrintTo(const TCellMark& mark, std::ostream* out) {
  *out << "{state " << static_cast<int>(mark.state) << ", " << mark.elements << " elements}";
}

namespace {

using namespace layer_state_drawing;

// The fixture's elements: row 1 on 0-0 and 2-3, row 2 on 0-0, row 3 on 0-0 and 2-3.
class GridLabels : public ::testing::Test {
 protected:
  TGridLabels Labels(TListAt at, const TStates& states = {}) {
    const auto file = folder_ / "JWC_TEMP.TXT";
    WriteBytes(file, Drawing(at, TListOf::EveryGroup, states));
    store_ = std::make_unique<TJGdata>();
    EXPECT_TRUE(store_->OpenTempFile(U16(file)));
    counts_ = std::make_unique<TColourCounts>(*store_, TConversionSwitches{});
    names_ = TLayerNames(*store_);
    return TGridLabels(names_, counts_.get());
  }

  ScratchFolder folder_{"grid-labels"};
  std::unique_ptr<TJGdata> store_;
  std::unique_ptr<TColourCounts> counts_;
  TLayerNames names_;
};

TEST_F(GridLabels, CellsNameTheTargetGroupOrTheGroupTheElementsAreIn) {
  const struct {
    int row;
    int32_t group, layer;
    std::u16string groupCell, layerCell;
  } cases[] = {
      {2, 4, 5, u"4 グループ４", u"5 壁 45"},
      {2, -1, 5, u"-1", u"5 壁 05"},  // all of row 2 is in group 0
      {1, 2, 3, u"2 グループ２", u"3 建具　A"},
      {1, -1, 3, u"-1", u"3"},  // row 1 lies in groups 0 and 2: no one layer to name
      {4, -1, 3, u"-1", u"3"},  // an empty row is in no group
      {2, 0, -1, u"0 1階 平面図", u"-1"},
  };
  for (const TListAt at : {TListAt::BeforeElements, TListAt::AfterElements}) {
    const TGridLabels labels = Labels(at);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "row " << c.row << " " << c.group << "/" << c.layer);
      EXPECT_EQ(labels.CellText(kGroupColumn, c.row, c.group, c.layer), c.groupCell);
      EXPECT_EQ(labels.CellText(kLayerColumn, c.row, c.group, c.layer), c.layerCell);
    }
  }
  const TGridLabels labels = Labels(TListAt::AfterElements);
  EXPECT_EQ(labels.CellToolTip(kLayerColumn, 1, 2, 3), u"3 建具　A");
  EXPECT_EQ(labels.CellToolTip(kLayerColumn, 1, -1, 3), u"");
  EXPECT_EQ(labels.HeaderToolTip(kGroupColumn, 2, 4, 5), u"レイヤグループ：4 グループ４");
  EXPECT_EQ(labels.HeaderToolTip(kLayerColumn, 1, -1, 3), u"レイヤ");
}

// Judged element by element: a -1 target is the element's own group or layer, so a row can be
// partly affected, and elements on a protected place themselves are not the target's.
TEST_F(GridLabels, MarksCellsWhoseTargetIsProtectedHiddenOrDisplayOnly) {
  const auto P = TPlaceState::Protected, H = TPlaceState::Hidden, D = TPlaceState::DisplayOnly,
             F = TPlaceState::Free;
  const struct {
    const char* name;
    TStates states;
    int row;
    int32_t group, layer;
    TCellMark groupMark, layerMark;
  } cases[] = {
      {"protected group blocks its layers", {{{5, 21}}, {}}, 1, 5, 6, {P, 2}, {F, 0}},
      {"protected layer", {{}, {{5 * 16 + 6, 21}}}, 1, 5, 6, {F, 0}, {P, 2}},
      {"hidden layer in the own group: part of the row", {{}, {{7, 0}}}, 3, -1, 7, {F, 0}, {H, 1}},
      {"own group hidden, -1 group: the layer cell tells",
       {{{2, 0}}, {}},
       3,
       -1,
       7,
       {F, 0},
       {H, 1}},
      {"display only", {{}, {{4 * 16 + 6, 1}}}, 2, 4, 6, {F, 0}, {D, 1}},
      {"-1 layer: the group cell takes the layer's part",
       {{}, {{4 * 16 + 0, 21}}},
       2,
       4,
       -1,
       {P, 1},
       {F, 0}},
      {"on a protected layer itself", {{{5, 21}}, {{0, 21}}}, 2, 5, 6, {F, 0}, {F, 0}},
      {"staying where it is", {{{0, 21}}, {}}, 2, 0, 0, {F, 0}, {F, 0}},
      {"the weightier wins", {{}, {{6, 0}, {2 * 16 + 6, 1}}}, 1, -1, 6, {F, 0}, {H, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TGridLabels labels = Labels(TListAt::AfterElements, c.states);
    EXPECT_EQ(labels.Mark(kGroupColumn, c.row, c.group, c.layer), c.groupMark);
    EXPECT_EQ(labels.Mark(kLayerColumn, c.row, c.group, c.layer), c.layerMark);
  }
  const TGridLabels labels = Labels(TListAt::BeforeElements, {{{5, 21}}, {}});
  EXPECT_EQ(labels.CellToolTip(kGroupColumn, 1, 5, 6),
            u"5 グループ５\r\n移動先がプロテクトされているため 2 件は移動しません");
}

TEST_F(GridLabels, PickerListsNamesStatesAndWhereTheElementsAreNow) {
  const TGridLabels labels = Labels(TListAt::AfterElements, {{{5, 21}}, {{3, 0}}});
  const std::vector<TPickerRow> groups = labels.Picker(kGroupColumn, 1, 2, -1);
  ASSERT_EQ(groups.size(), 16u);
  EXPECT_EQ(groups[0].label, u"0 1階 平面図");
  EXPECT_EQ(groups[0].elements, 3);
  EXPECT_EQ(groups[2].elements, 2);
  EXPECT_TRUE(groups[2].current);
  EXPECT_EQ(groups[5].state, u"プロテクト");
  EXPECT_EQ(groups[6].state, u"編集可");

  // Row 2 is all in group 0: its layers are listed.
  const std::vector<TPickerRow> layers = labels.Picker(kLayerColumn, 2, -1, -1);
  ASSERT_EQ(layers.size(), 16u);
  EXPECT_EQ(layers[3].label, u"3 建具　A");
  EXPECT_EQ(layers[3].state, u"非表示");
  EXPECT_EQ(layers[0].elements, 3);
  EXPECT_EQ(layers[3].elements, 0);
  EXPECT_FALSE(layers[0].current);

  // Row 1 lies in two groups: layers by number, with the elements on them in any group.
  const std::vector<TPickerRow> anyGroup = labels.Picker(kLayerColumn, 1, -1, 3);
  EXPECT_EQ(anyGroup[3].label, u"3");
  EXPECT_EQ(anyGroup[3].state, u"");
  EXPECT_EQ(anyGroup[3].elements, 2);
  EXPECT_TRUE(anyGroup[3].current);
  EXPECT_EQ(window_texts::PickerItem(u"3 A&B", u"非表示", 1234), u"3 A&&B\t非表示・1,234 件");
  EXPECT_EQ(window_texts::PickerItem(u"3", u"", 0), u"3\t0 件");
}

// An older batch file asks for no names: bare numbers, no marks, no states in the picker.
TEST_F(GridLabels, FileWithoutTheListShowsBareNumbers) {
  const TGridLabels labels = Labels(TListAt::None);
  for (const int col : {kGroupColumn, kLayerColumn}) {
    EXPECT_EQ(labels.CellText(col, 1, 5, 6), col == kGroupColumn ? u"5" : u"6");
    EXPECT_EQ(labels.Mark(col, 1, 5, 6), TCellMark{});
    EXPECT_EQ(labels.CellToolTip(col, 1, 5, 6), u"");
    const std::vector<TPickerRow> rows = labels.Picker(col, 2, -1, -1);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[7].label, u"7");
    EXPECT_EQ(rows[7].state, u"");
    EXPECT_EQ(rows[0].elements, 3);
  }
}

// The window takes its labels from the cells, which keep numbers only, and a value picked is set
// as typing sets it: one step, into the current cell's column of the selection in range mode.
class QuietView : public TFormView {
 public:
  void Changed(TFormPart) override {}
  bool Confirm(std::u16string_view) override { return false; }
  void ShowError(std::u16string_view) override {}
  void PlaceWindow(TScreenPoint) override {}
  TScreenPoint WindowPosition() const override { return {}; }
  void RequestClose() override {}
  std::optional<std::u16string> AskSaveFile(std::u16string_view) override { return {}; }
  std::optional<std::u16string> AskOpenFile() override { return {}; }
};

TEST(GridNamesInTheWindow, PickedValuesAreOneStepAndCellsKeepNumbers) {
  ScratchFolder folder("grid-names-window");
  WriteBytes(folder / "JWC_TEMP.TXT", Drawing(TListAt::AfterElements));
  QuietView view;
  TForm1 form(view, U16(folder / "w418.exe"));
  form.FormShow();
  form.WaitForReading();
  TStringGridModel& grid = form.StringGrid1;

  grid.ClickCell(kGroupColumn, 2, false);
  EXPECT_TRUE(form.PickerRows()[4].label == u"4 グループ４");
  form.PickValue(4);
  grid.ClickCell(kLayerColumn, 2, false);
  form.PickValue(5);
  EXPECT_EQ(grid.Cells(kGroupColumn, 2), u"4");
  EXPECT_EQ(form.CellShown(kGroupColumn, 2), u"4 グループ４");
  EXPECT_EQ(form.CellShown(kLayerColumn, 2), u"5 壁 45");
  EXPECT_EQ(form.HeaderToolTip(kLayerColumn), u"レイヤ：5 壁 45");
  EXPECT_EQ(form.SelectedCellsText(), u"5");
  form.Undo();
  EXPECT_EQ(grid.Cells(kLayerColumn, 2), u"-1");
  EXPECT_EQ(grid.Cells(kGroupColumn, 2), u"4");

  form.StringGrid1DblClick();  // range mode
  grid.ClickCell(kLayerColumn, 1, false);
  grid.MoveTo(kGroupColumn, 3, true);
  form.PickValue(7);
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(grid.Cells(kLayerColumn, row), u"7");
  EXPECT_EQ(grid.Cells(kGroupColumn, 1), u"-1");
  form.Undo();
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(grid.Cells(kLayerColumn, row), u"-1");
  form.Button2Click();
  form.FormClose();
}

}  // namespace
