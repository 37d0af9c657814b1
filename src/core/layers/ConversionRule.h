// Which elements take part in a conversion, and which colour row rewrites each of their attribute
// records. The conversion and the counts the window shows before OK both walk the store through
// this one rule, so that what is counted is exactly what OK will rewrite.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "jww/JwwGaibu.h"
#include "layers/LayerStates.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"

// One attribute record with the row that rewrites it; row 0 when its colour has no row, and the
// record then stays as it is.
template <typename Attr>
struct TRowedAttr {
  Attr* att;
  int row;
};

// The layer group and layer a record gets from its row: the table's value where it holds 0 to 15,
// the record's own otherwise.
struct TLayerPlace {
  int32_t LGrp;
  int32_t Lay;
  bool operator==(const TLayerPlace&) const = default;
};

inline TLayerPlace RewrittenPlace(const TJwwEntAttr& att, int row, const TLayerTable& table) {
  if (row == 0) return {att.LGrp, att.Lay};
  const int32_t group = NormalizeLayerValue(table.lgrp[row]);
  const int32_t layer = NormalizeLayerValue(table.lay[row]);
  return {group >= 0 ? group : att.LGrp, layer >= 0 ? layer : att.Lay};
}

// What becomes of an element under a table, by the host's layer states. Ordered by weight: an
// element of several records takes the weightiest of theirs.
enum class TMoveVerdict {
  Stays,                 // the table leaves it where it is
  Moves,                 // to another layer group or layer
  MovesOutOfSight,       // to a hidden group or layer: it vanishes from view
  KeptTargetProtected,   // its target is protected: it stays where it is
  KeptOnProtectedLayer,  // it lies on a protected group or layer itself: left as read
};

// Whether the element is rewritten.
inline bool IsRewritten(TMoveVerdict verdict) {
  return verdict == TMoveVerdict::Moves || verdict == TMoveVerdict::MovesOutOfSight;
}

inline TMoveVerdict JudgeMove(TLayerPlace from, TLayerPlace to, const TLayerStates& states) {
  if (from == to) return TMoveVerdict::Stays;
  if (states.At(from.LGrp, from.Lay) == TPlaceState::Protected)
    return TMoveVerdict::KeptOnProtectedLayer;
  switch (states.At(to.LGrp, to.Lay)) {
    case TPlaceState::Protected:
      return TMoveVerdict::KeptTargetProtected;
    case TPlaceState::Hidden:
      return TMoveVerdict::MovesOutOfSight;
    default:
      return TMoveVerdict::Moves;
  }
}

template <typename Attr>
TMoveVerdict JudgeMove(std::span<const TRowedAttr<Attr>> records, const TLayerTable& table,
                       const TLayerStates& states) {
  TMoveVerdict verdict = TMoveVerdict::Stays;
  for (const TRowedAttr<Attr>& record : records) {
    const TLayerPlace from{record.att->LGrp, record.att->Lay};
    verdict =
        std::max(verdict, JudgeMove(from, RewrittenPlace(*record.att, record.row, table), states));
  }
  return verdict;
}

namespace conversion_rule {

// The entries in use; a count that disagrees with its array never reaches past the array.
template <typename Vector>
auto InUse(Vector& entities, int32_t count) {
  const auto n = static_cast<std::size_t>(std::max<int32_t>(count, 0));
  return std::span(entities.data(), std::min(n, entities.size()));
}

// A text of one of the drawing's ten types shows that type's colour, not its own.
inline int32_t TextColour(const TJGdata& store, const TJwwEntText& text) {
  if (text.cn >= 1 && text.cn <= 10) return store.Mojisyu[text.cn].MjsC;
  return text.att.Col;
}

}  // namespace conversion_rule

// Calls `visit(records, kind, index)` once for every element that takes part under `switches`,
// with a std::span of TRowedAttr: one record for most kinds, three for a dimension (its own, its
// line's, its figure's); kind and index name the element in its array. `Store` is TJGdata, or
// const TJGdata to only look.
template <typename Store, typename Visit>
void ForEachElementTakingPart(Store& store, const TConversionSwitches& switches, Visit&& visit) {
  using Attr = std::conditional_t<std::is_const_v<Store>, const TJwwEntAttr, TJwwEntAttr>;
  using conversion_rule::InUse;
  using conversion_rule::TextColour;

  const auto index = [](auto& entities, auto& e) {
    return static_cast<int32_t>(&e - entities.data());
  };
  const auto byOwnColour = [&](int32_t kind, auto& entities, int32_t count) {
    for (auto& e : InUse(entities, count)) {
      const std::array<TRowedAttr<Attr>, 1> records{{{&e.att, ColourRowOfCode(e.att.Col)}}};
      visit(std::span<const TRowedAttr<Attr>>(records), kind, index(entities, e));
    }
  };
  const auto solids = [&](int32_t kind, auto& entities, int32_t count) {
    for (auto& s : InUse(entities, count)) {
      if (s.att.Col == 10 && !switches.anyColourSolids) continue;
      const std::array<TRowedAttr<Attr>, 1> records{{{&s.att, ColourRowOfCode(s.att.Col)}}};
      visit(std::span<const TRowedAttr<Attr>>(records), kind, index(entities, s));
    }
  };

  byOwnColour(jkLine, store.EntLine, store.EntLineN);
  byOwnColour(jkCirc, store.EntCirc, store.EntCircN);
  byOwnColour(jkArc, store.EntArc, store.EntArcN);

  if (switches.points) {
    byOwnColour(jkPnt, store.EntPnt, store.EntPntN);
    byOwnColour(jkMark, store.EntMark, store.EntMarkN);
  }
  if (switches.texts) {
    for (auto& text : InUse(store.EntText, store.EntTextN)) {
      const std::array<TRowedAttr<Attr>, 1> records{
          {{&text.att, ColourRowOfCode(TextColour(store, text))}}};
      visit(std::span<const TRowedAttr<Attr>>(records), jkText, index(store.EntText, text));
    }
  }
  if (switches.dimensions) {
    // The dimension follows its dimension line; its figure follows the text colour.
    for (auto& dim : InUse(store.EntDim, store.EntDimN)) {
      const int lineRow = ColourRowOfCode(dim.lin.att.Col);
      const std::array<TRowedAttr<Attr>, 3> records{
          {{&dim.att, lineRow},
           {&dim.lin.att, lineRow},
           {&dim.txt.att, ColourRowOfCode(TextColour(store, dim.txt))}}};
      visit(std::span<const TRowedAttr<Attr>>(records), jkDim, index(store.EntDim, dim));
    }
  }
  if (switches.solids) {
    solids(jkSld2, store.EntSld2, store.EntSld2N);
    solids(jkSld3, store.EntSld3, store.EntSld3N);
    solids(jkSld4, store.EntSld4, store.EntSld4N);
    solids(jkSldC, store.EntSldC, store.EntSldCN);
    solids(jkSldE, store.EntSldE, store.EntSldEN);
    solids(jkSldO, store.EntSldO, store.EntSldON);
    solids(jkSldG, store.EntSldG, store.EntSldGN);
  }
}
