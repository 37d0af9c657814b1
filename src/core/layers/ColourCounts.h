// What a table will do before OK: how many selected elements each colour row holds, and how many
// of them a table moves to another layer group or layer.
//
// The store is walked once, with the conversion's own rule (ConversionRule.h); each row keeps its
// elements by their current layer group and layer, so that the moves of any table are worked out
// from the 266 rows alone, without the store.
//
// An element counts once, in one row: a dimension, with its three attribute records, in the row
// of its dimension line (in the row of its figure when its line's colour has no row). An element
// moves when the conversion changes the layer group or the layer of any of its records, so a
// dimension whose figure follows another row may move by that row's values. Elements whose colour
// has no row count in no row and never move.
//
// Elements the write-back drops (jww::IsWrittenBack) are counted apart: they neither move nor
// stay, since after OK they are gone from the drawing.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

#include "jww/JwwGaibu.h"
#include "layers/LayerStates.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"

// Per row (index 1 to 266; entry 0 is unused) and in all. Elements the host's layer states keep
// from moving (TMoveVerdict) stay, and count in one of the kept columns too; those moved out of
// sight move.
struct TColourMoves {
  std::array<int64_t, kColourRows + 1> moved{};
  std::array<int64_t, kColourRows + 1> keptTargetProtected{};
  std::array<int64_t, kColourRows + 1> keptOnProtectedLayer{};
  std::array<int64_t, kColourRows + 1> movedOutOfSight{};
  int64_t movedTotal = 0;
  int64_t stayTotal = 0;
  int64_t keptTargetProtectedTotal = 0;
  int64_t keptOnProtectedLayerTotal = 0;
  int64_t movedOutOfSightTotal = 0;
};

class TColourCounts {
 public:
  // Counts once; the store is only read. Fast enough to run when the window shows and again when
  // a check box changes.
  TColourCounts(const TJGdata& store, const TConversionSwitches& switches);

  // Elements counted in `row` (1 to 266; 0 for any other row), those not written back left out.
  int64_t Elements(int row) const;
  int64_t Total() const { return total_; }
  // Elements that would be counted in `row` but are not written back.
  int64_t NotWrittenBack(int row) const;
  // Every element of the store that is not written back, in a row or not, taking part or not,
  // block references included: all that OK would take from the drawing.
  int64_t NotWrittenBackTotal() const { return notWrittenBackTotal_; }

  // What `table` does to the counted elements; works on the rows only.
  TColourMoves Moves(const TLayerTable& table) const;
  // The host's layer states the store's file gave.
  const TLayerStates& States() const { return states_; }

  // A current layer group or layer outside 0 to 15 sits in bucket 16, which no table value matches.
  static constexpr int kPlaceBuckets = 17;

  // Where the counted elements are now, for the names and marks of the grid. Of a row: its
  // elements on `group` and `layer` (dimensions whose records lie apart left out), and the one
  // group all of them are in, -1 when they are in several or the row has none.
  int64_t InRow(int row, int32_t group, int32_t layer) const;
  int32_t SoleGroup(int row) const;
  // Of every row: the elements in a group, on a layer of a group, on a layer of any group (a
  // dimension where its counted record is).
  int64_t InGroup(int32_t group) const;
  int64_t InPlace(int32_t group, int32_t layer) const;
  int64_t OnLayer(int32_t layer) const;

 private:
  // Elements whose records all lie in one row and on one layer group and layer: nearly all.
  struct TRowPlaces {
    int64_t total = 0;
    std::array<std::array<int64_t, kPlaceBuckets>, kPlaceBuckets> byPlace{};  // [group][layer]
    std::array<int64_t, kPlaceBuckets> byGroup{};
    std::array<int64_t, kPlaceBuckets> byLayer{};
  };

  // A dimension whose records lie in different rows or places, with how many are just like it.
  struct TRecordPlace {
    int row;
    int32_t LGrp, Lay;
    auto operator<=>(const TRecordPlace&) const = default;
  };
  struct TMixedElement {
    std::array<TRecordPlace, 3> records;
    int countedRow;
    int64_t count;
  };

  // The moves of one row when the file gave layer states: place by place.
  void MovesByState(int row, int32_t group, int32_t layer, TColourMoves& moves) const;

  TLayerStates states_;
  std::vector<TRowPlaces> rows_;  // index 1 to 266; entry 0 is unused
  std::vector<TMixedElement> mixed_;
  TRowPlaces all_;  // every row's elements by place
  std::array<int64_t, kColourRows + 1> elements_{};
  std::array<int64_t, kColourRows + 1> notWrittenBack_{};
  int64_t total_ = 0;
  int64_t notWrittenBackTotal_ = 0;
};
