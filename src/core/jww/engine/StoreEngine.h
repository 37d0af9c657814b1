// The machinery behind the element store, for speed alone: what it does, the store does the same
// without it, only slower. TJGdata holds one engine and hands it the bulk work:
//   StoreEngine.cpp    the engine's own state: the line parser, the writer's real texts
//   ReadPieces.cpp     a file read in pieces cut at line ends, its arrays reserved as it began
//   PagesAhead.cpp     the store's pages backed on a second thread while a piece is read
//   ReadChunks.cpp     a piece read in chunks that a second thread classifies and splits ahead
//   LinesAhead.cpp     the whole store written back with element lines formatted on a second thread
//   ElementWriter.cpp  element commands into a buffer of lines, the store's or a slot's
// Everything here is owned by the engine or by the call that uses it; nothing is thread-local
// (under MinGW a thread_local with a destructor crashes when its thread ends: the emulated TLS
// frees the thread's storage before it runs the C++ destructors).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "jww/JwwGaibu.h"
#include "jww/TempLineTokenizer.h"
#include "jww/engine/RealTextCache.h"
#include "platform/TextCodec.h"

class TJGdata::TEngine {
 public:
  explicit TEngine(TJGdata& store);
  ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // --- Reading ------------------------------------------------------------------------------
  // Chunks of this many bytes: small enough that the two threads finish a piece close together,
  // big enough that handing them over costs little.
  static constexpr std::size_t kReadChunk = 64 * 1024;
  // Pieces of this many bytes when a file is read (sixteen chunks): the reading takes little
  // memory beside the store.
  static constexpr std::size_t kReadPiece = 1 << 20;

  // Reads the bytes that `read` gives (buffer, room: how many arrived, 0 at the end, -1 on an
  // error) in pieces of about `pieceSize` bytes cut at line ends, each in chunks of about
  // `chunkSize` bytes; the file is never held whole. `sizeHint` is the expected size. False on a
  // read error or a line longer than the host writes (LineTooLong set).
  // `afterPiece`, when given, runs once every piece is read, the last one included, and takes
  // the piece's elements away (false stops the reading, which then fails): the arrays then hold
  // one piece at a time, so they are neither reserved for the whole file nor backed ahead.
  using TReadSource = std::function<std::ptrdiff_t(char* buffer, std::size_t room)>;
  using TAfterPiece = std::function<bool()>;
  bool ReadPieces(const TReadSource& read, uint64_t sizeHint, std::size_t pieceSize,
                  std::size_t chunkSize, const TAfterPiece& afterPiece = {});
  // A whole file's bytes (mark detection, decoding, every line) in chunks of about `chunkSize`.
  void ReadBytes(std::string_view bytes, std::size_t chunkSize);
  // Set while the file is scanned for its header values: of each piece, only the lines that may
  // change a value the write-back takes from the whole file are read (HeaderScan.h).
  bool headerLinesOnly = false;

  // The reading thread's line parser; its buffers are kept between lines so that a line costs
  // no allocation. The chunk helper has parsers of its own.
  TTempLineTokenizer& Tokenizer() { return tokenizer_; }
  // Once a file is read: a freak long line should not pin its buffer.
  void ReleaseLineBuffers();

  // An element array is about to be `bytes` long: pages of it being backed ahead are waited for.
  void BeforeGrowing(const void* array, std::size_t bytes);

  // A line record read from the bytes of a piece, `asWritten` being its text when the writer
  // prints it so (else empty). While a piece is read for a caller that writes it back before the
  // next (ReadPieces with `afterPiece`), the text of each line element is kept: the writer then
  // copies it instead of printing its four numbers again.
  void ReadLineRecord(const std::array<double, 4>& xy, std::string_view asWritten);
  // The kept text of line element i, or empty.
  std::string_view LineText(int32_t i) const {
    const auto k = static_cast<std::size_t>(i);
    return i >= 0 && k < lineTexts_.size() ? lineTexts_[k] : std::string_view();
  }
  // The kept texts go with the elements when a piece changes stores, and with them when they are
  // forgotten.
  void SwapLineTexts(TEngine& other) { lineTexts_.swap(other.lineTexts_); }
  void ForgetLineTexts() { lineTexts_.clear(); }

  // --- Writing back -------------------------------------------------------------------------
  // Entries a chunk when their lines are formatted on a second thread.
  static constexpr int32_t kLinesAheadChunk = 4096;
  // The store's own texts of recent reals, made on first use.
  TRealTextCache& RealTexts() {
    if (!realTexts_) realTexts_ = std::make_unique<TRealTextCache>();
    return *realTexts_;
  }
  // S_EntAll with the element lines of most chunks of `chunk` entries formatted on a second
  // thread; 0 writes on this thread alone.
  void WriteAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8, int32_t chunk, const TStopToken& stop);
  // What WriteAll writes between its first line and its closing lines: every entry in reading
  // order, `stop` asked and the buffer drained on the way.
  void WriteEntries(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                    int32_t a7, int32_t a8, int32_t chunk, const TStopToken& stop);
  // The element lines of entry i of that kind into the store's buffer: formatted ahead during
  // WriteAll, else by its element command.
  void ElementLines(int32_t kind, int32_t i);
  // Entry i of that kind by `writer`: a line element with a kept text (see LineText) as it was
  // read, any other by its element command.
  void WriteElement(jww::TElementWriter& writer, int32_t kind, int32_t i) const;
  // The reading-order entries the writers can use.
  static int32_t UsedEntries(const TJGdata& store);
  // About one line per element and half as many attribute lines again, some 40 bytes each: room
  // for them up front spares a big buffer repeated growth. The chunks of the buffer's length stay
  // as they are; only its capacity is set aside.
  static void ReserveLines(TJGdata& store, int32_t entries);

  // Set during WriteTempFileStreamed: hands the buffer's lines to the file and empties it.
  std::function<void()> drain;
  bool drainStopped = false;  // the write-back was stopped while it was drained

 private:
  struct TReadSlots;
  class TPagesAhead;
  class TLinesAhead;

  // Whole lines of text after the byte-order mark.
  void ReadText(std::string_view text, platform::TextEncoding encoding, std::size_t chunkSize,
                TReadSlots* slots);
  void ReadByteChunks(std::string_view text, platform::TextEncoding encoding, std::size_t chunkSize,
                      TReadSlots* slots);
  // Whole lines of text, of which only those that may change a header value are read.
  void ReadHeaderLines(std::string_view text, platform::TextEncoding encoding);
  void ReserveForElements(std::size_t hint);
  // Once the first piece of a big file is read: room in every element array for what the whole
  // file will hold if it goes on as it began (`scale` is the file's size over the piece's), so
  // that no array is copied as it grows, an old and a new copy at once.
  void ReserveLikeTheStart(double scale);

  TJGdata& store_;
  TTempLineTokenizer tokenizer_;
  std::unique_ptr<TRealTextCache> realTexts_;
  TPagesAhead* pagesAhead_ = nullptr;        // set while a piece is read
  bool keepLineTexts_ = false;               // set while ReadPieces runs with `afterPiece`
  std::vector<std::string_view> lineTexts_;  // per line element, into the piece being read
  TLinesAhead* linesAhead_ = nullptr;        // set while WriteAll runs with a helper
};
