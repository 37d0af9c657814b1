#include "jww/TempLineTokenizer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes of an ASCII line are characters of their own value.
char16_t Char16(char byte) {
  return static_cast<unsigned char>(byte);
}
char16_t Char16(char16_t unit) {
  return unit;
}

// A character that simply joins the current token in the plain state: not a separator, not a
// double quote or an equals sign, no control character (and "!", which sorts below the double
// quote, is handled beside them).
bool IsOrdinary(char16_t c) {
  return c > u'"' && c != u'=';
}

#if defined(__SSE2__)
// Sixteen characters of a line, as masks of one bit per character: blanks and tabs, and the
// characters the plain state does not simply keep or drop as separators (control characters,
// double quotes, equals signs). Each block is copied to `out` as it stands.
struct TBlockMasks {
  uint32_t separators, specials;
};

TBlockMasks ClassifyBlock(const char* line, char16_t* out) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(c, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(c, zero));
  const __m128i tab = _mm_cmpeq_epi8(c, _mm_set1_epi8('\t'));
  const __m128i separator = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')), tab);
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(0x1F)), c);
  const __m128i special = _mm_or_si128(
      _mm_andnot_si128(tab, control),
      _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('"')), _mm_cmpeq_epi8(c, _mm_set1_epi8('='))));
  return {static_cast<uint32_t>(_mm_movemask_epi8(separator)),
          static_cast<uint32_t>(_mm_movemask_epi8(special))};
}

TBlockMasks ClassifyBlock(const char16_t* line, char16_t* out) {
  __m128i masks[2][2];
  for (int half = 0; half < 2; ++half) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 8 * half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * half), c);
    const __m128i tab = _mm_cmpeq_epi16(c, _mm_set1_epi16('\t'));
    const __m128i control =
        _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
    masks[half][0] = _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(' ')), tab);
    masks[half][1] = _mm_or_si128(_mm_andnot_si128(tab, control),
                                  _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('"')),
                                               _mm_cmpeq_epi16(c, _mm_set1_epi16('='))));
  }
  return {static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(masks[0][0], masks[1][0]))),
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(masks[0][1], masks[1][1])))};
}

// Copies sixteen characters of a line to `out` as they stand and gives the mask of the control
// characters among them, which a verbatim token drops.
uint32_t CopyBlock(const char* line, char16_t* out) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(c, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(c, zero));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(0x1F)), c)));
}

uint32_t CopyBlock(const char16_t* line, char16_t* out) {
  __m128i control[2];
  for (int half = 0; half < 2; ++half) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 8 * half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * half), c);
    control[half] = _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(control[0], control[1])));
}
#endif

}  // namespace

void TTempLineTokenizer::Split(std::u16string_view line) {
  // Every character lands in at most one token, so the line's length is enough room.
  if (chars_.size() < line.size()) chars_.resize(line.size());
  SplitUnits(line.data(), line.size(), chars_.data());
}

void TTempLineTokenizer::SplitAscii(std::string_view line) {
  if (chars_.size() < line.size()) chars_.resize(line.size());
  SplitUnits(line.data(), line.size(), chars_.data());
}

void TTempLineTokenizer::SplitInto(std::u16string_view line, char16_t* room) {
  SplitUnits(line.data(), line.size(), room);
}

void TTempLineTokenizer::SplitAsciiInto(std::string_view line, char16_t* room) {
  SplitUnits(line.data(), line.size(), room);
}

template <typename Unit>
void TTempLineTokenizer::SplitUnits(const Unit* line, std::size_t size, char16_t* const out) {
  list_ = tokens_.data();
  std::size_t length = 0;  // characters written so far
  std::size_t start = 0;   // where the current token begins
  int index = 0;           // the current token
  bool verbatim = false;

  std::size_t i = 0;
#if defined(__SSE2__)
  // While the line holds only separators and characters the plain state keeps, it is copied as it
  // stands, separators included, a block at a time, and its tokens are the runs between the
  // separators. The last block is the line's last sixteen characters, partly read before. Any
  // other character hands over to the loop below, which goes on behind the copy.
  if (size >= 16) {
    std::size_t block = 0;
    for (;;) {
      const TBlockMasks masks = ClassifyBlock(line + block, out + block);
      const auto read = static_cast<unsigned>(i - block);  // bits below are done
      const uint32_t specials = masks.specials >> read << read;
      const unsigned stop = specials != 0 ? static_cast<unsigned>(std::countr_zero(specials)) : 16;
      uint32_t separators = (masks.separators & ((uint32_t{1} << stop) - 1)) >> read << read;
      while (separators != 0) {
        const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(separators));
        separators &= separators - 1;
        if (at > start) {
          tokens_[static_cast<std::size_t>(index)] = std::u16string_view(out + start, at - start);
          if (index + 1 == kMaxTokens) {
            count_ = kMaxTokens;
            return;
          }
          ++index;
        }
        start = at + 1;
      }
      i = block + stop;
      if (stop < 16 || i == size) break;
      block = std::min(block + 16, size - 16);
    }
    length = i;
  }
#endif
  while (i < size) {
    const char16_t c = Char16(line[i++]);
    if (IsOrdinary(c)) {
      out[length++] = c;
    } else if (c == u' ' || c == u'\t') {
      if (length == start) continue;  // no empty tokens from runs of blanks
      tokens_[static_cast<std::size_t>(index)] = std::u16string_view(out + start, length - start);
      if (index + 1 == kMaxTokens) {
        count_ = kMaxTokens;  // the list is full: the rest of the line is discarded
        return;
      }
      ++index;
      start = length;
    } else if (c == u'"') {  // dropped; the rest of the line is one token
      verbatim = true;
      break;
    } else if (c == u'=') {  // kept; the rest of the line is one token
      out[length++] = c;
      verbatim = true;
      break;
    } else if (c == u'!') {
      out[length++] = c;
    }
    // Any other control character is dropped.
  }
  while (i < size) {
#if defined(__SSE2__)
    // Texts are long: sixteen characters at a time up to a control character.
    if (size - i >= 16) {
      const uint32_t controls = CopyBlock(line + i, out + length);
      const unsigned run = controls != 0 ? static_cast<unsigned>(std::countr_zero(controls)) : 16;
      i += run;
      length += run;
      if (run == 16) continue;
    }
#endif
    const char16_t c = Char16(line[i++]);
    if (c >= 0x20) out[length++] = c;
  }

  tokens_[static_cast<std::size_t>(index)] = std::u16string_view(out + start, length - start);
  // A separator at the end of the line opened a token that never got a character: it does not
  // count. An empty verbatim token (a line ending in a double quote) does.
  count_ = (!verbatim && length == start && index > 0) ? index : index + 1;
}

void TTempLineTokenizer::Adopt(std::span<const std::u16string_view> tokens) {
  if (tokens.empty()) {  // an empty line has one empty token
    list_ = tokens_.data();
    tokens_[0] = std::u16string_view();
    count_ = 1;
    return;
  }
  list_ = tokens.data();
  count_ = static_cast<int>(std::min<std::size_t>(tokens.size(), kMaxTokens));
}

void TTempLineTokenizer::Release(std::size_t keep) {
  if (chars_.capacity() <= keep) return;
  chars_ = std::u16string();
  tokens_.fill(std::u16string_view());
  list_ = tokens_.data();
  count_ = 0;
}
