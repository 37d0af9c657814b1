#include "ExchangeFileGenerator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

using platform::TextEncoding;

// splitmix64: the same numbers on every platform and standard library, unlike <random>'s
// distributions.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. bound-1
  int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
  // [lo, hi)
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * 0x1.0p-53);
  }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

// Texts with characters outside ASCII, as drafters write them.
constexpr std::array<std::u16string_view, 12> kJapaneseTexts = {
    u"寸法",
    u"平面図 S=1/100",
    u"①～⑳",
    u"Ｘ１通り芯",
    u"居間 ＬＤＫ 12帖",
    u"ｶﾀｶﾅ ﾊﾝｶｸ",
    u"設備配管 φ50",
    u"基礎伏図　（全角空白）",
    u"W=900 H=2000",
    u"※注記：既存",
    u"階段 UP→",
    u"ＧＬ±0",
};
constexpr std::array<std::u16string_view, 3> kFonts = {u"<ＭＳ ゴシック>", u"<ＭＳ 明朝>",
                                                       u"<MS UI Gothic>"};
constexpr std::array<std::u16string_view, 3> kBlockNames = {u"扉 W900", u"WC便器", u"窓-A"};
constexpr std::array<std::u16string_view, 2> kLayerNames = {u"通り芯", u"壁 外部"};
constexpr std::u16string_view kDrawingFile = u"C:\\jww\\図面 1階平面.jww";

constexpr std::array<std::string_view, 10> kTextKeywords = {"ch", "cv", "cs", "cr", "co",
                                                            "cp", "ct", "ck", "cz", "c2"};
constexpr std::array<std::string_view, 4> kRoundSolidKeywords = {"sc", "se", "so", "sg"};

// Collects the file's bytes. Lines are built from ASCII pieces and from texts that were encoded
// once up front, so that the encoder is not asked once per line.
class TFileWriter {
 public:
  explicit TFileWriter(TextEncoding encoding) : encoding_(encoding) {}

  bool Wide() const {
    return encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
  }

  std::string Encode(std::u16string_view text) const {
    return platform::EncodeText(text, encoding_);
  }

  void Mark() {
    switch (encoding_) {
      case TextEncoding::Utf8:
        out_ += "\xEF\xBB\xBF";
        break;
      case TextEncoding::Utf16LE:
        out_ += "\xFF\xFE";
        break;
      case TextEncoding::Utf16BE:
        out_ += "\xFE\xFF";
        break;
      case TextEncoding::Ansi:
        break;
    }
  }

  void Ascii(std::string_view text) {
    if (!Wide()) {
      out_ += text;
      return;
    }
    for (char c : text) {
      if (encoding_ == TextEncoding::Utf16LE) {
        out_ += c;
        out_ += '\0';
      } else {
        out_ += '\0';
        out_ += c;
      }
    }
  }
  void Encoded(const std::string& bytes) { out_ += bytes; }
  void Real(double value) {
    // Like the host's printf: general format, up to 15 significant digits.
    char buffer[32];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
  void Int(int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
  void Blank() { Ascii(" "); }
  void EndLine() { Ascii("\r\n"); }

  std::string Take() { return std::move(out_); }
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  TextEncoding encoding_;
  std::string out_;
};

class TGenerator {
 public:
  TGenerator(const TGeneratorOptions& options)
      : options_(options), random_(options.seed), out_(options.encoding) {
    for (auto text : kJapaneseTexts)
      texts_.push_back(out_.Encode(text));
    for (auto font : kFonts)
      fonts_.push_back(out_.Encode(font));
    for (auto name : kBlockNames)
      blockNames_.push_back(out_.Encode(name));
    for (auto name : kLayerNames)
      layerNames_.push_back(out_.Encode(name));
    drawingFile_ = out_.Encode(kDrawingFile);
    // A drawing of a few tens of metres at 1:100, placed anywhere around the origin.
    originX_ = random_.Uniform(-20000.0, 20000.0);
    originY_ = random_.Uniform(-20000.0, 20000.0);
  }

  std::string Run() {
    const int64_t elements = options_.elements < 0 ? 0 : options_.elements;
    out_.Reserve(static_cast<std::size_t>(elements) * (out_.Wide() ? 110 : 55) + 4096);
    out_.Mark();
    Header();
    int64_t left = elements;
    while (left > 0) {
      Attributes();
      left -= Element(left);
    }
    return out_.Take();
  }

 private:
  void Line(std::string_view ascii) {
    out_.Ascii(ascii);
    out_.EndLine();
  }

  void Header() {
    Line("hq");
    out_.Ascii("file=");
    if (random_.Chance(70)) out_.Encoded(drawingFile_);  // empty for a drawing never saved
    out_.EndLine();
    out_.Ascii("hk ");
    out_.Real(random_.Chance(80) ? 0.0 : random_.Uniform(-90.0, 90.0));
    out_.EndLine();
    out_.Ascii("hs");
    for (int k = 0; k < 16; ++k) {
      static constexpr double kScales[] = {100, 100, 50, 200, 1, 30};
      out_.Blank();
      out_.Real(kScales[random_.Below(6)]);
    }
    out_.EndLine();
    Line(random_.Chance(50) ? "hzs 841 594" : "hzs 1189 841");
    static constexpr std::string_view kSizeKeys[] = {"hcw", "hch"};
    for (auto key : kSizeKeys) {
      out_.Ascii(key);
      for (int k = 1; k <= 10; ++k) {
        static constexpr double kSizes[] = {2, 2.5, 3, 4, 5, 6, 7, 8, 9, 10};
        out_.Blank();
        out_.Real(kSizes[k - 1]);
      }
      out_.EndLine();
    }
    Line("hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1");
    // The host pads the colours of the text types into columns.
    Line("hcc      1      1      2      2      3      3      4      4      5      5");
    if (random_.Chance(50)) {
      out_.Ascii("hrgb");
      const int count = 8 + random_.Below(40);
      for (int k = 0; k < count; ++k) {
        out_.Blank();
        out_.Int(random_.Below(256) + 256 * random_.Below(256) + 65536 * random_.Below(256));
      }
      out_.EndLine();
    }
    if (random_.Chance(30)) Line("bz");
    out_.Ascii("hn");
    for (int k = 0; k < 4; ++k) {
      out_.Blank();
      out_.Real(Coordinate());
    }
    out_.EndLine();
    Line("lg0");
    Line("ly0");
    Line("lc2");
    Line("lt1");
    Line("cn2");
    Font(0);
  }

  void Font(std::size_t index) {
    out_.Ascii("cn\"$");
    out_.Encoded(fonts_[index]);
    out_.EndLine();
  }

  // Attribute lines between elements: most elements change nothing, some change one or two.
  void Attributes() {
    if (!random_.Chance(25)) return;
    const int changes = 1 + random_.Below(2);
    for (int c = 0; c < changes; ++c) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      switch (random_.Below(14)) {
        case 0: {
          const int group = random_.Below(16);
          out_.Ascii("lg");
          out_.Ascii(std::string_view(&kHex[group], 1));
          if (random_.Chance(30)) {
            out_.Blank();
            out_.Int(random_.Below(4));
          }
          out_.EndLine();
          if (random_.Chance(5)) {
            out_.Ascii("lgn");
            out_.Encoded(layerNames_[random_.Below(2)]);
            out_.EndLine();
          }
          break;
        }
        case 1:
        case 2: {
          const int layer = random_.Below(16);
          out_.Ascii("ly");
          out_.Ascii(std::string_view(&kHex[layer], 1));
          out_.EndLine();
          if (random_.Chance(5)) {
            out_.Ascii("lyn");
            out_.Encoded(layerNames_[random_.Below(2)]);
            out_.EndLine();
          }
          break;
        }
        case 3:
        case 4:
        case 5:
          Colour();
          break;
        case 6:
          out_.Ascii("lt");
          out_.Int(1 + random_.Below(9));
          out_.EndLine();
          break;
        case 7:
          out_.Ascii("lw");
          out_.Int(random_.Below(4) * 5);
          out_.EndLine();
          break;
        case 8:
          if (random_.Chance(40)) {
            // Arbitrary text size with its colour code.
            out_.Ascii("cn0 ");
            out_.Real(1.5 + random_.Below(20) * 0.5);
            out_.Blank();
            out_.Real(1.5 + random_.Below(20) * 0.5);
            out_.Blank();
            out_.Real(random_.Below(4) * 0.5);
            out_.Blank();
            out_.Int(1 + random_.Below(9));
          } else {
            out_.Ascii("cn");
            out_.Int(1 + random_.Below(10));
          }
          out_.EndLine();
          break;
        case 9:
          Font(static_cast<std::size_t>(random_.Below(3)));
          break;
        case 10:
          out_.Ascii("cc");
          out_.Int(random_.Below(9));
          out_.EndLine();
          break;
        case 11:
          out_.Ascii("pn");
          out_.Int(1 + random_.Below(9));
          out_.EndLine();
          break;
        case 12:
          out_.Ascii("z");
          out_.Int(1 + random_.Below(5));
          out_.EndLine();
          break;
        case 13: {
          const int number = 1 + random_.Below(99);
          out_.Ascii("hp");
          out_.Int(number);
          static constexpr std::string_view kSuffixes[] = {"", "", "-", "ln", "ci", "ch"};
          out_.Ascii(kSuffixes[random_.Below(6)]);
          out_.Blank();
          out_.Real(Coordinate());
          out_.Blank();
          out_.Real(Coordinate());
          out_.EndLine();
          out_.Ascii("hhp");
          out_.Int(number);
          out_.EndLine();
          break;
        }
      }
    }
  }

  void Colour() {
    const int pick = random_.Below(10);
    if (pick < 5) {
      out_.Ascii("lc");
      out_.Int(1 + random_.Below(9));
    } else if (pick < 8) {
      out_.Ascii("lc");
      out_.Int(101 + random_.Below(256));  // SXF colours
    } else {
      out_.Ascii("lc10 ");
      out_.Int(random_.Below(256) + 256 * random_.Below(256) + 65536 * random_.Below(256));
    }
    out_.EndLine();
  }

  // A coordinate in mm of a drawing at 1:100: often on a grid, often with all 15 digits.
  double Coordinate() {
    const double offset = random_.Uniform(-15000.0, 15000.0);
    switch (random_.Below(3)) {
      case 0:
        return static_cast<double>(static_cast<int64_t>(originX_ + offset) / 50 * 50);
      case 1:
        return static_cast<double>(static_cast<int64_t>((originY_ + offset) * 10)) / 10.0;
      default:
        return originX_ + offset;  // printed with 15 significant digits
    }
  }
  void Point() {
    out_.Real(Coordinate());
    out_.Blank();
    out_.Real(Coordinate());
  }
  void Points(int count) {
    for (int k = 0; k < count; ++k) {
      out_.Blank();
      Point();
    }
  }

  void LineRecord() {
    if (random_.Chance(10)) out_.Blank();  // the host sometimes starts a line record with a blank
    Point();
    out_.Blank();
    Point();
    out_.EndLine();
  }

  void Text(std::string_view keyword) {
    out_.Ascii(keyword);
    Points(2);
    out_.Ascii(" \"");
    out_.Encoded(texts_[static_cast<std::size_t>(random_.Below(static_cast<int>(texts_.size())))]);
    out_.EndLine();
  }

  // Writes one element (or a curve of several lines); returns how many elements it wrote.
  int64_t Element(int64_t left) {
    const int pick = random_.Below(100);
    if (pick < 55) {
      LineRecord();
      return 1;
    }
    if (pick < 60) {
      const int64_t lines = std::min<int64_t>(left, 2 + random_.Below(8));
      Line("pl");
      double x = Coordinate(), y = Coordinate();
      for (int64_t k = 0; k < lines; ++k) {
        const double nx = x + random_.Uniform(-500.0, 500.0);
        const double ny = y + random_.Uniform(-500.0, 500.0);
        out_.Real(x);
        out_.Blank();
        out_.Real(y);
        out_.Blank();
        out_.Real(nx);
        out_.Blank();
        out_.Real(ny);
        out_.EndLine();
        x = nx;
        y = ny;
      }
      Line("#");
      return lines;
    }
    if (pick < 66) {
      out_.Ascii("ci");
      Points(1);
      out_.Blank();
      out_.Real(random_.Uniform(1.0, 3000.0));
      out_.EndLine();
      return 1;
    }
    if (pick < 72) {
      out_.Ascii("ci");
      Points(1);
      out_.Blank();
      out_.Real(random_.Uniform(1.0, 3000.0));
      out_.Blank();
      out_.Real(random_.Uniform(0.0, 360.0));
      out_.Blank();
      out_.Real(random_.Uniform(0.0, 360.0));
      out_.Blank();
      out_.Real(random_.Chance(80) ? 1.0 : random_.Uniform(0.2, 1.0));  // flatness
      out_.Blank();
      out_.Real(random_.Chance(80) ? 0.0 : random_.Uniform(0.0, 180.0));  // tilt
      out_.EndLine();
      return 1;
    }
    if (pick < 80) {
      Text(kTextKeywords[static_cast<std::size_t>(random_.Below(10))]);
      return 1;
    }
    if (pick < 83) {
      out_.Ascii("pt");
      Points(1);
      out_.EndLine();
      return 1;
    }
    if (pick < 84) {
      out_.Ascii("pt");
      Points(1);
      out_.Blank();
      out_.Real(random_.Uniform(0.5, 5.0));
      out_.Blank();
      out_.Real(random_.Uniform(0.0, 360.0));
      out_.Blank();
      out_.Int(1 + random_.Below(20));
      out_.EndLine();
      return 1;
    }
    if (pick < 85) {
      out_.Ascii("BL");
      Points(1);
      out_.Blank();
      if (random_.Chance(50)) {
        out_.Ascii("\"");
        out_.Encoded(blockNames_[static_cast<std::size_t>(random_.Below(3))]);
      } else {
        out_.Ascii("BLOCK");
        out_.Int(random_.Below(100));
      }
      out_.EndLine();
      return 1;
    }
    if (pick < 90) {
      Line("msg");
      LineRecord();
      Text("cs");
      return 1;
    }
    if (pick < 96) {
      out_.Ascii("sl");
      Points(2 + random_.Below(3));
      out_.EndLine();
      return 1;
    }
    out_.Ascii(kRoundSolidKeywords[static_cast<std::size_t>(random_.Below(4))]);
    Points(1);
    out_.Blank();
    out_.Real(random_.Uniform(10.0, 2000.0));  // radius
    out_.Blank();
    out_.Real(1);  // flatness
    out_.Blank();
    out_.Real(0);  // tilt
    out_.Blank();
    out_.Real(random_.Uniform(0.0, 360.0));  // start angle
    out_.Blank();
    out_.Real(random_.Uniform(10.0, 360.0));  // sweep
    out_.Blank();
    out_.Int(random_.Below(8));
    out_.EndLine();
    return 1;
  }

  TGeneratorOptions options_;
  TRandom random_;
  TFileWriter out_;
  std::vector<std::string> texts_, fonts_, blockNames_, layerNames_;
  std::string drawingFile_;
  double originX_ = 0.0, originY_ = 0.0;
};

}  // namespace

std::string GenerateExchangeFile(const TGeneratorOptions& options) {
  return TGenerator(options).Run();
}
