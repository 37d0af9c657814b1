#include "layers/Conversion.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Looks the colour up in the table and takes its layer group and layer, each only where the table
// holds 0 to 15; a colour without a row leaves the element as it is.
void RewriteAttr(TJwwEntAttr& att, int32_t colour, const TLayerTable& table) {
  const int row = ColourRowOfCode(colour);
  if (row == 0) return;
  const int32_t group = NormalizeLayerValue(table.lgrp[row]);
  const int32_t layer = NormalizeLayerValue(table.lay[row]);
  if (group >= 0) att.LGrp = group;
  if (layer >= 0) att.Lay = layer;
}

// A text of one of the drawing's ten types shows that type's colour, not its own.
int32_t TextColour(const TJGdata& store, const TJwwEntText& text) {
  if (text.cn >= 1 && text.cn <= 10) return store.Mojisyu[text.cn].MjsC;
  return text.att.Col;
}

// The entries in use; a count that disagrees with its array never reaches past the array.
template <typename Entity>
auto InUse(std::vector<Entity>& entities, int32_t count) {
  const auto n = static_cast<std::size_t>(std::max<int32_t>(count, 0));
  return std::span<Entity>(entities.data(), std::min(n, entities.size()));
}

template <typename Entity>
void RewriteByOwnColour(std::vector<Entity>& entities, int32_t count, const TLayerTable& table) {
  for (Entity& e : InUse(entities, count))
    RewriteAttr(e.att, e.att.Col, table);
}

template <typename Solid>
void RewriteSolids(std::vector<Solid>& solids, int32_t count, const TLayerTable& table,
                   bool anyColour) {
  for (Solid& s : InUse(solids, count)) {
    if (s.att.Col == 10 && !anyColour) continue;
    RewriteAttr(s.att, s.att.Col, table);
  }
}

}  // namespace

void ConvertLayersByColour(TJGdata& store, const TLayerTable& table,
                           const TConversionSwitches& switches) {
  RewriteByOwnColour(store.EntLine, store.EntLineN, table);
  RewriteByOwnColour(store.EntCirc, store.EntCircN, table);
  RewriteByOwnColour(store.EntArc, store.EntArcN, table);

  if (switches.points) {
    RewriteByOwnColour(store.EntPnt, store.EntPntN, table);
    RewriteByOwnColour(store.EntMark, store.EntMarkN, table);
  }
  if (switches.texts) {
    for (TJwwEntText& text : InUse(store.EntText, store.EntTextN))
      RewriteAttr(text.att, TextColour(store, text), table);
  }
  if (switches.dimensions) {
    // The dimension follows its dimension line; its figure follows the text colour.
    for (TJwwEntDim& dim : InUse(store.EntDim, store.EntDimN)) {
      const int32_t lineColour = dim.lin.att.Col;
      RewriteAttr(dim.att, lineColour, table);
      RewriteAttr(dim.lin.att, lineColour, table);
      RewriteAttr(dim.txt.att, TextColour(store, dim.txt), table);
    }
  }
  if (switches.solids) {
    const bool anyColour = switches.anyColourSolids;
    RewriteSolids(store.EntSld2, store.EntSld2N, table, anyColour);
    RewriteSolids(store.EntSld3, store.EntSld3N, table, anyColour);
    RewriteSolids(store.EntSld4, store.EntSld4N, table, anyColour);
    RewriteSolids(store.EntSldC, store.EntSldCN, table, anyColour);
    RewriteSolids(store.EntSldE, store.EntSldEN, table, anyColour);
    RewriteSolids(store.EntSldO, store.EntSldON, table, anyColour);
    RewriteSolids(store.EntSldG, store.EntSldGN, table, anyColour);
  }
}

void WriteBackConverted(TJGdata& store, const TLayerTable& table,
                        const TConversionSwitches& switches) {
  ConvertLayersByColour(store, table, switches);
  // "hd" tells the host to erase the selection before it draws what follows.
  store.SendMem(u"hd");
  store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}

bool RunConversion(TJGdata& store, const TLayerTable& table, const TConversionSwitches& switches,
                   std::u16string_view tempFile,
                   const std::function<void(TConversionStage)>& onStage) {
  if (onStage) onStage(TConversionStage::Converting);
  WriteBackConverted(store, table, switches);
  if (onStage) onStage(TConversionStage::Saving);
  // The host's file is replaced whole or not at all: a failed save leaves the host's selection
  // in it (first line "hq", so the host reports that nothing was done), never deletes it.
  return store.WriteTempFile(tempFile);
}
