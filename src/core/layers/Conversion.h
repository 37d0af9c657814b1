// The conversion run: rewrite layer group and layer of the stored elements by their colour, then
// hand everything back to the host.
#pragma once

#include <functional>
#include <string_view>

#include "jww/JwwGaibu.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"

// Elements the table would move that the conversion leaves where they are, or that vanish from
// view, by the host's layer states.
struct TConversionTally {
  int64_t keptTargetProtected = 0;   // their target group or layer is protected
  int64_t keptOnProtectedLayer = 0;  // they lie on a protected group or layer themselves
  int64_t movedOutOfSight = 0;       // moved to a hidden group or layer
  TConversionTally& operator+=(const TConversionTally& other);
};

// Rewrites LGrp and Lay of every element that takes part; block references never change. An
// element the host could not put where the table says (a protected target, or a protected layer
// of its own) keeps its layer group and layer, all its records alike.
TConversionTally ConvertLayersByColour(TJGdata& store, const TLayerTable& table,
                                       const TConversionSwitches& switches);

// Converts, appends "hd" and writes every element back (S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0))
// into the store's output buffer: everything of a run but the save. When elements are not
// written back, or kept off protected layers, the host's notice of how many (HostNoticeLines)
// follows "hd": the host shows it as it reads the file.
void WriteBackConverted(TJGdata& store, const TLayerTable& table,
                        const TConversionSwitches& switches, const TStopToken& stop);

enum class TConversionStage {
  Converting,  // before the elements are rewritten
  Saving,      // after the write-back, while the last lines are saved and the file put in place
};

enum class TConversionResult {
  Written,
  StoppedByEsc,  // the stop token (Esc, held) stopped the write-back: nothing was written
  NotWritten,    // the save failed
};

// What becomes of the elements once they are written back: the store holds none afterwards.
enum class TElementsAfterwards {
  Freed,  // on a thread of their own while the file is saved; the run waits for it at its end
  // Never freed: the program ends right after the run, and the system takes the memory back
  // with the process at once, while freeing a million records one by one takes longer than the
  // save itself (under Wine, with its heap check, a second and more).
  LeftForTheExit,
};

// The whole run as OK in the window makes it: convert, append "hd", write every
// element back (S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0)) and save to `tempFile`. The lines go to
// the file as they are written back, so the whole output is never held in memory. `stop` is
// asked as S_EntAll asks it (the window's is the Esc key). `onStage` lets the window show its
// status texts. Unless the result is Written, the file at `tempFile` is left exactly as it was. Out
// of memory is passed on (std::bad_alloc), the file again left as it was.
TConversionResult ConvertAndSave(TJGdata& store, const TLayerTable& table,
                                 const TConversionSwitches& switches, std::u16string_view tempFile,
                                 const TStopToken& stop,
                                 const std::function<void(TConversionStage)>& onStage = {},
                                 TElementsAfterwards afterwards = TElementsAfterwards::Freed);

enum class TFileConversion {
  Written,
  CannotRead,
  LineTooLong,      // the file holds a line longer than the host writes: it is no exchange file
  NoExchangeLines,  // none of its lines is one the host writes
  StoppedByEsc,
  NotWritten,  // the save failed
};

// The same run as w418-apply makes it, for a file not yet read: `in` is read, converted and saved
// to `out` in one pass, each piece of the file written back as soon as it is read, so that the
// elements of the whole file are never held; a file whose header values change after its first
// elements is run again with a scan of its header lines first. The notice that WriteBackConverted
// puts behind "hd" is put in once every element is counted, the rest of the file waiting in a
// scratch file meanwhile. A file without a single line the host writes is refused. `stop` is
// asked as S_EntAll asks it; a batch run passes one that never stops. Unless the result is
// Written, the file at `out` is left exactly as it was.
TFileConversion ConvertFileAndSave(std::u16string_view in, const TLayerTable& table,
                                   const TConversionSwitches& switches, std::u16string_view out,
                                   const TStopToken& stop,
                                   std::size_t pieceBytes = TJGdata::kPieceRead);

// ConvertAndSave with nothing to stop it, and whether it wrote the file.
bool RunConversion(TJGdata& store, const TLayerTable& table, const TConversionSwitches& switches,
                   std::u16string_view tempFile,
                   const std::function<void(TConversionStage)>& onStage = {});
