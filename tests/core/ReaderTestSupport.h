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

// ASCII text as UTF-16 behind its byte-order mark.
inline std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}
