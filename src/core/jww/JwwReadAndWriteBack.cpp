// Reading a file and writing it back in one pass. Nothing an element's lines say depends on the
// elements after it, so each piece of the file can be written back as soon as it is read: the
// store then holds one piece's elements instead of the whole drawing's, and no page of a big
// store is ever filled. What the write-back takes from the rest of the store is header values
// and the current values the file gave first. The host writes those before its elements, so the
// first piece has them; a file that changes one later (a scale behind the texts, the host's list
// of layer states after the elements) is told to the caller, who runs it again with a scan of the
// file's header lines first, which finds them as the whole file leaves them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "jww/JwwGaibu.h"
#include "jww/engine/StoreEngine.h"

namespace {

// Everything but the elements and its own running state that the write-back and the conversion
// read from a store (the conversion keeps elements off protected layers), as one tuple of
// references: copied from the scan to the writer, and compared with what the reading left.
template <typename Store>
auto WriteBackValues(Store& s) {
  return std::tie(s.Zusun, s.WidF, s.CurCol, s.CurLtp, s.CurWid, s.CurMjs, s.CurMjsC, s.CurMjsW,
                  s.CurMjsH, s.CurMjsD, s.CurFont, s.Mojisyu, s.LGrpStat, s.LGrpStatGiven,
                  s.LayStat, s.LayStatGiven);
}

// The element arrays and their counts change places.
void SwapElements(TJGdata& a, TJGdata& b) {
  TJGdata::ForEachEntArray([&](auto array, auto count) {
    (a.*array).swap(b.*array);
    std::swap(a.*count, b.*count);
  });
}

}  // namespace

TJGdata::TOnePass TJGdata::ReadAndWriteBack(
    std::u16string_view in, std::u16string_view out, std::span<const std::u16string> lead,
    const std::function<void(TJGdata& piece)>& prepare, const std::function<bool()>& finish,
    const std::array<int32_t, 8>& imposed, const TStopToken& stop, std::size_t pieceBytes,
    THeaderFrom headerFrom, const TLinesBehindFirst& behindLead) {
  // The writer keeps its own running state: this store's is the reader's.
  auto writer = std::make_unique<TJGdata>();
  writer->S_Init();
  const bool scanned = headerFrom == THeaderFrom::Scan;
  if (scanned) {
    // A file that cannot be scanned cannot be read either; the reading below says so.
    auto header = std::make_unique<TJGdata>();
    header->ScanHeaderValues(in, pieceBytes);
    WriteBackValues(*writer) = WriteBackValues(std::as_const(*header));
  }
  bool started = false;  // the writer has written the lines before the first element
  bool stopped = false, read = false, sameValues = true;

  const auto writePiece = [&](TJGdata&) {
    if (!started) {
      if (!scanned) WriteBackValues(*writer) = WriteBackValues(std::as_const(*this));
      writer->MojiCode = MojiCode;
      for (const std::u16string& line : lead)
        writer->SendMem(line);
      if (writer->Zusun) writer->SendMem(u"bz");
      started = true;
    } else if (!scanned &&
               WriteBackValues(std::as_const(*this)) != WriteBackValues(std::as_const(*writer))) {
      sameValues = false;  // a value changed after the first piece: the caller scans first
      return false;
    }
    SwapElements(*this, *writer);
    reader_->SwapLineTexts(*writer->reader_);
    if (prepare) prepare(*writer);
    const int32_t entries = writer->UsedEntries();
    const int32_t chunk = kLinesAheadChunk;
    const auto [a1, a2, a3, a4, a5, a6, a7, a8] = imposed;
    writer->WriteEntries(a1, a2, a3, a4, a5, a6, a7, a8, entries >= 2 * chunk ? chunk : 0, stop);
    SwapElements(*this, *writer);
    reader_->SwapLineTexts(*writer->reader_);
    stopped = writer->out_.drainStopped;
    return !stopped;
  };

  const bool saved = writer->WriteTempFileStreamed(
      out,
      [&] {
        read = OpenTempFileInPieces(in, writePiece, pieceBytes);
        if (read) {
          writer->S_LGrp(CurLGrp);
          writer->S_Lay(CurLay);
          // After a scan, the file changed between the scan and the reading: the pieces went out
          // with other values.
          sameValues =
              WriteBackValues(std::as_const(*this)) == WriteBackValues(std::as_const(*writer));
        }
        if (!read || !sameValues || (finish && !finish()))
          writer->StopJwwGaibu();  // nothing may reach the file
      },
      behindLead);
  if (!sameValues && !scanned) return TOnePass::ChangedLate;
  if (!read && !stopped) return TOnePass::ReadFailed;
  return saved ? TOnePass::Written : TOnePass::NotWritten;
}
