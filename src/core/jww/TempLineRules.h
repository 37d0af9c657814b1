// The rules of an exchange-file line that both halves of the reader ask: the byte classifier,
// which reads most lines of a drawing (line records) straight from their bytes, and the dispatch
// on the first token, which reads the rest. A line must come out the same whichever half reads
// it, so each rule is written here once and both halves call it.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "MyFunc.h"
#include "ShortDecimal.h"

// Whether a first token may begin a keyword: a letter or "#". A line whose first token cannot
// is read by the line record rule alone ("file=", which may stand anywhere, comes with an equals
// sign that sends its line to the tokenizer and the dispatch anyway).
template <typename Char>
bool MayBeKeyword(std::basic_string_view<Char> t0) {
  const Char c = t0.empty() ? Char() : t0[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// A line that no keyword took is a line record (x1 y1 x2 y2) when it has this many tokens and is
// ignored otherwise. The host writes a line as its four numbers and nothing else.
constexpr int kLineRecordTokens = 4;
inline bool IsLineRecord(int tokenCount) {
  return tokenCount == kLineRecordTokens;
}

// Whether std::from_chars may take a token: a digit or a point first, after an optional "-".
template <typename Char>
bool StartsLikeNumber(std::basic_string_view<Char> token) {
  const std::size_t digitAt = !token.empty() && token[0] == Char('-') ? 1 : 0;
  return digitAt < token.size() && ((token[digitAt] >= Char('0') && token[digitAt] <= Char('9')) ||
                                    token[digitAt] == Char('.'));
}

// The real of an ASCII token that is no short decimal (callers have tried that first), as
// TextToReal reads it. When from_chars takes a whole token that starts like a number (not "inf"
// or "nan") without a range error, the token is in the grammar of TextToReal and gives the same
// value; anything else (blanks, "+", odd forms, huge or tiny exponents) is left to TextToReal.
inline double OtherTokenReal(std::string_view token) {
  if (StartsLikeNumber(token)) {
    double value = 0.0;
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error == std::errc() && stop == end) return value;
  }
  return TextToReal(std::u16string(token.begin(), token.end()));
}

// The real of a token, as TextToReal reads it; nearly every number of a file is a short decimal.
// Inline: the helper thread asks it for every token of every keyword line.
inline double TokenReal(std::u16string_view token) {
  const char16_t* const end = token.data() + token.size();
  TShortDecimal number;
  if (ScanShortDecimal(token.data(), end, number) == end && number.Valid()) return number.Value();
  // What std::from_chars could not take (a text, "+12.5", a long token) goes to TextToReal as it
  // is; narrowed, it would go there through a copy.
  constexpr std::size_t kShort = 32;
  const std::size_t size = token.size();
  if (!StartsLikeNumber(token) || size > kShort) return TextToReal(token);
  char narrow[kShort];
  char16_t seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    seen |= token[i];
    narrow[i] = static_cast<char>(token[i]);
  }
  if (seen >= 0x80) return TextToReal(token);
  return OtherTokenReal(std::string_view(narrow, size));
}
