// Conversion between the bytes of text files and UTF-16 texts.
//
// The host writes code page 932 (the Japanese ANSI code page). On Linux it is converted through
// iconv, on Windows through the system's ANSI code page and the Win32 conversion API. Pure ASCII
// input takes a fast path that never reaches either.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// Decodes bytes without a byte-order mark. Invalid sequences decode to U+FFFD; a UTF-16 input
// of odd length ignores its last byte.
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);
// Appends the decoded text to `out` (same rules); lets callers reuse one buffer per line.
void DecodeTextAppend(std::string_view bytes, TextEncoding encoding, std::u16string& out);

// Encodes without a byte-order mark. Characters that the ANSI code page cannot represent
// become "?"; unpaired surrogates become "?" in UTF-8 too.
std::string EncodeText(std::u16string_view text, TextEncoding encoding);
void EncodeTextAppend(std::u16string_view text, TextEncoding encoding, std::string& out);

}  // namespace platform
