// The conversion run: rewrite layer group and layer of the stored elements by their colour, then
// hand everything back to the host.
#pragma once

#include <functional>
#include <string_view>

#include "jww/JwwGaibu.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"

// Rewrites LGrp and Lay of every element that takes part; block references never change.
void ConvertLayersByColour(TJGdata& store, const TLayerTable& table,
                           const TConversionSwitches& switches);

// Converts, appends "hd" and writes every element back (S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0))
// into the store's output buffer: everything of a run but the save.
void WriteBackConverted(TJGdata& store, const TLayerTable& table,
                        const TConversionSwitches& switches);

enum class TConversionStage {
  Converting,  // before the elements are rewritten
  Saving,      // after the write-back, before the file is saved
};

// The whole run as OK does it: convert, append "hd", write every element back
// (S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0)) and save the buffer to `tempFile`. `onStage` lets
// the window show its status texts. Returns whether the file was written; when it was not, the
// file is left as it was.
bool RunConversion(TJGdata& store, const TLayerTable& table, const TConversionSwitches& switches,
                   std::u16string_view tempFile,
                   const std::function<void(TConversionStage)>& onStage = {});
