// Generates large exchange files like the host writes them: header lines, attribute changes
// between elements, every element kind, curves, dimensions, Japanese texts and realistic
// coordinates. Used by tests, benchmarks and the fuzz corpus.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"

// The kinds of elements the generator writes, in the order of its own mix.
enum class TElementKind {
  Line,         // a line record: four reals
  Curve,        // "pl", 2 to 9 connected lines, "#" (each line counts as an element)
  Circle,       // "ci" with centre and radius
  Arc,          // "ci" with angles, flatness and tilt (arcs and ellipses)
  Text,         // "ch", "cs", ... with a quoted text
  Point,        // "pt" x y
  MarkedPoint,  // "pt" with size, angle and mark code
  Block,        // "BL" with a block name
  Dimension,    // "msg", its line and its text (counts once)
  Solid,        // "sl" with 2 to 4 points
  RoundSolid,   // "sc", "se", "so", "sg": a filled circle, arc or ellipse
};
inline constexpr std::size_t kElementKindCount = 11;
// The names the command line uses for the kinds, in the order above.
inline constexpr std::array<std::string_view, kElementKindCount> kElementKindNames = {
    "line", "curve", "circle",    "arc",   "text",      "point",
    "mark", "block", "dimension", "solid", "roundsolid"};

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

  // Shares of the elements by kind, in parts of their sum (a curve's lines count as elements).
  // All zero keeps the generator's own mix: 55 % of the picks lines, 5 % curves, 6 % circles,
  // 6 % arcs, 8 % texts, 3 % points, 1 % marked points, 1 % blocks, 5 % dimensions, 6 % solids,
  // 4 % round solids. While mix.nonAsciiBytes steers, texts come as that share needs instead.
  std::array<double, kElementKindCount> kinds = {};
  // Texts composed from many pieces (rooms, materials, notes, levels, sizes, titles, marks) and
  // dimension texts that give the dimension's length, instead of a dozen fixed labels.
  bool variedTexts = false;
  // % of the elements that follow one or two attribute changes (before mix.keywordLines adds
  // what its share still needs).
  int attributeChanges = 25;
  // Header values late in the file, as a drawing whose texts hold lone CRs has them: "bz" and
  // the text types' sizes and colours, each changed many times, behind a lone CR in every
  // 50th text (instead of "bz" among the first lines), and the host's list of layer group and
  // layer states after the elements.
  bool lateHeader = false;
};

// What a generated file holds, counted while it was generated.
struct TGeneratedMix {
  int64_t lines = 0, keywordLines = 0;
  int64_t bytes = 0, nonAsciiLineBytes = 0;
  int64_t numbers = 0, unusualNumbers = 0;
  int64_t attributeLines = 0;  // attribute changes between elements (header lines not counted)
  std::array<int64_t, kElementKindCount> kinds = {};  // elements by kind
};

// The bytes of a whole JWC_TEMP.TXT, CR LF line ends. The same options give the same bytes.
std::string GenerateExchangeFile(const TGeneratorOptions& options,
                                 TGeneratedMix* counted = nullptr);
