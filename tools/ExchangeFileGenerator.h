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

  // Steers the mix of the file towards other drawings; a negative value leaves that share to
  // chance, as the defaults do (about 52 % keyword lines, 75 k numbers per MB, 10 % of the bytes
  // in lines with other characters than ASCII, every number printed as the host prints it).
  struct TMix {
    double keywordLines = -1;    // % of lines that begin with a keyword (attribute changes)
    double numbersPerMB = -1;    // reals per 1,000,000 bytes (short grid values raise it)
    double nonAsciiBytes = -1;   // % of the bytes in lines with other characters than ASCII
    double unusualNumbers = -1;  // % of reals in forms the host never prints ("1.50", "+12.5",
                                 // "007.25", "1.5e3", 17 significant digits)
  } mix = {};
};

// What a generated file holds, counted while it was generated.
struct TGeneratedMix {
  int64_t lines = 0, keywordLines = 0;
  int64_t bytes = 0, nonAsciiLineBytes = 0;
  int64_t numbers = 0, unusualNumbers = 0;
};

// The bytes of a whole JWC_TEMP.TXT, CR LF line ends. The same options give the same bytes.
std::string GenerateExchangeFile(const TGeneratorOptions& options,
                                 TGeneratedMix* counted = nullptr);
