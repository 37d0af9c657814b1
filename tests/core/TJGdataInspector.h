// Test access to the store's private running state, line parser and engine.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "jww/JwwGaibu.h"
#include "jww/engine/StoreEngine.h"

// Forwards calls to the store's own members and hands out references to its running fields, so a
// test can set state, run one step and look at what it left. It holds a reference, not a copy:
// each call changes the store itself, which must outlive the inspector.
struct TJGdataInspector {
  explicit TJGdataInspector(TJGdata& store) : d(store) {}
  TJGdata& d;

  void ReadTempLine(std::u16string_view line) { d.ReadTempLine(line); }
  // Reading and writing back with chunks of a chosen size (chunk 0: one thread).
  void ReadTempBytes(std::string_view bytes, std::size_t chunkSize) {
    d.reader_->ReadBytes(bytes, chunkSize);
  }
  // Reading from a source that gives at most `most` bytes a call, in pieces of `pieceSize`.
  bool ReadTempPieces(std::string_view bytes, std::size_t most, std::size_t pieceSize,
                      std::size_t chunkSize) {
    std::size_t at = 0;
    return d.reader_->ReadPieces(
        [&](char* buffer, std::size_t room) {
          // The smallest of the three keeps the copy inside the reader's buffer and inside the
          // bytes left. With 10 bytes, most 4 and a larger room the calls give 4, 4, 2 and then 0,
          // which marks the end.
          const std::size_t n = std::min({room, most, bytes.size() - at});
          std::copy_n(bytes.data() + at, n, buffer);
          at += n;
          return static_cast<std::ptrdiff_t>(n);
        },
        bytes.size(), pieceSize, chunkSize);
  }
  bool ReadTempSource(const std::function<std::ptrdiff_t(char*, std::size_t)>& read) {
    // Passes 0 where ReadTempPieces gives the byte count, so no size is announced for the source;
    // pieces and chunks are 64.
    return d.reader_->ReadPieces(read, 0, 64, 64);
  }
  void S_EntAllChunked(int32_t a3, int32_t a8, int32_t chunk, const TStopToken& stop = {}) {
    d.WriteAll(-1, -1, a3, -1, -1, -1, -1, a8, chunk, stop);
  }
  int32_t ColCode(int32_t col) const { return d.ColCode(col); }
  int32_t LtpCode(int32_t ltp) const { return d.LtpCode(ltp); }
  template <typename TRecord>
  TRecord& AppendEnt(int32_t kind, int32_t& count, std::vector<TRecord>& array) {
    return d.AppendEnt(kind, count, array);
  }

// Each accessor returns a non-const reference, so in.w_Col() = 7 assigns the field itself. The
// type given must therefore be exactly the field's type.
#define W418_FIELD(type, name) \
  type& name() {               \
    return d.name;             \
  }
  W418_FIELD(bool, w_FlgLGrp)
  W418_FIELD(bool, w_FlgLay)
  W418_FIELD(bool, w_FlgCol)
  W418_FIELD(bool, w_FlgLtp)
  W418_FIELD(bool, w_FlgWid)
  W418_FIELD(bool, w_FlgMjs)
  W418_FIELD(bool, w_FlgMbs)
  W418_FIELD(bool, w_FlgFont)
  W418_FIELD(bool, w_FlgPCol)
  W418_FIELD(bool, w_FlgSCol)
  W418_FIELD(int32_t, w_IPNo)
  W418_FIELD(int32_t, w_LGrp)
  W418_FIELD(int32_t, w_Lay)
  W418_FIELD(int32_t, w_Col)
  W418_FIELD(int32_t, w_Ltp)
  W418_FIELD(int32_t, w_Wid)
  W418_FIELD(int32_t, w_Mjs)
  W418_FIELD(double, w_MjsW)
  W418_FIELD(double, w_MjsH)
  W418_FIELD(double, w_MjsD)
  W418_FIELD(int32_t, w_MjsC)
  W418_FIELD(int32_t, w_Mbs)
  W418_FIELD(std::u16string, w_Font)
  W418_FIELD(int32_t, w_Attr)
  W418_FIELD(int32_t, w_CrvNo)
  W418_FIELD(bool, w_CrvFl)
  W418_FIELD(bool, w_DimFl)
  W418_FIELD(int32_t, w_PtCol)
  W418_FIELD(int32_t, w_SlCol)
#undef W418_FIELD
};
