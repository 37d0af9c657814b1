#include "layers/Conversion.h"

#include "layers/ConversionRule.h"

void ConvertLayersByColour(TJGdata& store, const TLayerTable& table,
                           const TConversionSwitches& switches) {
  ForEachElementTakingPart(store, switches, [&](std::span<const TRowedAttr<TJwwEntAttr>> records) {
    for (const TRowedAttr<TJwwEntAttr>& record : records) {
      const TLayerPlace place = RewrittenPlace(*record.att, record.row, table);
      record.att->LGrp = place.LGrp;
      record.att->Lay = place.Lay;
    }
  });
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
  // The file being replaced is the host's own, still beginning with "hq": kept whole when the
  // save fails, it tells the host that nothing was done and the selection stays safe. Deleting
  // it instead would leave the host nothing to read.
  return store.WriteTempFile(tempFile);
}
