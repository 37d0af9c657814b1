// Generates large exchange files like the host writes them: header lines, attribute changes
// between elements, every element kind, curves, dimensions, Japanese texts and realistic
// coordinates. Used by tests, benchmarks and the fuzz corpus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TextCodec.h"

struct TGeneratorOptions {
  int64_t elements = 1000;  // number of element records (a dimension counts once)
  uint32_t seed = 1;
  // Ansi (code page 932, no mark), Utf8 (with mark), Utf16LE / Utf16BE (with mark).
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
};

// The bytes of a whole JWC_TEMP.TXT, CR LF line ends. The same options give the same bytes.
std::string GenerateExchangeFile(const TGeneratorOptions& options);
