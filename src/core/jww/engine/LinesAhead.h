// The element lines of a write-back formatted on a second thread, chunk by chunk, into slots of
// their own (lines, not a whole store), while the writing thread writes the attribute lines,
// which depend on what was written before, and copies the element lines from the slots.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "ChunkHelper.h"
#include "jww/OutputBuffer.h"
#include "jww/engine/ElementWriter.h"

class TJGdata;

namespace jww {

// Entry i of that kind of `source` by `writer`: a line element with a text kept as it was read
// (`lineTexts`, one per line element, empty where none was kept) is copied, any other is written
// by its element command.
void WriteElement(TElementWriter& writer, const TJGdata& source,
                  std::span<const std::string_view> lineTexts, int32_t kind, int32_t i);

class TLinesAhead {
 public:
  // The first `entries` of the reading order of `source`, `chunk` entries a chunk; 0 formats
  // nothing ahead. `source` and `lineTexts` must stay as they are while it lives.
  TLinesAhead(const TJGdata& source, std::span<const std::string_view> lineTexts, int32_t entries,
              int32_t chunk);
  ~TLinesAhead();
  TLinesAhead(const TLinesAhead&) = delete;
  TLinesAhead& operator=(const TLinesAhead&) = delete;

  // Called before every entry is written: whether its lines were formatted ahead.
  bool At(int32_t position);
  // The lines of the entry at the current position, into `out`.
  void SendTo(TOutputBuffer& out) const;

 private:
  struct TSlot;
  const int32_t chunk_;
  std::unique_ptr<TChunkHelper<TSlot>> helper_;
  const TSlot* slot_ = nullptr;
  int32_t position_ = 0;
};

}  // namespace jww
