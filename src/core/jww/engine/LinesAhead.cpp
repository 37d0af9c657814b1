// Writing the whole store back with its element lines formatted on a second thread while the
// writing thread writes. Formatting numbers is most of the work of writing back, and an
// element's lines depend on nothing written before them; the attribute lines, which do, stay on
// the writing thread. The helper formats chunks of entries into slots of its own (lines, not a
// whole store), the writing thread copies their lines, formats in place the chunks the helper
// has not begun and hands the lines on to the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ChunkHelper.h"
#include "jww/engine/ElementWriter.h"
#include "jww/engine/StoreEngine.h"

namespace {

// The stop token is asked before every hundredth element.
constexpr int32_t kStopInterval = 100;
// A drained buffer goes to the file after this many entries: some 200 KB of lines.
constexpr int32_t kDrainInterval = 4096;

}  // namespace

class TJGdata::TEngine::TLinesAhead {
 public:
  // `chunk` entries a chunk; 0 formats everything in place.
  TLinesAhead(const TEngine& engine, int32_t entries, int32_t chunk)
      : chunk_(chunk),
        helper_(chunk > 0 ? (entries + chunk - 1) / chunk : 0,
                [&engine, entries, chunk](int32_t c, TSlot& slot) {
                  slot.count = 0;
                  slot.lines.clear();
                  slot.ends.clear();
                  jww::TElementWriter writer(slot.count, slot.lines, slot.realTexts);
                  const int64_t end = std::min<int64_t>(entries, int64_t{c + 1} * chunk);
                  for (int64_t p = int64_t{c} * chunk; p < end; ++p) {
                    const TJwwEntNo& e = engine.store_.EntNo[static_cast<std::size_t>(p)];
                    engine.WriteElement(writer, e.yn, e.no);
                    slot.ends.push_back(static_cast<uint32_t>(slot.count));
                  }
                }) {}

  // Called before every entry is written: whether its lines were formatted ahead.
  bool At(int32_t position) {
    position_ = position;
    if (chunk_ <= 0) return false;
    if (position % chunk_ == 0) slot_ = helper_.Take(position / chunk_);
    return slot_ != nullptr;
  }

  // Sends the lines of the entry at the current position into the store's buffer.
  void SendTo(TJGdata& store) const {
    const std::size_t entry = static_cast<std::size_t>(position_ % chunk_);
    const std::size_t begin = entry == 0 ? 0 : slot_->ends[entry - 1];
    for (std::size_t k = begin; k < slot_->ends[entry]; ++k)
      store.t_Mem.store(jww::NextLineSlot(store.t_MemN, store.t_Mem), slot_->lines, k);
  }

 private:
  struct TSlot {
    int32_t count = 0;  // lines in use
    TMemLines lines;
    TRealTextCache realTexts;
    std::vector<uint32_t> ends;  // per entry: the line count after it
  };

  const int32_t chunk_;
  TChunkHelper<TSlot> helper_;
  const TSlot* slot_ = nullptr;
  int32_t position_ = 0;
};

int32_t TJGdata::TEngine::UsedEntries(const TJGdata& store) {
  return static_cast<int32_t>(
      std::min<int64_t>(store.EntN, static_cast<int64_t>(store.EntNo.size())));
}

void TJGdata::TEngine::ReserveLines(TJGdata& store, int32_t entries) {
  const std::size_t lines =
      static_cast<std::size_t>(store.t_MemN) + static_cast<std::size_t>(entries) * 3 / 2 + 1000;
  store.t_Mem.reserve(lines, lines * 40);
}

void TJGdata::TEngine::ElementLines(int32_t kind, int32_t i) {
  if (linesAhead_ != nullptr) {
    linesAhead_->SendTo(store_);
  } else {
    jww::TElementWriter writer = store_.ElementWriter();
    WriteElement(writer, kind, i);
  }
}

void TJGdata::TEngine::WriteElement(jww::TElementWriter& writer, int32_t kind, int32_t i) const {
  const std::string_view text = kind == jkLine ? LineText(i) : std::string_view();
  if (!text.empty() && i < store_.EntLineN && static_cast<std::size_t>(i) < store_.EntLine.size()) {
    const TJwwEntLine& r = store_.EntLine[static_cast<std::size_t>(i)];
    writer.LineAsWritten(r.x1, r.y1, r.x2, r.y2, text);
  } else {
    writer.Element(store_, kind, i);
  }
}

void TJGdata::TEngine::WriteAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                int32_t a6, int32_t a7, int32_t a8, int32_t chunk,
                                const TStopToken& stop) {
  TJGdata& store = store_;
  if (store.Zusun) store.SendMem(u"bz");
  if (!drain) ReserveLines(store, UsedEntries(store));  // a drained buffer holds a few chunks
  WriteEntries(a1, a2, a3, a4, a5, a6, a7, a8, chunk, stop);
  // Leave the host's write layer group and layer as the file gave them.
  store.S_LGrp(store.CurLGrp);
  store.S_Lay(store.CurLay);
}

void TJGdata::TEngine::WriteEntries(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                    int32_t a6, int32_t a7, int32_t a8, int32_t chunk,
                                    const TStopToken& stop) {
  TJGdata& store = store_;
  const int32_t n = UsedEntries(store);
  TLinesAhead ahead(*this, n, chunk);
  struct TReset {
    TLinesAhead*& ahead;
    ~TReset() { ahead = nullptr; }
  } reset{linesAhead_};
  for (int32_t i = 0; i < n; ++i) {
    if (i % kStopInterval == 0 && stop.StopNow()) {
      store.StopJwwGaibu();  // the user gave up: nothing of this output may reach the host
      break;
    }
    if (drain && i % kDrainInterval == 0) drain();
    linesAhead_ = ahead.At(i) ? &ahead : nullptr;
    store.S_EntOne(store.EntNo[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5, a6, a7, a8);
  }
}
