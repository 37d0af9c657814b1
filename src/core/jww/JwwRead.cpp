// Reading JWC_TEMP.TXT: the store's ways in. A file or its bytes go to the engine, which finds,
// decodes and splits the lines (on two threads for a big file, engine/ReadPieces.cpp and
// engine/ReadChunks.cpp); a single line is split here. What each line means is the dispatch's
// (JwwReadLines.cpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/engine/StoreEngine.h"
#include "platform/FileSystem.h"

bool TJGdata::OpenTempFile(std::u16string_view fn, const TReadProgress& onRead,
                           const TStopToken& stop) {
  return ReadTempFilePieces(fn, onRead, stop, jww::TTempReader::kReadPiece, {});
}

// After each piece the hook takes its answer first, then empties the store, so the elements are
// forgotten even when `onPiece` returns false.
bool TJGdata::OpenTempFileInPieces(std::u16string_view fn,
                                   const std::function<bool(TJGdata&)>& onPiece,
                                   std::size_t pieceBytes) {
  return ReadTempFilePieces(fn, {}, {}, pieceBytes, [&] {
    const bool goOn = onPiece(*this);
    // Only the counts return to 0: the vectors keep their capacity for the next piece, and header
    // values and running attributes carry over into it.
    ForEachEntArray([&](auto, auto count) { this->*count = 0; });
    reader_->ForgetLineTexts();
    return goOn;
  });
}

bool TJGdata::ScanHeaderValues(std::u16string_view fn, std::size_t pieceBytes) {
  // Holds for this one scan; it is cleared below whether or not the file could be read, so that
  // later readings take elements again.
  reader_->headerLinesOnly = true;
  const bool read = OpenTempFileInPieces(
      fn, [](TJGdata&) { return true; }, pieceBytes);
  reader_->headerLinesOnly = false;
  return read;
}

bool TJGdata::ReadTempFilePieces(std::u16string_view fn, const TReadProgress& onRead,
                                 const TStopToken& stop, std::size_t pieceBytes,
                                 const std::function<bool()>& afterPiece) {
  // Reset before the file is looked for, so a failed opening does not keep the previous file's
  // encoding.
  MojiCode = false;
  if (!FileThere(fn)) return false;
  platform::TFileReader file;
  if (!file.Open(fn)) return false;
  uint64_t bytesRead = 0;
  const bool read = reader_->ReadPieces(
      [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
        const std::ptrdiff_t got = file.Read(buffer, size);
        if (got <= 0) return got;
        bytesRead += static_cast<uint64_t>(got);
        if (onRead) onRead(bytesRead, file.Size());
        // Asked after `onRead`, so a stop requested there takes effect at once; -1 ends the
        // reading as a read error does.
        return stop.StopNow() ? -1 : got;
      },
      file.Size(), pieceBytes, jww::TTempReader::kReadChunk, afterPiece);
  reader_->ReleaseLineBuffers();
  return read;
}

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  reader_->ReadBytes(bytes, jww::TTempReader::kReadChunk);
  return true;
}

void TJGdata::ReadTempLine(std::u16string_view line) {
  TTempLineTokenizer& tokens = reader_->Tokenizer();
  tokens.Split(line);
  ReadTempTokens(tokens);
}

// GrowByChunk calls this before its resize, so `array` is still the old block while `bytes` is the
// new length: a count of 1001 announces 2000 records.
void TJGdata::BeforeGrowing(const void* array, std::size_t bytes) {
  reader_->BeforeGrowing(array, bytes);
}
