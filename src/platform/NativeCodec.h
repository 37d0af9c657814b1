// The operating system's own converters for the two multi-byte encodings (internal to the
// platform layer). TextCodec.cpp keeps ASCII and UTF-16 away from them.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace platform::native {

// `encoding` is Ansi (code page 932) or Utf8; both append to `out`. Invalid sequences decode
// to U+FFFD.
void Decode(std::string_view bytes, TextEncoding encoding, std::u16string& out);
// Characters the target cannot represent (and unpaired surrogates) become "?".
void Encode(std::u16string_view text, TextEncoding encoding, std::string& out);

}  // namespace platform::native
