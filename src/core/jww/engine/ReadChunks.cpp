// Reading a piece of a file in chunks (see ReadChunks.h). Most lines of a drawing are line
// records, read here straight from their bytes by the classifier; every other line goes to the
// dispatch by keyword family (JwwReadLines.cpp). Where the two meet, they ask the same rules
// (TempLineRules.h).
#include "jww/engine/ReadChunks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ShortDecimal.h"
#include "TextFile.h"
#include "jww/TempLineRules.h"
#include "jww/engine/HeaderScan.h"
#include "platform/TextCodec.h"

namespace {

using jww::engine::TLineChunk;
using jww::engine::TLineForm;
using jww::engine::TRecentDecodes;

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

// Where the next CR or LF stands at or after `from`, or `bytes.size()`. Lines are short, so
// sixteen bytes are compared at once where the processor has the instructions for it (every
// 64-bit x86 does), else eight bytes in one word (a byte equal to the end's value leaves a zero
// byte, which the word's lowest set high bit marks exactly); a call to memchr per line end costs
// more.
std::size_t NextLineEnd(std::string_view bytes, std::size_t from) {
  const std::size_t size = bytes.size();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (size - i >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
    if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends));
    i += 16;
  }
#endif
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
// ends and the last line are as ForEachRawLine has them. Lines are short, so the line ends of
// 64 bytes are found at once, as one bit each, and most lines take a bit from the mask.
template <typename OnLine>
void ForEachByteLine(std::string_view bytes, OnLine&& onLine) {
  const std::size_t size = bytes.size();
  std::size_t start = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  auto endsIn16 = [&](std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    return static_cast<uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)))));
  };
  std::size_t window = 0;  // the mask's first byte; the window ends 64 bytes on
  uint64_t ends = 0;       // the line ends in the window not yet taken
  bool full = false;       // whether the window lies inside the text
  while (start < size) {
    std::size_t stop;
    for (;;) {
      if (ends != 0) {
        stop = window + static_cast<std::size_t>(std::countr_zero(ends));
        break;
      }
      window = full ? window + 64 : start;
      if (window < start) window = start;
      full = size - window >= 64;
      if (!full) {
        stop = NextLineEnd(bytes, start);
        break;
      }
      ends = endsIn16(window) | endsIn16(window + 16) << 16 | endsIn16(window + 32) << 32 |
             endsIn16(window + 48) << 48;
    }
    onLine(bytes.substr(start, stop - start));
    if (stop == size) break;
    start = stop + 1;
    if (bytes[stop] == '\r' && start < size && bytes[start] == '\n') ++start;
    // The ends the line took, and an LF after its CR, leave the mask.
    if (full) {
      const std::size_t done = start - window;
      ends = done >= 64 ? 0 : ends >> done << done;
    }
  }
#else
  while (start < size) {
    const std::size_t stop = NextLineEnd(bytes, start);
    onLine(bytes.substr(start, stop - start));
    if (stop == size) break;
    start = stop + 1;
    if (bytes[stop] == '\r' && start < size && bytes[start] == '\n') ++start;
  }
#endif
}

using TRecordNumbers = std::array<double, kLineRecordTokens>;

// Whether a byte from `from` to `end` lies outside ASCII; bytes up to `limit` may be read.
bool HasHighByte(const char* from, const char* end, const char* limit) {
#if defined(__SSE2__)
  for (; end - from >= 16; from += 16) {
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))) != 0)
      return true;
  }
  if (from != end && limit - from >= 16) {
    const auto high = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))));
    return (high & ((1u << (end - from)) - 1)) != 0;
  }
#else
  (void)limit;
#endif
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
// A line record's `asWritten` is its text from the first number on when that is exactly what
// the writer prints for it (the numbers as it writes them, one blank between them), else empty.
// Bytes up to `limit`, the end of the buffer the line stands in, may be read ahead.
TLineForm ClassifyLine(std::string_view line, const char* limit, TRecordNumbers& numbers,
                       std::string_view& asWritten) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p != end && PlainByte(*p) == TPlainByte::Separator)
    ++p;
  if (p == end) return TLineForm::Nothing;  // a blank line
  if (MayBeKeyword(std::string_view(p, 1)))
    return HasHighByte(p, end, limit) ? TLineForm::Text : TLineForm::Tokens;
  const char* const first = p;
  // The usual line record first: four short decimals, one blank between them, nothing behind;
  // any other line is read again by the full loop below.
  {
    TRecordNumbers values;
    bool allWritten = true;
    int k = 0;
    for (; k < kLineRecordTokens; ++k) {
      TShortDecimal number;
      const char* const stop = ScanShortDecimalBytes(p, end, limit, number);
      const bool last = k + 1 == kLineRecordTokens;
      if (!number.Valid() || (last ? stop != end : stop == end || *stop != ' ')) break;
      values[static_cast<std::size_t>(k)] = number.Value();
      allWritten = allWritten && number.AsWritten(p[number.negative ? 1 : 0], stop[-1]);
      p = stop + 1;
    }
    if (k == kLineRecordTokens) {
      numbers = values;
      asWritten = allWritten ? std::string_view(first, static_cast<std::size_t>(end - first))
                             : std::string_view();
      return TLineForm::LineRecord;
    }
    p = first;
  }
  bool written = true;
  int count = 0;
  while (p != end) {
    // A number is read as its token is scanned; a token that is no short decimal is read again
    // by the full rules.
    const char* const start = p;
    TShortDecimal number;
    p = ScanShortDecimalBytes(p, end, limit, number);
    const bool shortDecimal = (p == end || PlainByte(*p) != TPlainByte::Token) && number.Valid();
    while (p != end && PlainByte(*p) == TPlainByte::Token)
      ++p;
    if (p != end && PlainByte(*p) == TPlainByte::Other)
      return HasHighByte(p, end, limit) ? TLineForm::Text : TLineForm::Tokens;
    const std::string_view token(start, static_cast<std::size_t>(p - start));
    if (count < kLineRecordTokens) {
      numbers[static_cast<std::size_t>(count)] =
          shortDecimal ? number.Value() : OtherTokenReal(token);
    }
    written = written && shortDecimal && number.AsWritten(start[number.negative ? 1 : 0], p[-1]);
    ++count;
    const char* const separators = p;
    while (p != end && PlainByte(*p) == TPlainByte::Separator)
      ++p;
    written = written && (p == end ? p == separators : p == separators + 1 && *separators == ' ');
  }
  if (!IsLineRecord(count)) return TLineForm::Nothing;
  asWritten =
      written ? std::string_view(first, static_cast<std::size_t>(end - first)) : std::string_view();
  return TLineForm::LineRecord;
}

// Appends a line with bytes outside ASCII, decoded. What stands before the first of them (a text
// line's keyword and coordinates) is the same in both encodings; the rest is a text that other
// lines are likely to hold too.
void DecodeLine(std::string_view line, platform::TextEncoding encoding, TRecentDecodes& recent,
                std::u16string& out) {
  // The ASCII part, known to be ASCII already: each byte is one character, widened sixteen at a
  // time. (Appending the bytes as an iterator range would build a temporary text first.)
  const std::size_t start = out.size();
  out.resize(start + line.size());
  char16_t* const to = out.data() + start;
  std::size_t ascii = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; line.size() - ascii >= 16; ascii += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + ascii));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + ascii), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + ascii + 8), _mm_unpackhi_epi8(block, zero));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high != 0) {
      ascii += static_cast<std::size_t>(std::countr_zero(high));
      break;
    }
  }
#endif
  for (; ascii < line.size() && static_cast<unsigned char>(line[ascii]) < 0x80; ++ascii)
    to[ascii] = static_cast<unsigned char>(line[ascii]);
  out.resize(start + ascii);
  recent.Append(line.substr(ascii), out, [encoding](std::string_view bytes, std::u16string& text) {
    platform::DecodeTextAppend(bytes, encoding, text);
  });
}

void PrepareLineChunk(std::string_view bytes, platform::TextEncoding encoding, TLineChunk& chunk) {
  chunk.lines.clear();
  chunk.numbers.clear();
  chunk.texts.clear();
  chunk.tokens.clear();
  chunk.reals.clear();
  TRecordNumbers numbers;
  const char* const limit = bytes.data() + bytes.size();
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
    std::string_view asWritten;
    TLineForm form = ClassifyLine(line, limit, numbers, asWritten);
    std::size_t start = static_cast<std::size_t>(line.data() - bytes.data());
    std::size_t length = line.size();
    if (form == TLineForm::LineRecord) {
      chunk.numbers.insert(chunk.numbers.end(), numbers.begin(), numbers.end());
      start = asWritten.empty() ? 0 : static_cast<std::size_t>(asWritten.data() - bytes.data());
      length = asWritten.size();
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

}  // namespace

void jww::TTempReader::ReadByteChunks(std::string_view text, platform::TextEncoding encoding,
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
  TJGdata& store = store_;
  auto readTokens = [this, &store](std::string_view line) {
    tokenizer_.SplitAscii(line);
    dispatch_.ReadTempTokens(tokenizer_);
  };
  const char* limit = nullptr;  // the end of the chunk being read
  auto readLine = [&](std::string_view line) {
    TRecordNumbers xy;
    std::string_view asWritten;
    switch (ClassifyLine(line, limit, xy, asWritten)) {
      case TLineForm::LineRecord:
        ReadLineRecord(xy, asWritten);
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
      limit = bytes.data() + bytes.size();
      ForEachByteLine(bytes, readLine);
      continue;
    }
    const double* numbers = chunk->numbers.data();
    const std::u16string_view tokenChars = chunk->tokenChars;
    for (const TLineChunk::TLine& line : chunk->lines) {
      switch (line.form) {
        case TLineForm::LineRecord:
          ReadLineRecord({numbers[0], numbers[1], numbers[2], numbers[3]},
                         bytes.substr(line.start, line.length));
          numbers += kLineRecordTokens;
          break;
        case TLineForm::Tokens:
          views.clear();
          for (std::size_t k = line.start; k < line.start + line.length; ++k)
            views.push_back(tokenChars.substr(chunk->tokens[k].start, chunk->tokens[k].length));
          tokenizer_.Adopt(views);
          dispatch_.ReadTempTokens(tokenizer_, chunk->reals.data() + line.start);
          break;
        case TLineForm::Text:  // the helper splits these too
        case TLineForm::Nothing:
          break;
      }
    }
  }
}

void jww::TTempReader::ReadHeaderLines(std::string_view text, platform::TextEncoding encoding) {
  std::u16string decoded;
  if (encoding == platform::TextEncoding::Utf16LE || encoding == platform::TextEncoding::Utf16BE) {
    ForEachRawLine(text, TTextFileInfo{encoding, 0}, [&](std::string_view raw) {
      decoded.clear();
      platform::DecodeTextAppend(raw, encoding, decoded);
      if (jww::engine::MayChangeWriteBackValues(std::u16string_view(decoded)))
        ReadTempLine(decoded);
    });
    return;
  }
  // Decoded as the reading decodes it; every line taken goes to the dispatch, as any line that
  // begins with a letter does there.
  TRecentDecodes recent;
  ForEachByteLine(text, [&](std::string_view line) {
    if (!jww::engine::MayChangeWriteBackValues(line)) return;
    decoded.clear();
    DecodeLine(line, encoding, recent, decoded);
    ReadTempLine(decoded);
  });
}

void jww::TTempReader::ReadLineRecord(const std::array<double, 4>& xy, std::string_view asWritten) {
  const int32_t lines = store_.EntLineN;
  dispatch_.ReadLineRecord(xy[0], xy[1], xy[2], xy[3]);
  if (keepLineTexts_ && !asWritten.empty() && store_.EntLineN != lines) {
    const auto i = static_cast<std::size_t>(store_.EntLineN) - 1;
    if (lineTexts_.size() <= i) lineTexts_.resize(i + 1);
    lineTexts_[i] = asWritten;
  }
}
