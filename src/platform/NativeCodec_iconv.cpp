// Code page 932 and UTF-8 through the C library's iconv.
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/NativeCodec.h"

namespace platform::native {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// UTF-16 in the machine's byte order, so that iconv's output is the code units themselves.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; returns 0 when all input was taken, else errno (EILSEQ,
  // EINVAL). Output goes to `out` from `outUsed` on; `out` grows as needed.
  int Run(const char*& in, std::size_t& inLeft, std::string& out, std::size_t& outUsed) {
    while (true) {
      if (out.size() - outUsed < 16) out.resize(out.size() * 2 + 64);
      char* inPtr = const_cast<char*>(in);
      char* outPtr = out.data() + outUsed;
      std::size_t outLeft = out.size() - outUsed;
      const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      in = inPtr;
      outUsed = static_cast<std::size_t>(outPtr - out.data());
      if (error == E2BIG) continue;
      return error;
    }
  }

  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

// One pair of descriptors per encoding and thread, opened on first use.
struct Converters {
  Converter decodeAnsi{kUtf16, "CP932"};
  Converter encodeAnsi{"CP932", kUtf16};
  Converter decodeUtf8{kUtf16, "UTF-8"};
  Converter encodeUtf8{"UTF-8", kUtf16};
};

Converters& CachedConverters() {
  thread_local Converters converters;
  return converters;
}

bool IsLeadSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsTrailSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void Decode(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
  Converters& all = CachedConverters();
  Converter& cd = encoding == TextEncoding::Utf8 ? all.decodeUtf8 : all.decodeAnsi;
  if (!cd.valid()) {
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back(byte < 0x80 ? byte : kReplacement);
    }
    return;
  }
  cd.Reset();
  std::string units(bytes.size() * 2 + 16, '\0');  // one code unit per byte at most
  std::size_t used = 0;
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  auto flush = [&] {
    const std::size_t old = out.size();
    out.resize(old + used / 2);
    std::memcpy(out.data() + old, units.data(), used / 2 * 2);
    used = 0;
  };
  while (inLeft > 0) {
    const int error = cd.Run(in, inLeft, units, used);
    if (error == 0) break;
    flush();
    out.push_back(kReplacement);
    if (error == EILSEQ) {
      ++in;  // skip the offending byte and go on
      --inLeft;
      cd.Reset();
    } else {
      break;  // an incomplete sequence at the end
    }
  }
  flush();
}

void Encode(std::u16string_view text, TextEncoding encoding, std::string& out) {
  Converters& all = CachedConverters();
  Converter& cd = encoding == TextEncoding::Utf8 ? all.encodeUtf8 : all.encodeAnsi;
  if (!cd.valid()) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      if (IsLeadSurrogate(c) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1])) ++i;
    }
    return;
  }
  cd.Reset();
  const std::size_t start = out.size();
  out.resize(start + text.size() * 3 + 16);
  std::size_t used = start;
  const char* begin = reinterpret_cast<const char*>(text.data());
  const char* in = begin;
  std::size_t inLeft = text.size() * sizeof(char16_t);
  while (inLeft > 0) {
    const int error = cd.Run(in, inLeft, out, used);
    if (error == 0) break;
    // One "?" per character the target cannot take: a surrogate pair is one character.
    if (used == out.size()) out.resize(out.size() * 2 + 16);
    out[used++] = '?';
    const std::size_t unit = static_cast<std::size_t>(in - begin) / sizeof(char16_t);
    std::size_t skip = 1;
    if (IsLeadSurrogate(text[unit]) && unit + 1 < text.size() && IsTrailSurrogate(text[unit + 1])) {
      skip = 2;
    }
    if (error != EILSEQ) skip = text.size() - unit;  // an unpaired surrogate at the end
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
    cd.Reset();
  }
  out.resize(used);
}

}  // namespace platform::native
