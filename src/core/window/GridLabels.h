// What the layer grid tells beside the bare numbers when the host's file names and states its
// layer groups and layers (#gn): a value cell's number with its name, the marks of cells whose
// target cannot take the elements as the table says, the tooltips that say why, and the picker's
// list of the 16 groups or layers. The cells themselves keep numbers only: the editor, copy,
// paste and export never see a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layers/ColourCounts.h"
#include "layers/LayerStates.h"
#include "window/LayerNames.h"

// The grid's value columns.
inline constexpr int kGroupColumn = 1;
inline constexpr int kLayerColumn = 2;

// A value cell's mark: the weightiest state of the targets it sends the row's moving elements to,
// and how many of them go to a target of that state. Free: no mark.
struct TCellMark {
  TPlaceState state = TPlaceState::Free;
  int64_t elements = 0;
  bool operator==(const TCellMark&) const = default;
};

// One line of the picker: a value with its name, its state ("" when the file gave none) and how
// many of the selection's elements are there now.
struct TPickerRow {
  int32_t value;
  std::u16string label;
  std::u16string state;
  int64_t elements;
  bool current;  // the cell's value
};

// One colour row's values as the grid shows them: `group` and `layer` are the table's values,
// 0 to 15 or -1.
class TGridLabels {
 public:
  // Without counts (the file not read yet) nothing is named or marked.
  TGridLabels(const TLayerNames& names, const TColourCounts* counts)
      : names_(names), counts_(counts) {}

  // The group the layer column names its layer in: the row's target group, or, where that is -1,
  // the group all the row's elements are in now; -1 when there is none.
  int32_t NamedGroup(int row, int32_t group) const;
  // The cell's number, and its name where the file names it: "3 壁".
  std::u16string CellText(int col, int row, int32_t group, int32_t layer) const;
  // Judged element by element as the conversion judges them. A target's group state marks the
  // group cell and its layer's own state the layer cell; where a cell is -1 ("leave as is") the
  // other cell takes its part.
  TCellMark Mark(int col, int row, int32_t group, int32_t layer) const;
  // The full name and, for a marked cell, why; "" when there is nothing to say.
  std::u16string CellToolTip(int col, int row, int32_t group, int32_t layer) const;
  // A column's title, with the full name of the row's value in that column.
  std::u16string HeaderToolTip(int col, int row, int32_t group, int32_t layer) const;
  // The 16 groups (group column) or the 16 layers of NamedGroup (layer column).
  std::vector<TPickerRow> Picker(int col, int row, int32_t group, int32_t layer) const;

 private:
  const std::u16string& NameOf(int col, int row, int32_t group, int32_t value) const;

  const TLayerNames& names_;
  const TColourCounts* counts_;
};
