// The reading machinery behind the element store: it finds, decodes and splits the lines of a
// file, fast, and hands each to the store's dispatch (TLineDispatch), which alone knows what a
// line means. It fills only the store's public records (element arrays it reserves and backs
// ahead, the file's encoding); the store holds one reader and hands it the bulk work:
//   StoreEngine.cpp    the reader's own state: the line parser
//   ReadPieces.cpp     a file read in pieces cut at line ends, its arrays reserved as it began
//   PagesAhead.cpp     the store's pages backed on a second thread while a piece is read
//   ReadChunks.cpp     a piece read in chunks that a second thread classifies and splits ahead
// Everything here is owned by the engine or by the call that uses it; nothing is thread-local
// (under MinGW a thread_local with a destructor crashes when its thread ends: the emulated TLS
// frees the thread's storage before it runs the C++ destructors).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "jww/JwwGaibu.h"
#include "jww/LineDispatch.h"
#include "jww/TempLineTokenizer.h"
#include "platform/TextCodec.h"

namespace jww {

class TTempReader {
 public:
  // `records` is the store whose arrays the lines fill, `dispatch` its reading of single lines.
  TTempReader(TJGdata& records, TLineDispatch& dispatch);
  ~TTempReader();
  TTempReader(const TTempReader&) = delete;
  TTempReader& operator=(const TTempReader&) = delete;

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
  // The kept texts, one per line element (empty where none was kept).
  std::span<const std::string_view> LineTexts() const { return lineTexts_; }
  // The kept texts go with the elements when a piece changes stores, and with them when they are
  // forgotten.
  void SwapLineTexts(TTempReader& other) { lineTexts_.swap(other.lineTexts_); }
  void ForgetLineTexts() { lineTexts_.clear(); }

 private:
  struct TReadSlots;
  class TPagesAhead;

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

  // A decoded line, split by this reader's parser and dispatched.
  void ReadTempLine(std::u16string_view line);

  TJGdata& store_;
  TLineDispatch& dispatch_;
  TTempLineTokenizer tokenizer_;
  TPagesAhead* pagesAhead_ = nullptr;        // set while a piece is read
  bool keepLineTexts_ = false;               // set while ReadPieces runs with `afterPiece`
  std::vector<std::string_view> lineTexts_;  // per line element, into the piece being read
};

}  // namespace jww
