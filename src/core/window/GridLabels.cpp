/*
 * Builds the texts, marks and picker lines of the grid from the row's table values, the layer
 * names and the element counts. NamedGroup decides which group a layer's name comes from, NameOf
 * looks the name up, and CellText and both tooltips build on it. Mark works separately, sending
 * the row's elements to their targets and weighing the states found there. Nothing is cached:
 * every call reads the names and counts it was constructed with.
 */
#include "window/GridLabels.h"

#include <algorithm>

#include "MyFunc.h"
#include "layers/ConversionRule.h"
#include "window/WindowTexts.h"

namespace {

// NameOf returns a reference, so "no name" needs a string that outlives the call.
const std::u16string kNoName;

}  // namespace

int32_t TGridLabels::NamedGroup(int row, int32_t group) const {
  if (group >= 0 && group <= 15) return group;
  return counts_ != nullptr ? counts_->SoleGroup(row) : -1;
}

const std::u16string& TGridLabels::NameOf(int col, int row, int32_t group, int32_t value) const {
  if (counts_ == nullptr) return kNoName;
  if (col == kGroupColumn) return names_.OfGroup(value);
  if (col == kLayerColumn) return names_.OfLayer(NamedGroup(row, group), value);
  return kNoName;
}

std::u16string TGridLabels::CellText(int col, int row, int32_t group, int32_t layer) const {
  const int32_t value = col == kGroupColumn ? group : layer;
  std::u16string text = IntText(value);
  const std::u16string& name = NameOf(col, row, group, value);
  if (!name.empty()) text += u" " + name;
  return text;
}

TCellMark TGridLabels::Mark(int col, int row, int32_t group, int32_t layer) const {
  TCellMark mark;
  if (counts_ == nullptr || !counts_->States().AnyGiven()) return mark;
  if (col != kGroupColumn && col != kLayerColumn) return mark;
  const TLayerStates& states = counts_->States();
  const auto take = [&](TPlaceState state, int64_t n) {
    // A weightier state restarts the count, so the total covers that state alone. This relies on
    // the enumerators of TPlaceState being ordered by weight.
    if (state > mark.state) mark = {state, 0};
    if (state == mark.state && state != TPlaceState::Free) mark.elements += n;
  };
  for (int32_t g = 0; g < TColourCounts::kPlaceBuckets; ++g) {
    for (int32_t l = 0; l < TColourCounts::kPlaceBuckets; ++l) {
      const int64_t n = counts_->InRow(row, g, l);
      if (n == 0) continue;
      const TLayerPlace from{g, l};
      // -1 keeps that half of the place: from group 2, layer 5, the values 3 and -1 lead to group
      // 3, layer 5.
      const TLayerPlace to{group >= 0 ? group : g, layer >= 0 ? layer : l};
      // Elements that stay, or lie on a protected place themselves, are not the target's.
      if (from == to || states.At(from.LGrp, from.Lay) == TPlaceState::Protected) continue;
      // With both values set, each cell answers for its own half. With group 3 and layer -1 both
      // tests hold for the group cell and neither for the layer cell, so the group cell carries
      // both states. With group -1 and layer 5 it is the other way round.
      const bool groupCellsPart = (col == kGroupColumn) == (group >= 0);
      const bool layerCellsPart = (col == kLayerColumn) == (layer >= 0);
      TPlaceState state = TPlaceState::Free;
      if (groupCellsPart) state = std::max(state, states.OfGroup(to.LGrp));
      if (layerCellsPart) state = std::max(state, states.OfLayer(to.LGrp, to.Lay));
      take(state, n);
    }
  }
  return mark;
}

std::u16string TGridLabels::CellToolTip(int col, int row, int32_t group, int32_t layer) const {
  const int32_t value = col == kGroupColumn ? group : layer;
  std::u16string tip;
  // The name goes in only where there is one, so an unnamed, unmarked cell gives an empty tip.
  if (!NameOf(col, row, group, value).empty()) tip = CellText(col, row, group, layer);
  const TCellMark mark = Mark(col, row, group, layer);
  if (mark.state != TPlaceState::Free) {
    if (!tip.empty()) tip += u"\r\n";
    tip += window_texts::MarkReason(mark.state, mark.elements);
  }
  return tip;
}

std::u16string TGridLabels::HeaderToolTip(int col, int row, int32_t group, int32_t layer) const {
  const std::u16string_view title =
      col == kGroupColumn ? window_texts::kGroupColumnTitle : window_texts::kLayerColumnTitle;
  const int32_t value = col == kGroupColumn ? group : layer;
  if (NameOf(col, row, group, value).empty()) return std::u16string(title);
  return window_texts::NamedColumnTip(title, CellText(col, row, group, layer));
}

std::vector<TPickerRow> TGridLabels::Picker(int col, int row, int32_t group, int32_t layer) const {
  std::vector<TPickerRow> rows;
  if (col != kGroupColumn && col != kLayerColumn) return rows;
  const bool statesGiven = counts_ != nullptr && counts_->States().AnyGiven();
  const int32_t named = NamedGroup(row, group);
  for (int32_t value = 0; value < 16; ++value) {
    TPickerRow& line = rows.emplace_back();
    line.value = value;
    // Labels each line as if its value were already in the cell; for layers the name therefore
    // still depends on the row's group.
    line.label =
        col == kGroupColumn ? CellText(col, row, value, layer) : CellText(col, row, group, value);
    line.current = value == (col == kGroupColumn ? group : layer);
    line.elements = 0;
    if (counts_ == nullptr) continue;
    if (col == kGroupColumn) {
      line.elements = counts_->InGroup(value);
      if (statesGiven) line.state = window_texts::PlaceStateName(counts_->States().OfGroup(value));
    } else if (named >= 0) {
      line.elements = counts_->InPlace(named, value);
      if (statesGiven)
        line.state = window_texts::PlaceStateName(counts_->States().At(named, value));
    } else {
      line.elements = counts_->OnLayer(value);  // the row's layers lie in several groups
    }
  }
  return rows;
}
