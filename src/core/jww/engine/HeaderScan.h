// Which lines the scan for the header values reads (see TJGdata::ScanHeaderValues): the one pass
// writes the first element only once it knows the values the whole file leaves, so the whole
// file is looked through first, and that must cost little beside reading it. Nearly every line
// of a drawing is told apart on its first bytes and skipped; a line that may set a value goes to
// the dispatch itself, which alone decides what it sets.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace jww::engine {

// Whether a line may change a value the write-back takes from the whole file: its first token
// begins with "l" (groups, layers, their states, the pen), "hc" (the text types' sizes and
// colours), "bz" (the scale) or "cn" (the text type and font). The token's first two characters
// are found as the tokenizer leaves them: blanks and tabs before it and control characters are
// dropped, a double quote is dropped and keeps the blanks behind it, an equals sign is kept. A
// character outside ASCII among them is decoded first: such a line is left to the dispatch.
template <typename Unit>
bool MayChangeWriteBackValues(std::basic_string_view<Unit> line) {
  char32_t first = 0;
  bool verbatim = false;
  for (const Unit unit : line) {
    const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    if (c >= 0x80) return first == 0 || first == U'h' || first == U'b' || first == U'c';
    if (!verbatim && (c == U' ' || c == U'\t')) {
      if (first == 0) continue;
      return false;  // the token ends after one character
    }
    if (!verbatim && c == U'"') {
      verbatim = true;
      continue;
    }
    if (c < 0x20) continue;
    if (c == U'=') verbatim = true;
    if (first == 0) {
      if (c == U'l') return true;
      if (c != U'h' && c != U'b' && c != U'c') return false;
      first = c;
      continue;
    }
    return (first == U'h' && c == U'c') || (first == U'b' && c == U'z') ||
           (first == U'c' && c == U'n');
  }
  return false;
}

}  // namespace jww::engine
