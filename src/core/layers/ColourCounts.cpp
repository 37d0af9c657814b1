/*
 * Counts the elements a conversion could touch by colour row and by current layer group and layer,
 * then answers from those counts what a layer table would do. The constructor walks the store and
 * splits the counted elements in two: those whose records share one row and place go into a 17 by
 * 17 grid per row, the others into a list of mixed elements. The sums per group and per layer are
 * built after the walk, since the queries read them directly. Moves judges grids and mixed
 * elements separately and adds both results into the same per-row columns.
 */
#include "layers/ColourCounts.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "jww/engine/ElementWriter.h"
#include "layers/ConversionRule.h"

namespace {

int PlaceBucket(int32_t value) {
  // Keeps the grid index in range for whatever the store holds: 15 stays 15, while -1 and 16 both
  // give 16.
  return (value >= 0 && value <= 15) ? value : TColourCounts::kPlaceBuckets - 1;
}

// The row an element counts in: its first record's that has one.
int CountedRow(std::span<const TRowedAttr<const TJwwEntAttr>> records) {
  // The order of the records decides: rows 0, 12, 5 count in 12. An empty span gives 0, as does
  // one without a row.
  for (const auto& record : records)
    if (record.row != 0) return record.row;
  return 0;
}

// Compares the raw values, not the buckets: groups 20 and 30 share bucket 16 but still make the
// element mixed. The span must not be empty.
bool AllInOneRowAndPlace(std::span<const TRowedAttr<const TJwwEntAttr>> records) {
  const TRowedAttr<const TJwwEntAttr>& first = records.front();
  return std::all_of(records.begin(), records.end(), [&](const auto& record) {
    return record.row == first.row && record.att->LGrp == first.att->LGrp &&
           record.att->Lay == first.att->Lay;
  });
}

// `n` elements of `row` that the conversion treats as `verdict` says.
void AddMoves(TColourMoves& moves, int row, TMoveVerdict verdict, int64_t n) {
  switch (verdict) {
    case TMoveVerdict::Stays:
      break;
    case TMoveVerdict::MovesOutOfSight:
      // An element moved out of sight is also a moved one, so the fall through adds it to both
      // columns.
      moves.movedOutOfSight[row] += n;
      [[fallthrough]];
    case TMoveVerdict::Moves:
      moves.moved[row] += n;
      break;
    case TMoveVerdict::KeptTargetProtected:
      moves.keptTargetProtected[row] += n;
      break;
    case TMoveVerdict::KeptOnProtectedLayer:
      moves.keptOnProtectedLayer[row] += n;
      break;
  }
}

}  // namespace

TColourCounts::TColourCounts(const TJGdata& store, const TConversionSwitches& switches)
    : states_(store),
      rows_(kColourRows + 1),
      notWrittenBackTotal_(jww::NotWrittenBackCount(store)) {
  ForEachElementTakingPart(
      store, switches,
      [&](std::span<const TRowedAttr<const TJwwEntAttr>> records, int32_t kind, int32_t index) {
        const int row = CountedRow(records);
        // Leaving here also guarantees at least one record for the front() calls below, as an
        // empty span has row 0.
        if (row == 0) return;
        if (!jww::IsWrittenBack(store, kind, index)) {
          ++notWrittenBack_[row];
          return;
        }
        ++elements_[row];
        ++total_;
        if (AllInOneRowAndPlace(records)) {
          const TJwwEntAttr& att = *records.front().att;
          ++rows_[row].byPlace[PlaceBucket(att.LGrp)][PlaceBucket(att.Lay)];
          return;
        }
        assert(records.size() <= 3);
        // Zeroed, so that an element with fewer than three records is padded with row 0 entries
        // and still compares equal to its like.
        TMixedElement mixed{};
        for (std::size_t i = 0; i < records.size(); ++i)
          mixed.records[i] = {records[i].row, records[i].att->LGrp, records[i].att->Lay};
        mixed.countedRow = row;
        mixed.count = 1;
        mixed_.push_back(mixed);
        const auto counted = std::find_if(records.begin(), records.end(),
                                          [&](const auto& record) { return record.row == row; });
        // A mixed element enters only the overall grid, not its row's, so Moves cannot count it
        // twice.
        ++all_.byPlace[PlaceBucket(counted->att->LGrp)][PlaceBucket(counted->att->Lay)];
      });

  for (TRowPlaces& places : rows_) {
    for (int g = 0; g < kPlaceBuckets; ++g)
      for (int l = 0; l < kPlaceBuckets; ++l) {
        const int64_t n = places.byPlace[g][l];
        places.byGroup[g] += n;
        places.byLayer[l] += n;
        places.total += n;
        all_.byPlace[g][l] += n;
      }
  }
  // Summed only now, when the overall grid holds both the mixed elements and every row's.
  for (int g = 0; g < kPlaceBuckets; ++g)
    for (int l = 0; l < kPlaceBuckets; ++l) {
      all_.byGroup[g] += all_.byPlace[g][l];
      all_.byLayer[l] += all_.byPlace[g][l];
    }

  // Alike dimensions become one entry, so that a table's moves cost what the distinct ones cost.
  std::sort(mixed_.begin(), mixed_.end(),
            [](const TMixedElement& a, const TMixedElement& b) { return a.records < b.records; });
  std::vector<TMixedElement> merged;
  for (const TMixedElement& m : mixed_) {
    // Looking at the last entry is enough because the sort put equal records side by side.
    // countedRow needs no comparison: it follows from the records' rows.
    if (!merged.empty() && merged.back().records == m.records)
      merged.back().count += m.count;
    else
      merged.push_back(m);
  }
  mixed_ = std::move(merged);
}

int64_t TColourCounts::Elements(int row) const {
  return (row >= 1 && row <= kColourRows) ? elements_[row] : 0;
}

int64_t TColourCounts::NotWrittenBack(int row) const {
  return (row >= 1 && row <= kColourRows) ? notWrittenBack_[row] : 0;
}

int64_t TColourCounts::InRow(int row, int32_t group, int32_t layer) const {
  if (row < 1 || row > kColourRows) return 0;
  return rows_[row].byPlace[PlaceBucket(group)][PlaceBucket(layer)];
}

int32_t TColourCounts::SoleGroup(int row) const {
  if (row < 1 || row > kColourRows) return -1;
  const TRowPlaces& places = rows_[row];
  // The first occupied group decides: with 4 of 10 elements in group 2 the answer is -1, with 10
  // of 10 it is 2. Elements in bucket 16 still count in the total, so they too give -1.
  for (int32_t g = 0; g < 16; ++g)
    if (places.byGroup[g] != 0) return places.byGroup[g] == places.total ? g : -1;
  return -1;
}

int64_t TColourCounts::InGroup(int32_t group) const {
  return all_.byGroup[PlaceBucket(group)];
}

int64_t TColourCounts::InPlace(int32_t group, int32_t layer) const {
  return all_.byPlace[PlaceBucket(group)][PlaceBucket(layer)];
}

int64_t TColourCounts::OnLayer(int32_t layer) const {
  return all_.byLayer[PlaceBucket(layer)];
}

// Bucket 16 stands for every value outside 0 to 15: a table value of -1 keeps it, and no state
// belongs to it.
void TColourCounts::MovesByState(int row, int32_t group, int32_t layer, TColourMoves& moves) const {
  // `row` is used unchecked; Moves passes 1 to kColourRows only.
  const TRowPlaces& places = rows_[row];
  for (int32_t g = 0; g < kPlaceBuckets; ++g) {
    if (places.byGroup[g] == 0) continue;
    for (int32_t l = 0; l < kPlaceBuckets; ++l) {
      const int64_t n = places.byPlace[g][l];
      if (n == 0) continue;
      const TLayerPlace from{g, l};
      // A negative table value keeps that half of the place: group 3 and layer -1 send {5, 7} to
      // {3, 7}.
      const TLayerPlace to{group >= 0 ? group : g, layer >= 0 ? layer : l};
      AddMoves(moves, row, JudgeMove(from, to, states_), n);
    }
  }
}

TColourMoves TColourCounts::Moves(const TLayerTable& table) const {
  TColourMoves moves;
  for (int row = 1; row <= kColourRows; ++row) {
    const TRowPlaces& places = rows_[row];
    const int32_t group = NormalizeLayerValue(table.lgrp[row]);
    const int32_t layer = NormalizeLayerValue(table.lay[row]);
    // With layer states the verdict depends on where an element comes from and goes to, so each
    // occupied place is judged; without them a subtraction does.
    if (states_.AnyGiven()) {
      MovesByState(row, group, layer, moves);
      continue;
    }
    // Those already where the row sends them stay.
    int64_t stay = places.total;
    // With 10 elements, 4 of them in group 2, a table giving group 2 and no layer moves 6. When
    // neither is given, the stay remains the total and nothing moves.
    if (group >= 0 && layer >= 0)
      stay = places.byPlace[group][layer];
    else if (group >= 0)
      stay = places.byGroup[group];
    else if (layer >= 0)
      stay = places.byLayer[layer];
    moves.moved[row] = places.total - stay;
  }

  for (const TMixedElement& m : mixed_) {
    // Rebuilds attribute records for JudgeMove from the row, group and layer kept; all other
    // fields have their defaults, so a rule that reads another one needs it stored in TRecordPlace
    // too.
    std::array<TJwwEntAttr, 3> atts{};
    std::array<TRowedAttr<const TJwwEntAttr>, 3> records{};
    for (std::size_t i = 0; i < m.records.size(); ++i) {
      atts[i].LGrp = m.records[i].LGrp;
      atts[i].Lay = m.records[i].Lay;
      records[i] = {&atts[i], m.records[i].row};
    }
    // One verdict holds for all `count` alike elements, booked in the counted row even when
    // another record's row causes the move.
    AddMoves(moves, m.countedRow,
             JudgeMove(std::span<const TRowedAttr<const TJwwEntAttr>>(records), table, states_),
             m.count);
  }

  for (int row = 1; row <= kColourRows; ++row) {
    moves.movedTotal += moves.moved[row];
    moves.keptTargetProtectedTotal += moves.keptTargetProtected[row];
    moves.keptOnProtectedLayerTotal += moves.keptOnProtectedLayer[row];
    moves.movedOutOfSightTotal += moves.movedOutOfSight[row];
  }
  // Includes the kept elements, which are in total_ but not in moved.
  moves.stayTotal = total_ - moves.movedTotal;
  return moves;
}
