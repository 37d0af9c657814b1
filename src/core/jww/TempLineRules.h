// The rules of an exchange-file line that both halves of the reader ask: the byte classifier,
// which reads most lines of a drawing (line records) straight from their bytes, and the dispatch
// on the first token, which reads the rest. A line must come out the same whichever half reads
// it, so each rule is written here once and both halves call it.
#pragma once

#include <string_view>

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

// The real of a token, as TextToReal reads it; nearly every number of a file is a short decimal.
double TokenReal(std::u16string_view token);

// The real of an ASCII token that is no short decimal (callers have tried that first), as
// TextToReal reads it.
double OtherTokenReal(std::string_view token);
