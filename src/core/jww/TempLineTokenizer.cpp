#include "jww/TempLineTokenizer.h"

#include <algorithm>
#include <cstddef>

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
  for (; i < size; ++i) {
    const char16_t c = Char16(line[i]);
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
