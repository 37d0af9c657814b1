// Small helpers shared by the reader's tests.
#pragma once

#include <string>
#include <string_view>

// A text as ASCII for messages and comparisons; other characters become "?".
inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}
