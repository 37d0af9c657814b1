#include "ExchangeFileGenerator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

// A text encoded once up front, and whether it holds characters other than ASCII.
struct TEncodedText {
  std::string bytes;
  bool nonAscii = false;
};

// The forms of a real that the host never prints but other writers do.
enum class TRealForm { Host, TrailingZero, PlusSign, LeadingZeros, Exponent, SeventeenDigits };

// Collects the file's bytes. Lines are built from ASCII pieces and from texts that were encoded
// once up front, so that the encoder is not asked once per line. Counts what the file holds as
// it goes, for the generator to steer its mix and for the caller to see it.
class TFileWriter {
 public:
  explicit TFileWriter(TextEncoding encoding) : encoding_(encoding) {}

  bool Wide() const {
    return encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
  }

  TEncodedText Encode(std::u16string_view text) const {
    const bool nonAscii =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
    return {platform::EncodeText(text, encoding_), nonAscii};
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
    lineStart_ = out_.size();
  }

  void Ascii(std::string_view text) {
    NoteLineStart(text);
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
  void Encoded(const TEncodedText& text) {
    out_ += text.bytes;
    lineNonAscii_ = lineNonAscii_ || text.nonAscii;
  }
  void Real(double value, TRealForm form = TRealForm::Host) {
    // Like the host's printf: general format, up to 15 significant digits.
    char buffer[40];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string host(buffer, result.ptr);
    const std::string text = form == TRealForm::Host ? host : Unusual(host, value, form);
    ++counted_.numbers;
    if (text != host) ++counted_.unusualNumbers;
    Ascii(text);
  }
  void Int(int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
  void Blank() { Ascii(" "); }
  void EndLine() {
    Ascii("\r\n");
    ++counted_.lines;
    if (lineKeyword_) ++counted_.keywordLines;
    if (lineNonAscii_) counted_.nonAsciiLineBytes += static_cast<int64_t>(out_.size() - lineStart_);
    lineStart_ = out_.size();
    lineBegun_ = lineKeyword_ = lineNonAscii_ = false;
  }

  const TGeneratedMix& Counted() {
    counted_.bytes = static_cast<int64_t>(out_.size());
    return counted_;
  }
  std::string Take() { return std::move(out_); }
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  // A line carries a keyword when its first character that is not a blank is a letter or "#".
  void NoteLineStart(std::string_view text) {
    if (lineBegun_) return;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    const char c = text[first];
    lineBegun_ = true;
    lineKeyword_ = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
  }

  // `host` in one of the other forms; the value read back is the same (the 17 digits give the
  // value before the host's rounding). A form that would come out as the host's own is replaced
  // by a trailing zero.
  static std::string Unusual(const std::string& host, double value, TRealForm form) {
    const bool negative = host[0] == '-';
    const bool exponent = host.find_first_of("eE") != std::string::npos;
    switch (form) {
      case TRealForm::PlusSign:
        if (!negative) return "+" + host;
        [[fallthrough]];
      case TRealForm::LeadingZeros:
        return negative ? "-00" + host.substr(1) : "00" + host;
      case TRealForm::Exponent: {
        double rounded = 0.0;
        std::from_chars(host.data(), host.data() + host.size(), rounded);
        char buffer[40];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::scientific);
        std::string text(buffer, result.ptr);  // "1.5e+03"
        const std::size_t mark = text.find('e');
        std::size_t digits = mark + 1;
        if (text[digits] == '+') text.erase(digits, 1);
        if (text[digits] == '-') ++digits;
        while (digits + 1 < text.size() && text[digits] == '0')
          text.erase(digits, 1);
        return text;
      }
      case TRealForm::SeventeenDigits: {
        char buffer[40];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        std::string text(buffer, result.ptr);
        if (text != host) return text;
        break;
      }
      case TRealForm::TrailingZero:
      case TRealForm::Host:
        break;
    }
    if (exponent) return negative ? "-00" + host.substr(1) : "00" + host;
    return host + (host.find('.') == std::string::npos ? ".0" : "0");
  }

  TextEncoding encoding_;
  std::string out_;
  TGeneratedMix counted_;
  std::size_t lineStart_ = 0;
  bool lineBegun_ = false, lineKeyword_ = false, lineNonAscii_ = false;
};

class TGenerator {
 public:
  TGenerator(const TGeneratorOptions& options)
      : options_(options), mix_(options.mix), random_(options.seed), out_(options.encoding) {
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

  std::string Run(TGeneratedMix* counted) {
    const int64_t elements = options_.elements < 0 ? 0 : options_.elements;
    out_.Reserve(static_cast<std::size_t>(elements) * (out_.Wide() ? 110 : 55) + 4096);
    out_.Mark();
    Header();
    int64_t left = elements;
    while (left > 0) {
      Attributes();
      // Further attribute changes until the share of keyword lines is reached.
      for (int guard = 0;
           guard < 16 && Below(mix_.keywordLines, Counted().keywordLines, Counted().lines); ++guard)
        Attribute();
      left -= Element(left);
    }
    if (counted != nullptr) *counted = Counted();
    return out_.Take();
  }

 private:
  const TGeneratedMix& Counted() { return out_.Counted(); }

  // Whether a share steered towards `target` percent is still below it; never for a share left
  // to chance.
  static bool Below(double target, int64_t part, int64_t whole) {
    return target >= 0 && static_cast<double>(part) * 100.0 < target * static_cast<double>(whole);
  }
  bool FewNumbers() {
    const TGeneratedMix& counted = Counted();
    return mix_.numbersPerMB >= 0 && static_cast<double>(counted.numbers) * 1e6 <
                                         mix_.numbersPerMB * static_cast<double>(counted.bytes);
  }

  // A size, radius or angle; a whole number while the file needs more numbers to the megabyte.
  double Amount(double lo, double hi) {
    const double value = random_.Uniform(lo, hi);
    return FewNumbers() ? std::round(value) : value;
  }

  void Real(double value) {
    TRealForm form = TRealForm::Host;
    if (Below(mix_.unusualNumbers, Counted().unusualNumbers, Counted().numbers)) {
      form = static_cast<TRealForm>(1 + random_.Below(5));
    }
    out_.Real(value, form);
  }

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
    Real(random_.Chance(80) ? 0.0 : random_.Uniform(-90.0, 90.0));
    out_.EndLine();
    out_.Ascii("hs");
    for (int k = 0; k < 16; ++k) {
      static constexpr double kScales[] = {100, 100, 50, 200, 1, 30};
      out_.Blank();
      Real(kScales[random_.Below(6)]);
    }
    out_.EndLine();
    Line(random_.Chance(50) ? "hzs 841 594" : "hzs 1189 841");
    static constexpr std::string_view kSizeKeys[] = {"hcw", "hch"};
    for (auto key : kSizeKeys) {
      out_.Ascii(key);
      for (int k = 1; k <= 10; ++k) {
        static constexpr double kSizes[] = {2, 2.5, 3, 4, 5, 6, 7, 8, 9, 10};
        out_.Blank();
        Real(kSizes[k - 1]);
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
      Real(Coordinate());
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
    for (int c = 0; c < changes; ++c)
      Attribute();
  }

  void Attribute() {
    {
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
            Real(1.5 + random_.Below(20) * 0.5);
            out_.Blank();
            Real(1.5 + random_.Below(20) * 0.5);
            out_.Blank();
            Real(random_.Below(4) * 0.5);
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
          Real(Coordinate());
          out_.Blank();
          Real(Coordinate());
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
    int form = random_.Below(3);
    // Grid values are the short numbers: more of them, more numbers to the megabyte.
    if (mix_.numbersPerMB >= 0 && form != 1) form = FewNumbers() ? 0 : 2;
    switch (form) {
      case 0:
        return static_cast<double>(static_cast<int64_t>(originX_ + offset) / 50 * 50);
      case 1:
        return static_cast<double>(static_cast<int64_t>((originY_ + offset) * 10)) / 10.0;
      default:
        return originX_ + offset;  // printed with 15 significant digits
    }
  }
  void Point() {
    Real(Coordinate());
    out_.Blank();
    Real(Coordinate());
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
    int pick = random_.Below(100);
    if (mix_.nonAsciiBytes >= 0) {
      // Texts until the share of bytes in lines with other characters is reached, then none.
      const bool more = Below(mix_.nonAsciiBytes, Counted().nonAsciiLineBytes, Counted().bytes);
      if (more)
        pick = 72 + random_.Below(8);
      else if (pick >= 72 && pick < 80)
        pick = 0;
    }
    if (pick < 55) {
      LineRecord();
      return 1;
    }
    if (pick < 60) {
      const int64_t lines = std::min<int64_t>(left, 2 + random_.Below(8));
      Line("pl");
      double x = Coordinate(), y = Coordinate();
      for (int64_t k = 0; k < lines; ++k) {
        const double nx = x + Amount(-500.0, 500.0);
        const double ny = y + Amount(-500.0, 500.0);
        Real(x);
        out_.Blank();
        Real(y);
        out_.Blank();
        Real(nx);
        out_.Blank();
        Real(ny);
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
      Real(Amount(1.0, 3000.0));
      out_.EndLine();
      return 1;
    }
    if (pick < 72) {
      out_.Ascii("ci");
      Points(1);
      out_.Blank();
      Real(Amount(1.0, 3000.0));
      out_.Blank();
      Real(Amount(0.0, 360.0));
      out_.Blank();
      Real(Amount(0.0, 360.0));
      out_.Blank();
      Real(random_.Chance(80) ? 1.0 : random_.Uniform(0.2, 1.0));  // flatness
      out_.Blank();
      Real(random_.Chance(80) ? 0.0 : random_.Uniform(0.0, 180.0));  // tilt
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
      Real(Amount(0.5, 5.0));
      out_.Blank();
      Real(Amount(0.0, 360.0));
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
    Real(Amount(10.0, 2000.0));  // radius
    out_.Blank();
    Real(1);  // flatness
    out_.Blank();
    Real(0);  // tilt
    out_.Blank();
    Real(Amount(0.0, 360.0));  // start angle
    out_.Blank();
    Real(Amount(10.0, 360.0));  // sweep
    out_.Blank();
    out_.Int(random_.Below(8));
    out_.EndLine();
    return 1;
  }

  TGeneratorOptions options_;
  TGeneratorOptions::TMix mix_;
  TRandom random_;
  TFileWriter out_;
  std::vector<TEncodedText> texts_, fonts_, blockNames_, layerNames_;
  TEncodedText drawingFile_;
  double originX_ = 0.0, originY_ = 0.0;
};

}  // namespace

std::string GenerateExchangeFile(const TGeneratorOptions& options, TGeneratedMix* counted) {
  return TGenerator(options).Run(counted);
}
