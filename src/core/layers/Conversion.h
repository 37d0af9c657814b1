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
  Saving,      // after the write-back, while the last lines are saved and the file put in place
};

enum class TConversionResult {
  Written,
  StoppedByEsc,  // the user held Esc during the write-back: nothing was written
  NotWritten,    // the save failed
};

// The whole run on a store that holds the whole file: convert, append "hd", write every
// element back (S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0)) and save to `tempFile`. The lines go to
// the file as they are written back, so the whole output is never held in memory. `onStage`
// lets the window show its status texts. Unless the result is Written, the file at `tempFile`
// is left exactly as it was. Out of memory is passed on (std::bad_alloc), the file again left as
// it was.
TConversionResult ConvertAndSave(TJGdata& store, const TLayerTable& table,
                                 const TConversionSwitches& switches, std::u16string_view tempFile,
                                 const std::function<void(TConversionStage)>& onStage = {});

enum class TFileConversion {
  Written,
  CannotRead,
  LineTooLong,      // the file holds a line longer than the host writes: it is no exchange file
  NoExchangeLines,  // none of its lines is one the host writes
  StoppedByEsc,
  NotWritten,  // the save failed
};

// What a file that holds no line the host writes (not even a header line) becomes.
enum class TFileWithoutHostLines {
  Converted,  // the window's OK: an empty selection is written back as such
  Refused,    // w418-apply: it is no exchange file
};

// The run as OK in the window and w418-apply make it, for a file not yet read: `in` is read,
// converted and saved to `out` in one pass, each piece of the file written as soon as it is read,
// so that the elements of the whole file are never held; a file whose header values change after
// its first elements is read whole first. The stages are told as ConvertAndSave tells them. Unless the result is Written, the file
// at `out` is left exactly as it was.
TFileConversion ConvertFileAndSave(std::u16string_view in, const TLayerTable& table,
                                   const TConversionSwitches& switches, std::u16string_view out,
                                   TFileWithoutHostLines withoutHostLines,
                                   const std::function<void(TConversionStage)>& onStage = {},
                                   std::size_t pieceBytes = TJGdata::kPieceRead);

// ConvertAndSave, and whether it wrote the file.
bool RunConversion(TJGdata& store, const TLayerTable& table, const TConversionSwitches& switches,
                   std::u16string_view tempFile,
                   const std::function<void(TConversionStage)>& onStage = {});
