// Reading a file in pieces cut at line ends (see StoreEngine.h): the file is never held whole,
// and once the first piece is read, the store's arrays are reserved for what the whole file will
// hold if it goes on as it began.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "TextFile.h"
#include "jww/ExchangeFile.h"
#include "jww/engine/PagesAhead.h"
#include "jww/engine/ReadChunks.h"
#include "jww/engine/StoreEngine.h"
#include "platform/Memory.h"
#include "platform/TextCodec.h"

namespace {

bool Wide(platform::TextEncoding encoding) {
  return encoding == platform::TextEncoding::Utf16LE || encoding == platform::TextEncoding::Utf16BE;
}

// About how many elements a file of that size holds: a line record of a drawing takes a few
// dozen bytes. Only a hint for reserving; a file of shorter records just grows its arrays the
// usual way.
std::size_t ElementHint(uint64_t bytes, platform::TextEncoding encoding) {
  return static_cast<std::size_t>(
             std::min<uint64_t>(bytes / (Wide(encoding) ? 48 : 24), 1u << 28)) +
         1000;
}

// Where the last whole line of `text` ends (behind its line end), 0 when no line ends in it. A CR
// at the very end may be the first half of a CR LF and does not count; UTF-16 is looked at in
// code units.
std::size_t AfterLastLineEnd(std::string_view text, platform::TextEncoding encoding) {
  if (!Wide(encoding)) {
    const std::size_t lf = text.rfind('\n');
    if (lf != std::string_view::npos) return lf + 1;
    const std::size_t cr =
        text.size() < 2 ? std::string_view::npos : text.rfind('\r', text.size() - 2);
    return cr == std::string_view::npos ? 0 : cr + 1;
  }
  const bool big = encoding == platform::TextEncoding::Utf16BE;
  auto unit = [&](std::size_t k) {
    const auto a = static_cast<unsigned char>(text[2 * k]),
               b = static_cast<unsigned char>(text[2 * k + 1]);
    return big ? (a << 8 | b) : (b << 8 | a);
  };
  const std::size_t units = text.size() / 2;
  for (std::size_t k = units; k-- > 0;) {
    if (unit(k) == '\n' || (unit(k) == '\r' && k + 1 < units)) return 2 * (k + 1);
  }
  return 0;
}

}  // namespace

bool jww::TTempReader::ReadPieces(const TReadSource& read, uint64_t sizeHint, std::size_t pieceSize,
                                  std::size_t chunkSize, const TAfterPiece& afterPiece) {
  // The buffer is overwritten by the reads; it is never filled with zeros first.
  std::size_t capacity = std::max<std::size_t>(pieceSize, 4);
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;
  bool atEnd = false, detected = false;
  std::size_t mark = 0;   // bytes of the byte-order mark still at the front
  uint64_t consumed = 0;  // bytes read into the store so far
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  TReadSlots slots;
  // The line texts point into the piece, which stays as it is until `afterPiece` has returned.
  struct TKeepLineTexts {
    TTempReader& engine;
    explicit TKeepLineTexts(TTempReader& e, bool keep) : engine(e) { engine.keepLineTexts_ = keep; }
    ~TKeepLineTexts() {
      engine.keepLineTexts_ = false;
      engine.ForgetLineTexts();
    }
  } keepLineTexts(*this, static_cast<bool>(afterPiece));
  while (true) {
    while (!atEnd && held < capacity) {
      const std::ptrdiff_t got = read(buffer.get() + held, capacity - held);
      if (got < 0) return false;
      atEnd = got == 0;
      held += static_cast<std::size_t>(got);
    }
    const std::string_view bytes(buffer.get(), held);
    if (!detected) {
      const TTextFileInfo info = DetectTextEncoding(bytes);
      encoding = info.encoding;
      mark = info.bomLength;
      store_.MojiCode = encoding == platform::TextEncoding::Utf8;
      if (!afterPiece) ReserveForElements(ElementHint(sizeHint, encoding));
      detected = true;
    }
    const std::string_view text = bytes.substr(mark);
    const std::size_t lines = atEnd ? text.size() : AfterLastLineEnd(text, encoding);
    // A line longer than the host writes is never held whole: the file is no exchange file.
    if ((lines == 0 && !atEnd && held - mark > kMaxExchangeLineBytes) ||
        HasLineLongerThan(text.substr(0, lines), Wide(encoding),
                          encoding == platform::TextEncoding::Utf16BE, kMaxExchangeLineBytes)) {
      store_.LineTooLong = true;
      return false;
    }
    if (lines == 0 && !atEnd) {
      // A line longer than the buffer: the buffer grows until it holds the line's end.
      auto grown = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(grown.get(), buffer.get(), held);
      buffer = std::move(grown);
      capacity *= 2;
      continue;
    }
    {  // the pages ahead end with this block, before afterPiece takes the piece's elements
      // Two pieces past this one, as far as the file goes; none when afterPiece takes them.
      const double left = static_cast<double>(sizeHint > consumed ? sizeHint - consumed : 0);
      const double ahead = std::min(2.0 * static_cast<double>(lines), left);
      const auto perRead = [&](double records) {
        return consumed == 0 || afterPiece ? 0.0 : records / static_cast<double>(consumed);
      };
      TPagesAhead pages(*this, slots.pages, perRead(static_cast<double>(lines)), perRead(ahead),
                        perRead(left));
      ReadText(text.substr(0, lines), encoding, chunkSize, &slots);
    }
    if (afterPiece && !afterPiece()) return false;
    if (atEnd) return true;
    if (consumed == 0 && !afterPiece)
      ReserveLikeTheStart(static_cast<double>(sizeHint) / (mark + lines));
    consumed += mark + lines;
    const std::size_t used = mark + lines;
    std::memmove(buffer.get(), buffer.get() + used, held - used);
    held -= used;
    mark = 0;
  }
}

void jww::TTempReader::ReserveForElements(std::size_t hint) {
  // Reserving the reading order and the line array (lines are most of a drawing) up front spares
  // them the copies of growing; their pages are touched only as elements arrive.
  store_.EntNo.reserve(store_.EntNo.size() + hint);
  store_.EntLine.reserve(store_.EntLine.size() + hint);
}

void jww::TTempReader::ReserveLikeTheStart(double scale) {
  // A quarter more than the start of the file promises; a file whose mix changes further on just
  // grows the arrays the usual way.
  auto reserve = [scale](auto& array, int32_t count) {
    const double expected = static_cast<double>(count) * scale * 1.25 + 1000;
    if (count > 0 && expected < 1e9 && expected > static_cast<double>(array.capacity()))
      array.reserve(static_cast<std::size_t>(expected));
    // What the file is all but sure to fill goes to large pages; the end stays in small ones,
    // so a few too many elements expected cost no memory.
    const double surely = static_cast<double>(count) * scale * 0.95;
    if (count > 0 && surely < static_cast<double>(array.capacity()) && surely > array.size())
      platform::PreferLargePages(
          array.data() + array.size(),
          (static_cast<std::size_t>(surely) - array.size()) * sizeof(array[0]));
  };
  TJGdata::ForEachEntArray([&](auto array, auto count) { reserve(store_.*array, store_.*count); });
}

void jww::TTempReader::ReadText(std::string_view text, platform::TextEncoding encoding,
                                std::size_t chunkSize, TReadSlots* slots) {
  if (headerLinesOnly) {
    ReadHeaderLines(text, encoding);
    return;
  }
  if (!Wide(encoding)) {
    ReadByteChunks(text, encoding, chunkSize, slots);
    return;
  }
  std::u16string line;
  ForEachRawLine(text, TTextFileInfo{encoding, 0}, [&](std::string_view raw) {
    line.clear();
    platform::DecodeTextAppend(raw, encoding, line);
    ReadTempLine(line);
  });
}

void jww::TTempReader::ReadBytes(std::string_view bytes, std::size_t chunkSize) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  store_.MojiCode = info.encoding == platform::TextEncoding::Utf8;
  ReserveForElements(ElementHint(bytes.size(), info.encoding));
  ReadText(bytes.substr(std::min(info.bomLength, bytes.size())), info.encoding, chunkSize, nullptr);
  ReleaseLineBuffers();
}
