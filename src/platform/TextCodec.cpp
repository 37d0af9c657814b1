/*
 * Converts file bytes to UTF-16 text and back, always appending to the buffer the caller passes.
 * UTF-16 data is put together or split here byte pair by byte pair. ANSI and UTF-8 data first
 * tries an ASCII shortcut and goes to the native codec when a value of 0x80 or above turns up. The
 * two functions that return a string start from an empty buffer and call the appending ones.
 */
#include "platform/TextCodec.h"

#include <cstring>

#include "platform/NativeCodec.h"

namespace platform {

namespace {

bool IsMultiByte(TextEncoding encoding) {
  return encoding == TextEncoding::Ansi || encoding == TextEncoding::Utf8;
}

// The bulk of an exchange file is ASCII, which both multi-byte encodings share.
void WidenAscii(std::string_view bytes, std::u16string& out) {
  const std::size_t old = out.size();
  out.resize(old + bytes.size());
  char16_t* dest = out.data() + old;
  // Expects bytes below 0x80. A larger one would be widened by its bare value, 0x83 to U+0083,
  // instead of being decoded.
  for (char c : bytes)
    *dest++ = static_cast<unsigned char>(c);
}

bool NarrowAscii(std::u16string_view text, std::string& out) {
  // The whole text is checked before `out` grows, so a false result leaves `out` as it was and the
  // caller can still append the full encoding.
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  const std::size_t old = out.size();
  out.resize(old + text.size());
  char* dest = out.data() + old;
  for (char16_t c : text)
    *dest++ = static_cast<char>(c);
  return true;
}

// UTF-16 code units pass unchanged, unpaired surrogates included: the texts are code units.
void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
  const std::size_t units = bytes.size() / 2;  // an odd last byte is ignored
  const std::size_t old = out.size();
  out.resize(old + units);
  char16_t* dest = out.data() + old;
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < units; ++i, src += 2) {
    // The bytes 42 30 in little-endian order give hi 0x30 and lo 0x42, so U+3042.
    const unsigned hi = bigEndian ? src[0] : src[1];
    const unsigned lo = bigEndian ? src[1] : src[0];
    *dest++ = static_cast<char16_t>(hi << 8 | lo);
  }
}

void EncodeUtf16(std::u16string_view text, bool bigEndian, std::string& out) {
  const std::size_t old = out.size();
  out.resize(old + text.size() * 2);
  char* dest = out.data() + old;
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    *dest++ = bigEndian ? hi : lo;
    *dest++ = bigEndian ? lo : hi;
  }
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::u16string text;
  DecodeTextAppend(bytes, encoding, text);
  return text;
}

void DecodeTextAppend(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
  switch (encoding) {
    case TextEncoding::Utf16LE:
      DecodeUtf16(bytes, false, out);
      return;
    case TextEncoding::Utf16BE:
      DecodeUtf16(bytes, true, out);
      return;
    case TextEncoding::Ansi:
    case TextEncoding::Utf8:
      break;
  }
  // Empty input counts as ASCII and appends nothing.
  if (IsAscii(bytes)) {
    WidenAscii(bytes, out);
  } else {
    native::Decode(bytes, encoding, out);
  }
}

std::string EncodeText(std::u16string_view text, TextEncoding encoding) {
  std::string bytes;
  EncodeTextAppend(text, encoding, bytes);
  return bytes;
}

void EncodeTextAppend(std::u16string_view text, TextEncoding encoding, std::string& out) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    EncodeUtf16(text, encoding == TextEncoding::Utf16BE, out);
    return;
  }
  // NarrowAscii does the appending itself when it succeeds; the native encoder is called just for
  // a text it turned down.
  if (IsMultiByte(encoding) && !NarrowAscii(text, out)) native::Encode(text, encoding, out);
}

}  // namespace platform
