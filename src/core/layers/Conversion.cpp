#include "layers/Conversion.h"

#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "MyFunc.h"
#include "jww/engine/ElementWriter.h"
#include "layers/ConversionRule.h"
#include "layers/ConversionWarnings.h"
#include "platform/Memory.h"

namespace {

// The element arrays of `store`, moved into a store of their own; `store` holds none afterwards.
std::unique_ptr<TJGdata> TakeElements(TJGdata& store) {
  auto taken = std::make_unique<TJGdata>();
  TJGdata::ForEachEntArray([&](auto array, auto count) {
    (store.*array).swap((*taken).*array);
    store.*count = 0;
  });
  return taken;
}

// Elements left for the program's end: still reachable, so that no leak checker takes them for
// lost, and never destroyed.
void LeaveForTheExit(std::unique_ptr<TJGdata> elements) {
  static auto* const left = new std::vector<std::unique_ptr<TJGdata>>;
  left->push_back(std::move(elements));
}

// Once everything is written back, the elements are no longer needed. Freeing a million records
// and their texts takes a while, so it runs on a thread of its own while the last lines are
// saved and the file is synced and put in place; the thread is joined when this object goes.
class TElementsRelease {
 public:
  explicit TElementsRelease(TJGdata& store) {
    auto released = TakeElements(store);
    try {
      thread_ = std::jthread([released = std::move(released)]() mutable {
        released.reset();
        // Also here, not at the next large free on another thread, the many small blocks of
        // the texts just freed are sorted out.
        platform::TidyFreedMemory();
      });
    } catch (const std::system_error&) {
      // No thread: the elements are freed here and now.
    }
  }

 private:
  std::jthread thread_;
};

// "hd" tells the host to erase the selection before it draws what follows.
constexpr std::u16string_view kEraseSelection = u"hd";

}  // namespace

TConversionTally& TConversionTally::operator+=(const TConversionTally& other) {
  keptTargetProtected += other.keptTargetProtected;
  keptOnProtectedLayer += other.keptOnProtectedLayer;
  movedOutOfSight += other.movedOutOfSight;
  return *this;
}

TConversionTally ConvertLayersByColour(TJGdata& store, const TLayerTable& table,
                                       const TConversionSwitches& switches) {
  const TLayerStates states(store);
  TConversionTally tally;
  ForEachElementTakingPart(
      store, switches, [&](std::span<const TRowedAttr<TJwwEntAttr>> records, int32_t, int32_t) {
        const TMoveVerdict verdict = JudgeMove(records, table, states);
        if (verdict == TMoveVerdict::KeptTargetProtected) ++tally.keptTargetProtected;
        if (verdict == TMoveVerdict::KeptOnProtectedLayer) ++tally.keptOnProtectedLayer;
        if (verdict == TMoveVerdict::MovesOutOfSight) ++tally.movedOutOfSight;
        if (!IsRewritten(verdict)) return;
        for (const TRowedAttr<TJwwEntAttr>& record : records) {
          const TLayerPlace place = RewrittenPlace(*record.att, record.row, table);
          record.att->LGrp = place.LGrp;
          record.att->Lay = place.Lay;
        }
      });
  return tally;
}

void WriteBackConverted(TJGdata& store, const TLayerTable& table,
                        const TConversionSwitches& switches, const TStopToken& stop) {
  const TConversionTally tally = ConvertLayersByColour(store, table, switches);
  store.SendMem(kEraseSelection);
  for (const std::u16string& line :
       HostNoticeLines(ConversionWarnings(jww::NotWrittenBackCount(store),
                                          tally.keptTargetProtected + tally.keptOnProtectedLayer)))
    store.SendMem(line);
  store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, stop);
}

TConversionResult ConvertAndSave(TJGdata& store, const TLayerTable& table,
                                 const TConversionSwitches& switches, std::u16string_view tempFile,
                                 const TStopToken& stop,
                                 const std::function<void(TConversionStage)>& onStage,
                                 TElementsAfterwards afterwards) {
  if (onStage) onStage(TConversionStage::Converting);
  // The file being replaced is usually the host's own, still beginning with "hq": kept whole
  // when the save fails or Esc stops it, it tells the host that nothing was done and the
  // selection stays safe. Deleting it instead would leave the host nothing to read.
  std::optional<TElementsRelease> release;
  const bool written = store.WriteTempFileStreamed(tempFile, [&] {
    WriteBackConverted(store, table, switches, stop);
    if (afterwards == TElementsAfterwards::LeftForTheExit) {
      LeaveForTheExit(TakeElements(store));
    } else {
      release.emplace(store);
    }
    if (onStage) onStage(TConversionStage::Saving);
  });
  if (written) return TConversionResult::Written;
  return stop.Stopped() ? TConversionResult::StoppedByEsc : TConversionResult::NotWritten;
}

TFileConversion ConvertFileAndSave(std::u16string_view in, const TLayerTable& table,
                                   const TConversionSwitches& switches, std::u16string_view out,
                                   const TStopToken& stop, std::size_t pieceBytes) {
  auto store = std::make_unique<TJGdata>();
  const auto unread = [&] {
    return store->LineTooLong ? TFileConversion::LineTooLong : TFileConversion::CannotRead;
  };
  const std::u16string lead[] = {std::u16string(kEraseSelection)};
  // Nearly every file gives its header values before its elements; one that changes one later is
  // run again with a scan of its header lines first, which costs a read of the file.
  TJGdata::THeaderFrom headerFrom = TJGdata::THeaderFrom::FirstPiece;
  for (;;) {
    int64_t notWrittenBack = 0;
    TConversionTally tally;
    // The host's notice of the elements it will lose stands right behind "hd", before any
    // element, but they are only counted as the pieces go by: the notice is put in once the
    // whole file is written back.
    const auto notices = [&] {
      return HostNoticeLines(ConversionWarnings(
          notWrittenBack, tally.keptTargetProtected + tally.keptOnProtectedLayer));
    };
    const TJGdata::TOnePass pass = store->ReadAndWriteBack(
        in, out, lead,
        [&](TJGdata& piece) {
          notWrittenBack += jww::NotWrittenBackCount(piece);
          tally += ConvertLayersByColour(piece, table, switches);
        },
        [&] { return store->KnownLineN > 0; }, {-1, -1, -1, -1, -1, -1, -1, 0}, stop, pieceBytes,
        headerFrom, notices);
    switch (pass) {
      case TJGdata::TOnePass::Written:
        return TFileConversion::Written;
      case TJGdata::TOnePass::ReadFailed:
        return unread();
      case TJGdata::TOnePass::NotWritten:
        if (store->KnownLineN == 0) return TFileConversion::NoExchangeLines;
        if (stop.Stopped()) return TFileConversion::StoppedByEsc;
        return TFileConversion::NotWritten;
      case TJGdata::TOnePass::ChangedLate:
        headerFrom = TJGdata::THeaderFrom::Scan;
        store = std::make_unique<TJGdata>();
        continue;
    }
  }
}

bool RunConversion(TJGdata& store, const TLayerTable& table, const TConversionSwitches& switches,
                   std::u16string_view tempFile,
                   const std::function<void(TConversionStage)>& onStage) {
  return ConvertAndSave(store, table, switches, tempFile, TStopToken(), onStage) ==
         TConversionResult::Written;
}
