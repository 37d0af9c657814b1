// Reading a file and writing it back in one pass. Nothing an element's lines say depends on the
// elements after it, so each piece of the file can be written back as soon as it is read: the
// store then holds one piece's elements instead of the whole drawing's, and no page of a big
// store is ever filled. What the write-back takes from the rest of the store is header values
// and the current values the file gave first; the host writes those before its elements, and a
// file that changes one of them later is told to the caller, who reads it whole instead.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "jww/JwwGaibu.h"
#include "jww/engine/StoreEngine.h"

namespace {

// Everything but the elements and its own running state that the write-back and the conversion
// read from a store.
struct TWriteBackValues {
  bool Zusun = false, WidF = false;
  int32_t CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0, CurMjsC = 0;
  double CurMjsW = 0.0, CurMjsH = 0.0, CurMjsD = 0.0;
  std::u16string CurFont;
  std::array<TJwwMojisyu, 11> Mojisyu{};

  explicit TWriteBackValues(const TJGdata& store)
      : Zusun(store.Zusun),
        WidF(store.WidF),
        CurCol(store.CurCol),
        CurLtp(store.CurLtp),
        CurWid(store.CurWid),
        CurMjs(store.CurMjs),
        CurMjsC(store.CurMjsC),
        CurMjsW(store.CurMjsW),
        CurMjsH(store.CurMjsH),
        CurMjsD(store.CurMjsD),
        CurFont(store.CurFont),
        Mojisyu(store.Mojisyu) {}

  void CopyTo(TJGdata& store) const {
    store.Zusun = Zusun;
    store.WidF = WidF;
    store.CurCol = CurCol;
    store.CurLtp = CurLtp;
    store.CurWid = CurWid;
    store.CurMjs = CurMjs;
    store.CurMjsC = CurMjsC;
    store.CurMjsW = CurMjsW;
    store.CurMjsH = CurMjsH;
    store.CurMjsD = CurMjsD;
    store.CurFont = CurFont;
    store.Mojisyu = Mojisyu;
  }

  // Compared bit for bit where reals are concerned: the written bytes are what must not change.
  bool operator==(const TWriteBackValues& other) const {
    const auto sameTypes = [&] {
      for (std::size_t k = 0; k < Mojisyu.size(); ++k) {
        const TJwwMojisyu &a = Mojisyu[k], &b = other.Mojisyu[k];
        if (a.MjsW != b.MjsW || a.MjsH != b.MjsH || a.MjsD != b.MjsD || a.MjsC != b.MjsC)
          return false;
      }
      return true;
    };
    return Zusun == other.Zusun && WidF == other.WidF && CurCol == other.CurCol &&
           CurLtp == other.CurLtp && CurWid == other.CurWid && CurMjs == other.CurMjs &&
           CurMjsC == other.CurMjsC && CurMjsW == other.CurMjsW && CurMjsH == other.CurMjsH &&
           CurMjsD == other.CurMjsD && CurFont == other.CurFont && sameTypes();
  }
};

// The element arrays and their counts change places.
void SwapElements(TJGdata& a, TJGdata& b) {
  TJGdata::ForEachEntArray([&](auto array, auto count) {
    (a.*array).swap(b.*array);
    std::swap(a.*count, b.*count);
  });
}

}  // namespace

TJGdata::TOnePass TJGdata::ReadAndWriteBack(std::u16string_view in, std::u16string_view out,
                                            std::u16string_view lead,
                                            const std::function<void(TJGdata& piece)>& prepare,
                                            const std::function<bool()>& finish,
                                            const std::array<int32_t, 8>& imposed,
                                            std::size_t pieceBytes) {
  // The writer keeps its own running state: this store's is the reader's.
  auto writer = std::make_unique<TJGdata>();
  writer->S_Init();
  std::unique_ptr<TWriteBackValues> taken;  // as the first piece left them
  bool readWholeFirst = false, stopped = false, read = false;

  const auto writePiece = [&](TJGdata&) {
    if (!taken) {
      taken = std::make_unique<TWriteBackValues>(*this);
      taken->CopyTo(*writer);
      writer->MojiCode = MojiCode;
      writer->SendMem(lead);
      if (Zusun) writer->SendMem(u"bz");
    } else if (!(TWriteBackValues(*this) == *taken)) {
      readWholeFirst = true;
      return false;
    }
    SwapElements(*this, *writer);
    engine_->SwapLineTexts(*writer->engine_);
    if (prepare) prepare(*writer);
    const int32_t entries = TEngine::UsedEntries(*writer);
    const int32_t chunk = TEngine::kLinesAheadChunk;
    const auto [a1, a2, a3, a4, a5, a6, a7, a8] = imposed;
    writer->engine_->WriteEntries(a1, a2, a3, a4, a5, a6, a7, a8, entries >= 2 * chunk ? chunk : 0);
    SwapElements(*this, *writer);
    engine_->SwapLineTexts(*writer->engine_);
    stopped = writer->engine_->drainStopped;
    return !stopped;
  };

  const bool saved = writer->WriteTempFileStreamed(out, [&] {
    read = OpenTempFileInPieces(in, writePiece, pieceBytes);
    if (read) {
      writer->S_LGrp(CurLGrp);
      writer->S_Lay(CurLay);
    }
    if (!read || (finish && !finish())) writer->StopJwwGaibu();  // nothing may reach the file
  });
  if (readWholeFirst) return TOnePass::ReadWholeFirst;
  if (!read && !stopped) return TOnePass::ReadFailed;
  return saved ? TOnePass::Written : TOnePass::NotWritten;
}
