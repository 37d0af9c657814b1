// Reading JWC_TEMP.TXT: loading and decoding, finding the lines, splitting them into tokens, on
// two threads for a big file. Most lines of a drawing are line records, read here straight from
// their bytes by the classifier; every other line goes to the dispatch by keyword family
// (JwwReadLines.cpp). Where the two meet, they ask the same rules (TempLineRules.h).
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ChunkHelper.h"
#include "MyFunc.h"
#include "RecentConversions.h"
#include "ShortDecimal.h"
#include "TextFile.h"
#include "Worker.h"
#include "jww/ExchangeFile.h"
#include "jww/JwwGaibu.h"
#include "jww/TempLineRules.h"
#include "jww/TempLineTokenizer.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/TextCodec.h"

namespace {

// Lines are parsed one at a time on one thread; the buffers are kept between lines so that a
// line costs no allocation. Only the reading thread may use it, never the chunk helper: under
// MinGW a thread_local with a destructor crashes when a second thread ends (the emulated TLS
// frees the thread's storage before running its C++ destructors).
TTempLineTokenizer& LineTokenizer() {
  static thread_local TTempLineTokenizer tokenizer;
  return tokenizer;
}

// Room kept for the next file once a file is read; a freak long line should not pin its buffer.
constexpr std::size_t kKeptLineBuffer = 1 << 16;

// How the plain-line reader sees a byte: part of a token, a separator, or a byte that only the
// tokenizer handles (quotes, equals signs, control characters, bytes of non-ASCII characters).
enum class TPlainByte : unsigned char { Token, Separator, Other };

constexpr std::array<TPlainByte, 256> kPlainBytes = [] {
  std::array<TPlainByte, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = c == ' ' || c == '\t' ? TPlainByte::Separator
                                         : c < 0x20 || c == '"' || c == '=' || c >= 0x80
                                             ? TPlainByte::Other
                                             : TPlainByte::Token;
  }
  return table;
}();

TPlainByte PlainByte(char c) {
  return kPlainBytes[static_cast<unsigned char>(c)];
}

// Where the next CR or LF stands at or after `from`, or `bytes.size()`. Lines are short, so eight
// bytes are looked at in one word (a byte equal to the end's value leaves a zero byte, which the
// word's lowest set high bit marks exactly); a call to memchr per line end costs more.
std::size_t NextLineEnd(std::string_view bytes, std::size_t from) {
  const std::size_t size = bytes.size();
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    while (size - i >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      const uint64_t ends = zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
      if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
      i += 8;
    }
  }
  while (i < size && bytes[i] != '\n' && bytes[i] != '\r')
    ++i;
  return i;
}

// Calls onLine(raw) for every line of a code page 932 or UTF-8 text, without its line end. CR
// and LF never occur inside a multi-byte character of either, so lines are found on bytes. Line
// ends and the last line are as ForEachRawLine has them.
template <typename OnLine>
void ForEachByteLine(std::string_view bytes, OnLine&& onLine) {
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  while (start < size) {
    const std::size_t stop = NextLineEnd(bytes, start);
    onLine(bytes.substr(start, stop - start));
    if (stop == size) break;
    start = stop + 1;
    if (bytes[stop] == '\r' && start < size && bytes[start] == '\n') ++start;
  }
}

// How a line of bytes is read: decoded and tokenized, tokenized as it is (ASCII), taken as a line
// record whose four numbers are already known, or not at all.
enum class TLineForm : unsigned char { Text, Tokens, LineRecord, Nothing };
using TRecordNumbers = std::array<double, kLineRecordTokens>;

bool HasHighByte(const char* from, const char* end) {
  unsigned char seen = 0;
  for (; from != end; ++from)
    seen |= static_cast<unsigned char>(*from);
  return seen >= 0x80;
}

// What can be told of a line apart from the store, in one pass over its bytes. Most lines of a
// drawing are line records, four numbers and nothing else. A line whose first token cannot begin
// a keyword is one that no keyword family takes, so the dispatch's own line record rule alone
// decides it, and its numbers are read here straight from its bytes. The tokens are counted as
// the tokenizer counts them: runs of blanks and tabs, leading or trailing, make no token. A line
// of plain ASCII runs between blanks and tabs needs nothing of the tokenizer's rules for quotes,
// equals signs and control characters; any other line goes to the tokenizer and the dispatch,
// decoded first when it holds a byte outside ASCII.
TLineForm ClassifyLine(std::string_view line, TRecordNumbers& numbers) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p != end && PlainByte(*p) == TPlainByte::Separator)
    ++p;
  if (p == end) return TLineForm::Nothing;  // a blank line
  if (MayBeKeyword(std::string_view(p, 1)))
    return HasHighByte(p, end) ? TLineForm::Text : TLineForm::Tokens;
  int count = 0;
  while (p != end) {
    // A number is read as its token is scanned; a token that is no short decimal is read again
    // by the full rules.
    const char* const start = p;
    TShortDecimal number;
    p = ScanShortDecimal(p, end, number);
    const bool shortDecimal = (p == end || PlainByte(*p) != TPlainByte::Token) && number.Valid();
    while (p != end && PlainByte(*p) == TPlainByte::Token)
      ++p;
    if (p != end && PlainByte(*p) == TPlainByte::Other)
      return HasHighByte(p, end) ? TLineForm::Text : TLineForm::Tokens;
    if (count < kLineRecordTokens) {
      numbers[static_cast<std::size_t>(count)] =
          shortDecimal ? number.Value() : OtherTokenReal(std::string_view(start, p - start));
    }
    ++count;
    while (p != end && PlainByte(*p) == TPlainByte::Separator)
      ++p;
  }
  return IsLineRecord(count) ? TLineForm::LineRecord : TLineForm::Nothing;
}

using TRecentDecodes = TRecentConversions<char, char16_t>;

// Appends a line with bytes outside ASCII, decoded. What stands before the first of them (a text
// line's keyword and coordinates) is the same in both encodings; the rest is a text that other
// lines are likely to hold too.
void DecodeLine(std::string_view line, platform::TextEncoding encoding, TRecentDecodes& recent,
                std::u16string& out) {
  std::size_t ascii = 0;
  while (ascii < line.size() && static_cast<unsigned char>(line[ascii]) < 0x80)
    ++ascii;
  // The ASCII part, known to be ASCII already: each byte is one character. (Appending the bytes
  // as an iterator range would build a temporary text first.)
  const std::size_t start = out.size();
  out.resize(start + ascii);
  std::copy_n(line.begin(), ascii, out.begin() + static_cast<std::ptrdiff_t>(start));
  recent.Append(line.substr(ascii), out, [encoding](std::string_view bytes, std::u16string& text) {
    platform::DecodeTextAppend(bytes, encoding, text);
  });
}

// The lines of one chunk of a file as the helper thread leaves them for the reading thread:
// classified, line records with their numbers, keyword lines and lines that are not ASCII
// (decoded first) split into tokens with their reals. Nothing of that depends on the lines before;
// the dispatch, which does, stays on the reading thread.
struct TLineChunk {
  struct TLine {
    // A line record: unused. Keyword or decoded line: its first token in `tokens` and how many.
    // Anything else: where it stands in the chunk's bytes.
    std::size_t start;
    std::size_t length;
    TLineForm form;
  };
  struct TToken {
    std::size_t start, length;  // in `tokenChars`
  };
  std::vector<TLine> lines;
  std::vector<double> numbers;  // four per line record
  std::u16string texts;         // the line being decoded
  std::vector<TToken> tokens;
  // The characters of the tokens, one after the other, as the tokenizer writes them; its length
  // is the most a chunk has needed, not what this one uses.
  std::u16string tokenChars;
  std::vector<double> reals;  // per token, its value as a real (the dispatch asks for most)
  TRecentDecodes recent;
  // The helper's own tokenizer: a thread_local one would be destroyed after MinGW has already
  // freed the helper thread's storage.
  TTempLineTokenizer tokenizer;
};

void PrepareLineChunk(std::string_view bytes, platform::TextEncoding encoding, TLineChunk& chunk) {
  chunk.lines.clear();
  chunk.numbers.clear();
  chunk.texts.clear();
  chunk.tokens.clear();
  chunk.reals.clear();
  TRecordNumbers numbers;
  std::size_t used = 0;  // units of `tokenChars` taken
  // Splits a line (bytes of ASCII or UTF-16 code units) straight into `tokenChars` and keeps its
  // tokens with their reals; returns where they start.
  auto split = [&](auto line) {
    if (chunk.tokenChars.size() < used + line.size())
      chunk.tokenChars.resize(std::max(used + line.size(), chunk.tokenChars.size() * 2));
    char16_t* const room = chunk.tokenChars.data() + used;
    if constexpr (sizeof(line[0]) == 1) {
      chunk.tokenizer.SplitAsciiInto(line, room);
    } else {
      chunk.tokenizer.SplitInto(line, room);
    }
    const std::size_t first = chunk.tokens.size();
    for (int k = 0; k < chunk.tokenizer.Count(); ++k) {
      const std::u16string_view token = chunk.tokenizer.Token(k);
      const auto start = static_cast<std::size_t>(token.data() - chunk.tokenChars.data());
      chunk.tokens.push_back({start, token.size()});
      chunk.reals.push_back(k == 0 ? 0.0 : TokenReal(token));
      used = std::max(used, start + token.size());
    }
    return first;
  };
  ForEachByteLine(bytes, [&](std::string_view line) {
    TLineForm form = ClassifyLine(line, numbers);
    std::size_t start = static_cast<std::size_t>(line.data() - bytes.data());
    std::size_t length = line.size();
    if (form == TLineForm::LineRecord) {
      chunk.numbers.insert(chunk.numbers.end(), numbers.begin(), numbers.end());
    } else if (form == TLineForm::Tokens || form == TLineForm::Text) {
      if (form == TLineForm::Tokens) {
        start = split(line);
      } else {
        chunk.texts.clear();
        DecodeLine(line, encoding, chunk.recent, chunk.texts);
        start = split(std::u16string_view(chunk.texts));
        form = TLineForm::Tokens;  // decoded and split: the reading thread only dispatches it
      }
      length = static_cast<std::size_t>(chunk.tokenizer.Count());
    }
    chunk.lines.push_back({start, length, form});
  });
}

// Where each chunk of about `size` bytes begins: behind the first line end at or after its
// nominal start (CR LF taken whole), so that every chunk holds whole lines; a very long line
// makes its chunk longer. The last entry is the end of the text.
std::vector<std::size_t> ChunkStarts(std::string_view text, std::size_t size) {
  std::vector<std::size_t> starts{0};
  for (std::size_t nominal = size; nominal < text.size(); nominal += size) {
    if (nominal <= starts.back()) continue;  // inside the chunk of a long line
    std::size_t start = text.find_first_of("\r\n", nominal - 1);
    if (start == std::string_view::npos) break;
    start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    if (start >= text.size()) break;
    starts.push_back(start);
  }
  starts.push_back(text.size());
  return starts;
}

// Chunks of this many bytes: small enough that the two threads finish a piece close together,
// big enough that handing them over costs little.
constexpr std::size_t kReadChunk = 64 * 1024;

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

// Pieces of this many bytes when a file is read (sixteen chunks of the reading threads): the
// reading takes little memory beside the store.
constexpr std::size_t kReadPiece = 1 << 20;

}  // namespace

struct TJGdata::TReadSlots {
  TChunkHelper<TLineChunk>::TSlots slots;
  TWorker helper;  // prepares the chunks of every piece
  TWorker pages;   // backs the pages ahead of every piece
};

bool TJGdata::OpenTempFile(std::u16string_view fn, const TReadProgress& onRead) {
  MojiCode = false;
  if (!FileThere(fn)) return false;
  platform::TFileReader file;
  if (!file.Open(fn)) return false;
  uint64_t bytesRead = 0;
  const bool read = ReadTempPieces(
      [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
        const std::ptrdiff_t got = file.Read(buffer, size);
        if (got <= 0 || !onRead) return got;
        bytesRead += static_cast<uint64_t>(got);
        return onRead(bytesRead, file.Size()) ? got : -1;
      },
      file.Size(), kReadPiece, kReadChunk);
  LineTokenizer().Release(kKeptLineBuffer);
  return read;
}

// The store's pages that the next pieces of the file will fill, backed on a thread of their own
// while a piece is read: a new page costs a reading thread several microseconds, far more in a
// virtual machine. Only reserved room past the elements in use is touched, beyond what the piece
// being read is expected to fill, and no page the rest of the file is not expected to fill. An
// array that grows further than expected waits for the thread before it writes there.
class TJGdata::TPagesAhead {
 public:
  // Per array and per record read so far: `piece` records the piece is expected to add, `ahead`
  // records to back beyond them, `left` records the rest of the file is expected to bring.
  // `piece` 0 backs nothing.
  TPagesAhead(TJGdata& store, TWorker& worker, double piece, double ahead, double left)
      : store_(store), worker_(worker) {
    if (piece <= 0.0) return;
    auto room = [&](auto& array, int32_t count) {
      const auto expect = [count](double share) {
        return static_cast<std::size_t>(std::min(count * share, 1e9));
      };
      // An array grows a chunk of 1,000 records at a time. The piece is expected to grow it to
      // the chunk that holds half as much again as it brings; from there on, at least the next
      // chunk is backed, so that an array that grows slowly finds its next chunk ready too.
      const auto used = static_cast<std::size_t>(std::max(count, 0));
      const std::size_t from =
          std::max(array.size(), (used + expect(piece) * 3 / 2 + 999) / 1000 * 1000);
      const std::size_t to =
          std::min({array.capacity(), from + std::max<std::size_t>(expect(ahead), 1000),
                    used + expect(left)});
      if (to > from) {
        const auto data = reinterpret_cast<std::byte*>(array.data());
        rooms_.push_back({data, data + from * sizeof(array[0]), data + to * sizeof(array[0])});
      }
    };
    ForEachEntArray([&](auto array, auto count) { room(store.*array, store.*count); });
    if (rooms_.empty()) return;
    // Without a thread the reading thread backs the pages as it writes them.
    working_ = worker_.Post([this] {
      for (const TRoom& r : rooms_)
        platform::PrepareForWriting(r.from, static_cast<std::size_t>(r.to - r.from));
    });
    if (working_) store_.r_PagesAhead = this;
  }
  ~TPagesAhead() {
    store_.r_PagesAhead = nullptr;
    if (working_) worker_.Wait();
  }

  // The array at `array` is about to be `bytes` long.
  void BeforeGrowing(const void* array, std::size_t bytes) {
    for (const TRoom& r : rooms_) {
      if (r.array == array && r.array + bytes > r.from && working_) {
        worker_.Wait();
        working_ = false;
      }
    }
  }

 private:
  struct TRoom {
    const std::byte* array;
    std::byte *from, *to;
  };
  TJGdata& store_;
  TWorker& worker_;
  std::vector<TRoom> rooms_;
  bool working_ = false;  // the worker is at the rooms, until the piece is read
};

void TJGdata::BeforeGrowing(const void* array, std::size_t bytes) {
  r_PagesAhead->BeforeGrowing(array, bytes);
}

bool TJGdata::ReadTempPieces(const TReadSource& read, uint64_t sizeHint, std::size_t pieceSize,
                             std::size_t chunkSize) {
  // The buffer is overwritten by the reads; it is never filled with zeros first.
  std::size_t capacity = std::max<std::size_t>(pieceSize, 4);
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;
  bool atEnd = false, detected = false;
  std::size_t mark = 0;   // bytes of the byte-order mark still at the front
  uint64_t consumed = 0;  // bytes read into the store so far
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  TReadSlots slots;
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
      MojiCode = encoding == platform::TextEncoding::Utf8;
      ReserveForElements(ElementHint(sizeHint, encoding));
      detected = true;
    }
    const std::string_view text = bytes.substr(mark);
    const std::size_t lines = atEnd ? text.size() : AfterLastLineEnd(text, encoding);
    // A line longer than the host writes is never held whole: the file is no exchange file.
    if ((lines == 0 && !atEnd && held - mark > kMaxExchangeLineBytes) ||
        HasLineLongerThan(text.substr(0, lines), Wide(encoding),
                          encoding == platform::TextEncoding::Utf16BE, kMaxExchangeLineBytes)) {
      LineTooLong = true;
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
    {
      // Two pieces past this one, as far as the file goes.
      const double left = static_cast<double>(sizeHint > consumed ? sizeHint - consumed : 0);
      const double ahead = std::min(2.0 * static_cast<double>(lines), left);
      const auto perRead = [consumed](double records) {
        return consumed == 0 ? 0.0 : records / static_cast<double>(consumed);
      };
      TPagesAhead pages(*this, slots.pages, perRead(static_cast<double>(lines)), perRead(ahead),
                        perRead(left));
      ReadText(text.substr(0, lines), encoding, chunkSize, &slots);
    }
    if (atEnd) return true;
    if (consumed == 0) ReserveLikeTheStart(static_cast<double>(sizeHint) / (mark + lines));
    consumed += mark + lines;
    const std::size_t used = mark + lines;
    std::memmove(buffer.get(), buffer.get() + used, held - used);
    held -= used;
    mark = 0;
  }
}

void TJGdata::ReserveForElements(std::size_t hint) {
  // Reserving the reading order and the line array (lines are most of a drawing) up front spares
  // them the copies of growing; their pages are touched only as elements arrive.
  EntNo.reserve(EntNo.size() + hint);
  EntLine.reserve(EntLine.size() + hint);
}

void TJGdata::ReserveLikeTheStart(double scale) {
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
  ForEachEntArray([&](auto array, auto count) { reserve(this->*array, this->*count); });
}

void TJGdata::ReadText(std::string_view text, platform::TextEncoding encoding,
                       std::size_t chunkSize, TReadSlots* slots) {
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

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  ReadTempBytes(bytes, kReadChunk);
  return true;
}

void TJGdata::ReadTempBytes(std::string_view bytes, std::size_t chunkSize) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  MojiCode = info.encoding == platform::TextEncoding::Utf8;
  ReserveForElements(ElementHint(bytes.size(), info.encoding));
  ReadText(bytes.substr(std::min(info.bomLength, bytes.size())), info.encoding, chunkSize);
  LineTokenizer().Release(kKeptLineBuffer);
}

void TJGdata::ReadByteChunks(std::string_view text, platform::TextEncoding encoding,
                             std::size_t chunkSize, TReadSlots* slots) {
  const std::vector<std::size_t> starts = ChunkStarts(text, chunkSize);
  const auto chunks = static_cast<int32_t>(starts.size() - 1);
  auto piece = [&](int32_t c) {
    const auto k = static_cast<std::size_t>(c);
    return text.substr(starts[k], starts[k + 1] - starts[k]);
  };
  TChunkHelper<TLineChunk> helper(
      chunks, [&](int32_t c, TLineChunk& chunk) { PrepareLineChunk(piece(c), encoding, chunk); },
      slots != nullptr ? &slots->slots : nullptr, slots != nullptr ? &slots->helper : nullptr);

  std::u16string decoded;
  TRecentDecodes recent;
  auto readTokens = [this](std::string_view line) {
    TTempLineTokenizer& tokens = LineTokenizer();
    tokens.SplitAscii(line);
    ReadTempTokens(tokens);
  };
  auto readLine = [&](std::string_view line) {
    TRecordNumbers xy;
    switch (ClassifyLine(line, xy)) {
      case TLineForm::LineRecord:
        ReadLineRecord(xy[0], xy[1], xy[2], xy[3]);
        break;
      case TLineForm::Tokens:
        readTokens(line);
        break;
      case TLineForm::Text:
        decoded.clear();
        DecodeLine(line, encoding, recent, decoded);
        ReadTempLine(decoded);
        break;
      case TLineForm::Nothing:
        break;
    }
  };

  std::vector<std::u16string_view> views;  // the tokens of a keyword line split ahead
  for (int32_t c = 0; c < chunks; ++c) {
    const std::string_view bytes = piece(c);
    const TLineChunk* chunk = helper.Take(c);
    if (chunk == nullptr) {
      ForEachByteLine(bytes, readLine);
      continue;
    }
    const double* numbers = chunk->numbers.data();
    const std::u16string_view tokenChars = chunk->tokenChars;
    for (const TLineChunk::TLine& line : chunk->lines) {
      switch (line.form) {
        case TLineForm::LineRecord:
          ReadLineRecord(numbers[0], numbers[1], numbers[2], numbers[3]);
          numbers += kLineRecordTokens;
          break;
        case TLineForm::Tokens:
          views.clear();
          for (std::size_t k = line.start; k < line.start + line.length; ++k)
            views.push_back(tokenChars.substr(chunk->tokens[k].start, chunk->tokens[k].length));
          LineTokenizer().Adopt(views);
          ReadTempTokens(LineTokenizer(), chunk->reals.data() + line.start);
          break;
        case TLineForm::Text:  // the helper splits these too
        case TLineForm::Nothing:
          break;
      }
    }
  }
}

void TJGdata::ReadTempLine(std::u16string_view line) {
  TTempLineTokenizer& tokens = LineTokenizer();
  tokens.Split(line);
  ReadTempTokens(tokens);
}
