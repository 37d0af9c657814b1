/*
 * Builds a synthetic drawing exchange file as one string of bytes, from a set of options and a
 * seed. The generator encodes its fixed texts first, then writes a header, alternates attribute
 * lines with elements until the requested number of elements is reached, and can end with a list
 * of layer states. Its output passes through a writer that encodes, appends and counts; the
 * generator reads those running counts back to decide what comes next. A single random stream
 * feeds all choices, so an added, removed or moved draw changes whatever follows it for the same
 * seed.
 */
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
  // Multiplying and offsetting the seed spreads neighbouring seeds such as 1 and 2 far apart in
  // the state. The arithmetic is unsigned, so overflow wraps and is well defined.
  explicit TRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}

  // The state only moves by a fixed odd step, and the shifts and multiplications scramble a copy
  // of it. One call is one draw.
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
    // The top 53 bits become a fraction from 0 up to but not including 1, which fills a double's
    // precision. With lo = -500, hi = 500 and a fraction of 0.25 the result is -250.
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * 0x1.0p-53);
  }
  // 0 never succeeds and 100 always does, but a draw is spent in either case, so changing a
  // percentage does not by itself shift the stream.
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
// Font() indexes the encoded copies of these, and Attribute() draws the index with a literal 3. A
// change in the number of entries has to be made there too.
constexpr std::array<std::u16string_view, 3> kFonts = {u"<ＭＳ ゴシック>", u"<ＭＳ 明朝>",
                                                       u"<MS UI Gothic>"};
// Element() draws from these with a literal 3.
constexpr std::array<std::u16string_view, 3> kBlockNames = {u"扉 W900", u"WC便器", u"窓-A"};
// Shared by the group names ("lgn") and the layer names ("lyn"), both drawn with a literal 2.
constexpr std::array<std::u16string_view, 2> kLayerNames = {u"通り芯", u"壁 外部"};
constexpr std::u16string_view kDrawingFile = u"C:\\jww\\図面 1階平面.jww";

// Element() draws one with a literal 10, so the length of this array and that number belong
// together.
constexpr std::array<std::string_view, 10> kTextKeywords = {"ch", "cv", "cs", "cr", "co",
                                                            "cp", "ct", "ck", "cz", "c2"};
constexpr std::array<std::string_view, 4> kRoundSolidKeywords = {"sc", "se", "so", "sg"};

// A text encoded once up front, and whether it holds characters other than ASCII.
struct TEncodedText {
  // Already in the file's encoding, ready to be appended unchanged.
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

  // True when an ASCII character takes two bytes, which Ascii() and the size estimate in Run()
  // both depend on.
  bool Wide() const {
    return encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
  }

  // Touches neither the output nor the counts, so it can run before Mark(). The test looks at
  // UTF-16 units; both halves of a surrogate pair lie above 0x80 and count as non-ASCII.
  TEncodedText Encode(std::u16string_view text) const {
    const bool nonAscii =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
    return {platform::EncodeText(text, encoding_), nonAscii};
  }

  // Has to come before the first line, since a byte order mark is only one at the very start of
  // the data. The Ansi encoding has none.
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
    // The mark belongs to no line: it is part of the total bytes, but is kept out of the first
    // line's length.
    lineStart_ = out_.size();
  }

  // Takes ASCII only, because the wide encodings are made by pairing each character with a zero
  // byte: "A" becomes 41 00 in little endian and 00 41 in big endian.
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
  // Does not look for the start of a line. The generator opens its lines with an ASCII piece, so
  // the keyword test has been settled by the time an encoded text arrives.
  void Encoded(const TEncodedText& text) {
    out_ += text.bytes;
    lineNonAscii_ = lineNonAscii_ || text.nonAscii;
  }
  void Real(double value, TRealForm form = TRealForm::Host) {
    // Like the host's printf: general format, up to 15 significant digits.
    char buffer[40];
    // std::to_chars ignores the locale, so the decimal separator stays a point. It writes no
    // terminating zero, hence the use of result.ptr. The sum 0.1 + 0.2 prints as "0.3" at 15
    // digits.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string host(buffer, result.ptr);
    const std::string text = form == TRealForm::Host ? host : Unusual(host, value, form);
    ++counted_.numbers;
    // Decided by comparing the texts, not by the form asked for, so a number that still looks like
    // the host's is not counted as unusual.
    if (text != host) ++counted_.unusualNumbers;
    Ascii(text);
  }
  // Integers written here are not added to the count of numbers. Only Real() feeds that count, and
  // with it the steering by numbers per megabyte.
  void Int(int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
  void Blank() { Ascii(" "); }
  // The line end goes out before the length is taken, so a line's bytes include its CR LF: ten
  // ASCII characters make 12 bytes, or 24 in UTF-16.
  void EndLine() {
    Ascii("\r\n");
    ++counted_.lines;
    if (lineKeyword_) ++counted_.keywordLines;
    // One non-ASCII text is enough to count the whole line, with its keyword and coordinates.
    if (lineNonAscii_) counted_.nonAsciiLineBytes += static_cast<int64_t>(out_.size() - lineStart_);
    lineStart_ = out_.size();
    lineBegun_ = lineKeyword_ = lineNonAscii_ = false;
  }

  // The byte count is brought up to date only here, so read it through this call. It includes an
  // unfinished line, while the line counts cover finished lines only. The reference is to the live
  // counters: copy what must be kept.
  const TGeneratedMix& Counted() {
    counted_.bytes = static_cast<int64_t>(out_.size());
    return counted_;
  }
  // Moves the buffer out, which ends the writer's use. Read Counted() first, because it measures
  // this buffer.
  std::string Take() { return std::move(out_); }
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  // A line carries a keyword when its first character that is not a blank is a letter or "#".
  void NoteLineStart(std::string_view text) {
    // Once a character other than a blank has been seen, later pieces of the same line cannot
    // change the verdict; EndLine() resets it.
    if (lineBegun_) return;
    const std::size_t first = text.find_first_not_of(' ');
    // A piece of blanks alone decides nothing, so a line record that starts with a blank is still
    // judged by its first number.
    if (first == std::string_view::npos) return;
    const char c = text[first];
    lineBegun_ = true;
    // Numbers begin with a digit or a sign and so leave the line counted as plain data.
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
        // "12.5" becomes "+12.5". A negative number has no room for a plus sign and falls through
        // to the leading zeros: "-12.5" becomes "-0012.5".
        if (!negative) return "+" + host;
        [[fallthrough]];
      case TRealForm::LeadingZeros:
        return negative ? "-00" + host.substr(1) : "00" + host;
      case TRealForm::Exponent: {
        // Reads the host's 15 digits back first, so that the exponent form stands for the printed
        // value and not for the unrounded one.
        double rounded = 0.0;
        std::from_chars(host.data(), host.data() + host.size(), rounded);
        char buffer[40];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::scientific);
        std::string text(buffer, result.ptr);  // "1.5e+03"
        // Strips the exponent to its shortest form: "1.5e+03" loses the plus sign and then the
        // zero, giving "1.5e3". For "5e-02" the minus sign is stepped over and kept, giving
        // "5e-2".
        const std::size_t mark = text.find('e');
        std::size_t digits = mark + 1;
        if (text[digits] == '+') text.erase(digits, 1);
        if (text[digits] == '-') ++digits;
        // Stops before the last digit, so that zero, "0e+00", ends as "0e0" and keeps an exponent.
        while (digits + 1 < text.size() && text[digits] == '0')
          text.erase(digits, 1);
        return text;
      }
      case TRealForm::SeventeenDigits: {
        char buffer[40];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        std::string text(buffer, result.ptr);
        // A value such as 0.1 gains digits ("0.10000000000000001"), but 50 prints as "50" either
        // way and goes on to the trailing zero below.
        if (text != host) return text;
        break;
      }
      case TRealForm::TrailingZero:
      case TRealForm::Host:
        break;
    }
    // A zero appended after an exponent would change the value, "1e-05" turning into "1e-050", so
    // such numbers get leading zeros: "001e-05".
    if (exponent) return negative ? "-00" + host.substr(1) : "00" + host;
    // A whole number needs the point as well: "50" becomes "50.0" and "2.5" becomes "2.50".
    // Without the point, the added zero would multiply the value by ten.
    return host + (host.find('.') == std::string::npos ? ".0" : "0");
  }

  TextEncoding encoding_;
  std::string out_;
  // The bytes field is stale until Counted() refreshes it; the others are kept as the output
  // grows.
  TGeneratedMix counted_;
  // Offset in out_ of the current line's first byte.
  std::size_t lineStart_ = 0;
  bool lineBegun_ = false, lineKeyword_ = false, lineNonAscii_ = false;
};

// Pieces of the texts of a drawing, composed by TGenerator::VariedText into texts of many forms.
constexpr std::u16string_view kRooms[] = {u"居間",
                                          u"食堂",
                                          u"台所",
                                          u"居間・食堂・台所",
                                          u"寝室",
                                          u"主寝室",
                                          u"和室",
                                          u"洋室",
                                          u"子供室",
                                          u"書斎",
                                          u"浴室",
                                          u"洗面脱衣室",
                                          u"便所",
                                          u"玄関",
                                          u"ホール",
                                          u"廊下",
                                          u"納戸",
                                          u"物入",
                                          u"押入",
                                          u"クローゼット",
                                          u"ウォークインクローゼット",
                                          u"バルコニー",
                                          u"事務室",
                                          u"会議室",
                                          u"応接室",
                                          u"倉庫",
                                          u"機械室",
                                          u"更衣室",
                                          u"湯沸室",
                                          u"エントランス",
                                          u"駐車場",
                                          u"屋上",
                                          u"階段室",
                                          u"ＥＶホール",
                                          u"ＰＳ",
                                          u"多目的トイレ",
                                          u"ポーチ",
                                          u"土間",
                                          u"ロフト",
                                          u"吹抜",
                                          u"パントリー"};
// Pick() reduces a draw by the length of the list, so adding or removing an entry in any of these
// piece lists changes which piece a given draw selects.
constexpr std::u16string_view kMaterials[] = {u"石膏ボード",
                                              u"強化石膏ボード",
                                              u"構造用合板",
                                              u"ｺﾝｸﾘｰﾄ",
                                              u"鉄筋コンクリート",
                                              u"断熱材",
                                              u"グラスウール",
                                              u"押出法ポリスチレンフォーム",
                                              u"土台",
                                              u"大引",
                                              u"根太",
                                              u"柱",
                                              u"梁",
                                              u"間柱",
                                              u"筋違",
                                              u"胴差",
                                              u"垂木",
                                              u"野地板",
                                              u"フローリング",
                                              u"クッションフロア",
                                              u"磁器質タイル",
                                              u"ビニルクロス",
                                              u"珪藻土塗り",
                                              u"モルタル金ゴテ",
                                              u"ALCパネル",
                                              u"ＲＣ壁",
                                              u"鉄骨",
                                              u"ＳＵＳ",
                                              u"木製建具",
                                              u"アルミサッシ",
                                              u"透湿防水シート",
                                              u"ガルバリウム鋼板",
                                              u"アスファルトルーフィング",
                                              u"防湿フィルム",
                                              u"合板下地",
                                              u"ケイカル板",
                                              u"長尺シート",
                                              u"タイルカーペット"};
constexpr std::u16string_view kNotes[] = {u"既存",       u"新設",      u"撤去",
                                          u"移設",       u"現場合せ",  u"指定色",
                                          u"別途工事",   u"参考図",    u"詳細は別図による",
                                          u"取合い注意", u"要確認",    u"仮設",
                                          u"施主支給",   u"見え掛り",  u"隠れ線",
                                          u"有効開口",   u"防火戸",    u"防火設備",
                                          u"点検口",     u"換気扇",    u"手摺 H=800",
                                          u"段差なし",   u"勾配 1/50", u"排水溝",
                                          u"天井埋込",   u"ｺﾝｾﾝﾄ 2口", u"照明器具",
                                          u"分電盤",     u"給湯器",    u"室外機置場"};
constexpr std::u16string_view kFloors[] = {u"1階",  u"2階",   u"3階",  u"地下1階",
                                           u"屋上", u"中2階", u"塔屋", u"基礎"};
constexpr std::u16string_view kDrawings[] = {
    u"平面図", u"立面図",   u"断面図",   u"矩計図", u"配置図", u"展開図", u"天井伏図",
    u"床伏図", u"小屋伏図", u"基礎伏図", u"建具表", u"仕上表", u"詳細図", u"設備図"};
constexpr std::u16string_view kProducts[] = {u"ｱﾙﾐｻｯｼ", u"ｽﾁｰﾙﾄﾞｱ",   u"ﾕﾆｯﾄﾊﾞｽ", u"ｼｽﾃﾑｷｯﾁﾝ",
                                             u"ｶｳﾝﾀｰ",  u"ﾚﾝｼﾞﾌｰﾄﾞ",  u"ﾄｲﾚ",     u"洗面化粧台",
                                             u"ｴｱｺﾝ",   u"ｸﾛｰｾﾞｯﾄﾞｱ", u"ｼｬｯﾀｰ",   u"ﾌﾞﾗｲﾝﾄﾞ"};
// Plain ASCII throughout, so a text made of one of these does not add its line to the non-ASCII
// bytes.
constexpr std::u16string_view kLabels[] = {
    u"UP",          u"DN",      u"N",         u"PS",          u"EV",   u"DS",
    u"SECTION A-A", u"PLAN 1F", u"ELEVATION", u"Scale 1:100", u"REF.", u"TYP.",
    u"NOTE",        u"WC",      u"UB",        u"WIC",         u"SIC",  u"LDK"};
constexpr std::u16string_view kMarks[] = {u"AW", u"WD", u"SD", u"AD", u"SW", u"D", u"W", u"FIX"};
constexpr std::u16string_view kLevels[] = {u"FL",  u"GL",  u"SL",      u"CH=",  u"天井高 CH=",
                                           u"▽GL", u"▽FL", u"床高 FL", u"軒高 "};
constexpr std::u16string_view kCircled[] = {u"①", u"②", u"③", u"④", u"⑤", u"⑥", u"⑦",
                                            u"⑧", u"⑨", u"⑩", u"⑪", u"⑫", u"⑬", u"⑭",
                                            u"⑮", u"⑯", u"⑰", u"⑱", u"⑲", u"⑳"};
// The position is the digit's value, which WideNumber() relies on; the order must stay 0 to 9.
constexpr std::u16string_view kWideDigits[] = {u"０", u"１", u"２", u"３", u"４",
                                               u"５", u"６", u"７", u"８", u"９"};
constexpr std::u16string_view kWideGrid[] = {u"Ｘ", u"Ｙ"};
// Joining pieces, each encoded once like the others.
constexpr std::u16string_view kSigns[] = {u"帖", u"㎡",   u"×",  u"φ",      u"□-", u"±",
                                          u"※",  u"（",   u"）", u"通り",   u"の", u"は",
                                          u"、", u"改訂", u"第", u"回変更", u"△",  u"通り芯 "};
// Each enumerator is the index of its piece in kSigns, so both lists must change together and in
// the same order. kMats is entry 0 and kGridLines is entry 17. The enum is unscoped so that it can
// serve directly as an index.
enum TSign {
  kMats,
  kSquareMetres,
  kTimes,
  kDiameter,
  kSquarePipe,
  kPlusMinus,
  kNote,
  kOpen,
  kClose,
  kGridLine,
  kOf,
  kTopic,
  kComma,
  kRevised,
  kNumberPrefix,
  kChangeSuffix,
  kDelta,
  kGridLines
};

// The pieces, encoded once for the file's encoding.
struct TVariedTextPieces {
  // Empty unless the options ask for varied texts. Signs and wide digits are reached by index, the
  // other lists by a random pick.
  std::vector<TEncodedText> rooms, materials, notes, floors, drawings, products, labels, marks,
      levels, circled, wideDigits, wideGrid, signs;
};

// Ties a source list to the vector that receives its encoded form. It owns neither: the texts are
// static, and the vector must outlive this record.
struct TPieceList {
  const std::u16string_view* begin;
  const std::u16string_view* end;
  std::vector<TEncodedText>* encoded;
};
// Deduces the length from the array itself, so a list can grow without a count to maintain.
template <std::size_t N>
TPieceList Pieces(const std::u16string_view (&texts)[N], std::vector<TEncodedText>& encoded) {
  return {texts, texts + N, &encoded};
}
// Joins the thirteen lists with their vectors, so that one loop can encode them all. A new list
// needs an entry here, or its vector stays empty and Pick() has nothing to choose from.
std::array<TPieceList, 13> VariedTextPieces(TVariedTextPieces& p) {
  return {
      Pieces(kRooms, p.rooms),     Pieces(kMaterials, p.materials),   Pieces(kNotes, p.notes),
      Pieces(kFloors, p.floors),   Pieces(kDrawings, p.drawings),     Pieces(kProducts, p.products),
      Pieces(kLabels, p.labels),   Pieces(kMarks, p.marks),           Pieces(kLevels, p.levels),
      Pieces(kCircled, p.circled), Pieces(kWideDigits, p.wideDigits), Pieces(kWideGrid, p.wideGrid),
      Pieces(kSigns, p.signs)};
}

class TGenerator {
 public:
  // Encodes the texts once and then settles the weights and the origin. Encoding spends no draws,
  // so asking for varied texts does not shift the stream before the first element.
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
    if (options_.variedTexts) {
      // The list records are temporary, but their pointers lead into pieces_, so the encoded texts
      // remain after the loop.
      for (const TPieceList& list : VariedTextPieces(pieces_))
        for (auto piece = list.begin; piece != list.end; ++piece)
          list.encoded->push_back(out_.Encode(*piece));
    }
    SetPickWeights();
    // A drawing of a few tens of metres at 1:100, placed anywhere around the origin.
    originX_ = random_.Uniform(-20000.0, 20000.0);
    originY_ = random_.Uniform(-20000.0, 20000.0);
  }

  // Good for one call per generator, since the buffer is moved out at the end. `counted` may be
  // null when the caller does not want the figures.
  std::string Run(TGeneratedMix* counted) {
    // A negative request is treated as zero, which leaves the header and, if asked for, the list
    // of states.
    const int64_t elements = options_.elements < 0 ? 0 : options_.elements;
    // An estimate only, to save reallocations: 1000 elements reserve 59,096 bytes, or 114,096 in
    // UTF-16. The string still grows if the lines turn out longer.
    out_.Reserve(static_cast<std::size_t>(elements) * (out_.Wide() ? 110 : 55) + 4096);
    out_.Mark();
    Header();
    int64_t left = elements;
    while (left > 0) {
      // Attribute lines are measured as a difference in lines because one change can write two,
      // such as "hp" followed by "hhp".
      const int64_t linesBefore = Counted().lines;
      Attributes();
      // Further attribute changes until the share of keyword lines is reached.
      for (int guard = 0;
           guard < 16 && Below(mix_.keywordLines, Counted().keywordLines, Counted().lines); ++guard)
        Attribute();
      attributeLines_ += Counted().lines - linesBefore;
      // Empty weights mean that the options named no shares.
      const TElementKind kind = pickWeights_.empty() ? OwnKind() : SharedKind();
      const int64_t written = Element(kind, left);
      // Counts elements, not lines or calls: a curve of five lines adds five. Element() writes at
      // least one and never more than `left`, so the loop ends exactly at the requested number.
      kinds_[static_cast<std::size_t>(kind)] += written;
      left -= written;
    }
    if (options_.lateHeader) StateList();
    if (counted != nullptr) {
      *counted = Counted();
      counted->attributeLines = attributeLines_;
      counted->kinds = kinds_;
    }
    return out_.Take();
  }

 private:
  const TGeneratedMix& Counted() { return out_.Counted(); }

  // Whether a share steered towards `target` percent is still below it; never for a share left
  // to chance.
  static bool Below(double target, int64_t part, int64_t whole) {
    // Multiplied out instead of divided, so an empty whole is harmless: 0 < 0 is false and nothing
    // is steered yet. With a target of 30, 2 of 10 is below (200 < 300) and 3 of 10 is not.
    return target >= 0 && static_cast<double>(part) * 100.0 < target * static_cast<double>(whole);
  }
  // A megabyte is 1,000,000 bytes here, counted after encoding. 50 numbers in 1000 bytes make
  // 50,000 to the megabyte, so a target of 60,000 still asks for more. A negative target switches
  // the steering off.
  bool FewNumbers() {
    const TGeneratedMix& counted = Counted();
    return mix_.numbersPerMB >= 0 && static_cast<double>(counted.numbers) * 1e6 <
                                         mix_.numbersPerMB * static_cast<double>(counted.bytes);
  }

  // A size, radius or angle; a whole number while the file needs more numbers to the megabyte.
  double Amount(double lo, double hi) {
    // Drawn before the decision, so the amount costs one draw either way. Rounding shortens the
    // text, which fits more numbers into a megabyte; it can also reach the upper bound itself, as
    // 2999.7 becomes 3000.
    const double value = random_.Uniform(lo, hi);
    return FewNumbers() ? std::round(value) : value;
  }

  void Real(double value) {
    TRealForm form = TRealForm::Host;
    // The extra draw for the form is spent only while the share is short. The first number of a
    // file keeps the host's form, because nothing has been counted yet.
    if (Below(mix_.unusualNumbers, Counted().unusualNumbers, Counted().numbers)) {
      // Yields 1 to 5, which skips Host at 0. It relies on Host being the first of six
      // enumerators.
      form = static_cast<TRealForm>(1 + random_.Below(5));
    }
    out_.Real(value, form);
  }

  void Line(std::string_view ascii) {
    out_.Ascii(ascii);
    out_.EndLine();
  }

  // Writes the settings that precede the elements and ends with a full set of starting attributes,
  // so that the first element does not depend on a random change having come before it. Numbers
  // inside the literal lines bypass Real() and are not counted as numbers.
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
      // 100 is listed twice to make it twice as likely as each of the other scales.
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
        // Packs three values of 0 to 255 into one number: 10, 20 and 30 give 10 + 5120 + 1966080 =
        // 1971210. The largest is 16777215.
        out_.Int(random_.Below(256) + 256 * random_.Below(256) + 65536 * random_.Below(256));
      }
      out_.EndLine();
    }
    // The draw comes first in the condition, so it is spent even when late header lines are on,
    // and the choice of that option does not shift the rest of the header.
    if (random_.Chance(30) && !options_.lateHeader) Line("bz");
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

  // `index` must be below the number of fonts. The quote opened here is not closed; the line end
  // finishes the name.
  void Font(std::size_t index) {
    out_.Ascii("cn\"$");
    out_.Encoded(fonts_[index]);
    out_.EndLine();
  }

  // Attribute lines between elements: most elements change nothing, some change one or two.
  void Attributes() {
    // With no change due, this costs a single draw. Otherwise one or two changes follow, and a
    // change may replace the one just made.
    if (!random_.Chance(options_.attributeChanges)) return;
    const int changes = 1 + random_.Below(2);
    for (int c = 0; c < changes; ++c)
      Attribute();
  }

  void Attribute() {
    {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Fourteen equal slots, some sharing a branch as weights: a colour change has 3 in 14, a
      // layer change 2 in 14, and the other kinds 1 in 14 each.
      switch (random_.Below(14)) {
        case 0: {
          const int group = random_.Below(16);
          out_.Ascii("lg");
          // A group or layer is one hexadecimal digit, so 10 is written as "A".
          out_.Ascii(std::string_view(&kHex[group], 1));
          out_.EndLine();
          // A state behind the number belongs to the host's list of states, never to an
          // element's group; the draws stay, so that a seed's files keep the rest of their lines.
          if (random_.Chance(30)) random_.Below(4);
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
          // Gives 0, 5, 10 or 15.
          out_.Int(random_.Below(4) * 5);
          out_.EndLine();
          break;
        case 8:
          if (random_.Chance(40)) {
            // Arbitrary text size with its colour code.
            out_.Ascii("cn0 ");
            // Width and height are drawn separately, each from 1.5 to 11 in steps of 0.5, so the
            // characters need not have usual proportions.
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
          // Drawn once because both lines must carry the same number: the first gives the point
          // its coordinates, as in "hp7ln x y", and the second refers back to it as "hhp7".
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
    // Half the changes take colours 1 to 9, three in ten take 101 to 356, and two in ten write
    // colour 10 followed by a packed value built as in the header.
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
        // The integer division drops the remainder, towards zero on both sides: 1234.7 becomes
        // 1200 and -1234.7 becomes -1200.
        return static_cast<double>(static_cast<int64_t>(originX_ + offset) / 50 * 50);
      case 1:
        // Cuts to one decimal instead of rounding: 123.46 becomes 1234 and then 123.4.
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
  // Puts a blank before each point, so it can directly follow a keyword: "ch" with two points
  // gives "ch x y x y". Point() itself adds none in front.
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

  // The keyword, two points and the text after an opening quote. No closing quote is written; the
  // text runs to the end of the line.
  void Text(std::string_view keyword) {
    out_.Ascii(keyword);
    Points(2);
    out_.Ascii(" \"");
    if (options_.variedTexts)
      VariedText();
    else
      out_.Encoded(
          texts_[static_cast<std::size_t>(random_.Below(static_cast<int>(texts_.size())))]);
    // The counter moves only with late headers on, since the left operand is tested first. Texts
    // 50, 100, 150 and so on get the extra line. Measured dimensions write their own text and are
    // not counted.
    if (options_.lateHeader && ++textsWritten_ % 50 == 0) LateHeaderLine();
    out_.EndLine();
  }

  // A lone CR ends the text, and a header line follows before the text's line end: sizes,
  // spacings and colours of the text types that change from one to the next, or "bz".
  void LateHeaderLine() {
    static constexpr std::string_view kKeys[] = {"hcw", "hch", "hcd", "hcc", "bz"};
    // Starts at 1, so the 50th text brings "hch", the 100th "hcd", the 150th "hcc", the 200th "bz"
    // and the 250th "hcw".
    const std::size_t late = textsWritten_ / 50;
    const std::string_view key = kKeys[late % std::size(kKeys)];
    // The writer does not see this CR as a line end. The text and the header piece behind it count
    // as one line, under the text's own keyword.
    out_.Ascii("\r");
    out_.Ascii(key);
    if (key == "bz") return;
    for (int k = 1; k <= 10; ++k) {
      out_.Blank();
      // Shifts the ten values from one late line to the next. At the 50th text the step is 1, and
      // the sizes run from 2 to 6.5; the colours are wrapped into 1 to 9.
      const auto step = static_cast<int64_t>(late % 7);
      if (key == "hcc")
        out_.Int(1 + (k + step) % 9);
      else
        Real(1.0 + 0.5 * static_cast<double>(k + step));
    }
  }

  // The host's list of layer group and layer states after the elements: most places editable
  // and shown (11), some shown only (1), a few hidden (0); none protected, so that every element
  // still moves where the table says.
  void StateList() {
    // Writes a "#" line and then 16 groups of one group line and 16 layer lines, 273 lines in all.
    // They enter the writer's counts, but not the attribute lines, which are summed only between
    // elements.
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr int kStates[] = {11, 11, 11, 11, 11, 1, 1, 0};
    Line("#");
    for (int group = 0; group < 16; ++group) {
      out_.Ascii("lg");
      out_.Ascii(std::string_view(&kHex[group], 1));
      out_.Blank();
      // Only the first five states are in reach, and these are all 11, so groups are always
      // editable. The order of kStates matters here.
      out_.Int(group == 0 ? 11 : kStates[random_.Below(5)]);
      out_.EndLine();
      for (int layer = 0; layer < 16; ++layer) {
        out_.Ascii("ly");
        out_.Ascii(std::string_view(&kHex[layer], 1));
        out_.Blank();
        // Layers draw from all eight entries: five in eight are 11, two are 1 and one is 0.
        out_.Int(kStates[random_.Below(8)]);
        out_.EndLine();
      }
    }
  }

  // Needs a list with entries, as the draw is reduced by its length. The varied pieces are filled
  // only when the options ask for them, so those lists may be used only then.
  const TEncodedText& Pick(const std::vector<TEncodedText>& pieces) {
    return pieces[static_cast<std::size_t>(random_.Below(static_cast<int>(pieces.size())))];
  }
  void Piece(const std::vector<TEncodedText>& pieces) { out_.Encoded(Pick(pieces)); }
  void Sign(TSign sign) { out_.Encoded(pieces_.signs[sign]); }
  // Takes values of zero and above, since a minus sign has no entry among the digits. 12 gives
  // "１２".
  void WideNumber(int64_t value) {
    const std::string digits = std::to_string(value);
    for (char digit : digits)
      out_.Encoded(pieces_.wideDigits[static_cast<std::size_t>(digit - '0')]);
  }
  // A value with one decimal now and then ("6", "6.5").
  void Decimal(int whole, bool half) {
    out_.Int(whole);
    if (half) out_.Ascii(".5");
  }

  // One of the texts a drawing holds: room names with their area, materials with their thickness
  // or pitch, notes, numbered notes, marks of doors and windows, levels, grid lines, sizes,
  // titles, products in half-width katakana, English labels, short sentences and revisions.
  void VariedText() {
    // Picks a form and then composes it from encoded pieces and ASCII. Digits go through Int() and
    // do not count as numbers. The line counts as non-ASCII only if a piece with such characters
    // was used.
    const TVariedTextPieces& p = pieces_;
    // Mostly Japanese, as in the drawings of the host's users; marks, labels and revisions share
    // one sixteenth.
    static constexpr int kForms[16] = {0, 0, 0, 0, 3, 3, 5, 6, 14, 14, 11, 12, 9, 8, 10, 7};
    int form = kForms[random_.Below(16)];
    // Splits the one slot of form 7 three ways, so marks, labels and revisions each come up once
    // in 48 texts. Form 15 has no case of its own and is handled by the default branch.
    if (form == 7) form = std::array{7, 13, 15}[static_cast<std::size_t>(random_.Below(3))];
    switch (form) {
      case 0:
        Piece(p.rooms);
        switch (random_.Below(4)) {
          case 0:
            out_.Blank();
            Decimal(2 + random_.Below(23), random_.Chance(30));
            Sign(kMats);
            break;
          case 1:
            out_.Blank();
            Decimal(3 + random_.Below(120), random_.Chance(50));
            Sign(kSquareMetres);
            break;
          case 2:
            // A second room in brackets, drawn independently, so both can be the same.
            Sign(kOpen);
            Piece(p.rooms);
            Sign(kClose);
            break;
          default:
            if (random_.Chance(40)) out_.Int(1 + random_.Below(5));
            break;
        }
        break;
      case 3:
      case 4: {
        Piece(p.materials);
        static constexpr std::string_view kThickness[] = {"9",  "12", "12.5", "15",  "21",
                                                          "24", "50", "100",  "150", "180"};
        switch (random_.Below(4)) {
          case 0:
            out_.Ascii(" t=");
            out_.Ascii(kThickness[random_.Below(10)]);
            break;
          case 1:
            out_.Ascii(" @");
            out_.Int(
                std::array{303, 455, 910, 150, 200}[static_cast<std::size_t>(random_.Below(5))]);
            break;
          case 2:
            out_.Blank();
            // Sizes from 30 to 315 in steps of 15, as in "60×120".
            out_.Int(30 + 15 * random_.Below(20));
            Sign(kTimes);
            out_.Int(30 + 15 * random_.Below(20));
            break;
          default:
            break;
        }
        break;
      }
      case 5:
        if (random_.Chance(50)) Sign(kNote);
        Piece(p.notes);
        if (random_.Chance(30)) {
          Sign(kOpen);
          Piece(p.rooms);
          Sign(kClose);
        }
        break;
      case 6:
        Piece(p.circled);
        Piece(random_.Chance(50) ? p.notes : p.materials);
        break;
      case 7:
        Piece(p.marks);
        if (random_.Chance(60)) out_.Ascii("-");
        out_.Int(1 + random_.Below(30));
        break;
      case 8:
        Piece(p.levels);
        if (random_.Chance(15)) {
          Sign(kPlusMinus);
          out_.Int(0);
        } else {
          out_.Ascii(random_.Chance(80) ? "+" : "-");
          out_.Int(10 * random_.Below(300));
        }
        break;
      case 9:
        // Either the short ASCII form such as "X5" or the full-width one such as "Ｘ５通り", at times
        // with a prefix.
        if (random_.Chance(50)) {
          out_.Ascii(random_.Chance(50) ? "X" : "Y");
          out_.Int(1 + random_.Below(12));
        } else {
          if (random_.Chance(30)) Sign(kGridLines);
          Piece(p.wideGrid);
          WideNumber(1 + random_.Below(12));
          Sign(kGridLine);
        }
        break;
      case 10:
        switch (random_.Below(4)) {
          case 0:
            out_.Ascii("W");
            out_.Int(300 + 10 * random_.Below(200));
            Sign(kTimes);
            out_.Ascii("H");
            out_.Int(300 + 10 * random_.Below(200));
            break;
          case 1:
            Sign(kDiameter);
            out_.Int(std::array{13, 20, 25, 50, 75, 100,
                                150}[static_cast<std::size_t>(random_.Below(7))]);
            break;
          case 2:
            // Composes a square section such as "□-75×50×2.5", where only the last value can carry
            // a half.
            Sign(kSquarePipe);
            out_.Int(50 + 25 * random_.Below(8));
            Sign(kTimes);
            out_.Int(50 + 25 * random_.Below(8));
            Sign(kTimes);
            Decimal(2 + random_.Below(6), random_.Chance(40));
            break;
          default:
            out_.Ascii("L=");
            out_.Int(100 + 5 * random_.Below(2000));
            break;
        }
        break;
      case 11:
        Piece(p.floors);
        Piece(p.drawings);
        if (random_.Chance(60)) {
          out_.Ascii(" S=1/");
          out_.Int(std::array{1, 5, 10, 20, 30, 50, 100, 200,
                              500}[static_cast<std::size_t>(random_.Below(9))]);
        }
        break;
      case 12:
        Piece(p.products);
        out_.Blank();
        if (random_.Chance(50)) {
          Piece(p.marks);
          out_.Int(1 + random_.Below(20));
        } else {
          out_.Int(600 + 10 * random_.Below(150));
        }
        break;
      case 13:
        Piece(p.labels);
        break;
      case 14:
        Piece(p.rooms);
        Sign(kOf);
        Piece(p.materials);
        Sign(kTopic);
        Piece(p.notes);
        if (random_.Chance(40)) {
          Sign(kComma);
          Piece(p.notes);
        }
        break;
      default:
        if (random_.Chance(50)) {
          Sign(kDelta);
          out_.Int(1 + random_.Below(9));
          out_.Blank();
          out_.Int(2020 + random_.Below(7));
          out_.Ascii(".");
          out_.Int(1 + random_.Below(12));
          out_.Ascii(".");
          // Stops at 28, so the day exists in whichever month was drawn.
          out_.Int(1 + random_.Below(28));
          out_.Blank();
          Sign(kRevised);
        } else {
          Sign(kNumberPrefix);
          WideNumber(1 + random_.Below(20));
          Sign(kChangeSuffix);
        }
        break;
    }
  }

  // The kind of the next element in the generator's own mix.
  TElementKind OwnKind() {
    // Spent even when the steering below replaces it, so the choice of a kind costs at least one
    // draw.
    int pick = random_.Below(100);
    if (mix_.nonAsciiBytes >= 0) {
      // Texts until the share of bytes in lines with other characters is reached, then none.
      const bool more = Below(mix_.nonAsciiBytes, Counted().nonAsciiLineBytes, Counted().bytes);
      if (more)
        pick = 72 + random_.Below(8);
      else if (pick >= 72 && pick < 80)
        pick = 0;
    }
    // The upper end of each kind's picks, in the order of TElementKind.
    static constexpr std::array<int, kElementKindCount> kEnds = {55, 60, 66, 72, 80, 83,
                                                                 84, 85, 90, 96, 100};
    // Finds the first end above the pick: 58 passes 55 and stops at 60, which is kind 1. The last
    // end, 100, is above any pick, so the search stays inside the table.
    std::size_t kind = 0;
    while (pick >= kEnds[kind])
      ++kind;
    return static_cast<TElementKind>(kind);
  }

  // A curve of 2 to 9 lines writes 5.5 elements on average: it is picked that much more rarely,
  // so that the shares of the options are shares of the elements.
  void SetPickWeights() {
    // Negative shares count as zero. If nothing positive remains, the weights stay empty and Run()
    // uses the generator's own mix.
    double sum = 0;
    for (double share : options_.kinds)
      sum += share > 0 ? share : 0;
    if (sum <= 0) return;
    pickWeights_.resize(kElementKindCount);
    for (std::size_t k = 0; k < kElementKindCount; ++k) {
      const double share = options_.kinds[k] > 0 ? options_.kinds[k] : 0;
      // With shares of 55 for curves and 45 for lines the weights are 10 and 45. Ten curves of 5.5
      // elements on average then balance 45 single lines at 55 to 45.
      pickWeights_[k] = static_cast<TElementKind>(k) == TElementKind::Curve ? share / 5.5 : share;
    }
  }

  // The kind of the next element in the shares of the options. While the share of non-ASCII
  // bytes is steered, that share alone decides when a text comes.
  TElementKind SharedKind() {
    const auto text = static_cast<std::size_t>(TElementKind::Text);
    const bool steered = mix_.nonAsciiBytes >= 0;
    // Returns without a draw, unlike the weighted choice below.
    if (steered && Below(mix_.nonAsciiBytes, Counted().nonAsciiLineBytes, Counted().bytes))
      return TElementKind::Text;
    double total = 0;
    for (std::size_t k = 0; k < kElementKindCount; ++k)
      if (!steered || k != text) total += pickWeights_[k];
    // Happens when texts hold the only share and their bytes are already sufficient; lines then
    // fill the file.
    if (total <= 0) return TElementKind::Line;
    // Walks through the weights laid end to end. With weights 30 and 20 a pick of 35 passes the
    // first, leaves 5 and lands in the second. The loop must skip the same kind as the sum above,
    // or the pick would not fit the total.
    double pick = random_.Uniform(0.0, total);
    for (std::size_t k = 0; k < kElementKindCount; ++k) {
      if (steered && k == text) continue;
      if (pick < pickWeights_[k]) return static_cast<TElementKind>(k);
      pick -= pickWeights_[k];
    }
    return TElementKind::Line;  // rounding at the very end of the range
  }

  // Writes one element (or a curve of several lines); returns how many elements it wrote.
  int64_t Element(TElementKind kind, int64_t left) {
    switch (kind) {
      case TElementKind::Line:
        LineRecord();
        return 1;
      case TElementKind::Curve: {
        // Cut to what is left, so that the file ends with exactly the requested elements. The last
        // curve may therefore have a single line.
        const int64_t lines = std::min<int64_t>(left, 2 + random_.Below(8));
        Line("pl");
        double x = Coordinate(), y = Coordinate();
        for (int64_t k = 0; k < lines; ++k) {
          // The end of one line is kept as the start of the next, which makes the lines join into
          // a curve between "pl" and "#".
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
      case TElementKind::Circle:
        out_.Ascii("ci");
        Points(1);
        out_.Blank();
        Real(Amount(1.0, 3000.0));
        out_.EndLine();
        return 1;
      case TElementKind::Arc:
        // Shares the keyword "ci" with the circle; the four values after the radius are what set
        // an arc apart.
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
      case TElementKind::Text:
        Text(kTextKeywords[static_cast<std::size_t>(random_.Below(10))]);
        return 1;
      case TElementKind::Point:
        out_.Ascii("pt");
        Points(1);
        out_.EndLine();
        return 1;
      case TElementKind::MarkedPoint:
        // The same keyword as a plain point, with three more values behind the coordinates.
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
      case TElementKind::Block:
        out_.Ascii("BL");
        Points(1);
        out_.Blank();
        if (random_.Chance(50)) {
          // The name follows an opening quote that is not closed, as in the texts. The other form
          // is a bare ASCII name such as "BLOCK17".
          out_.Ascii("\"");
          out_.Encoded(blockNames_[static_cast<std::size_t>(random_.Below(3))]);
        } else {
          out_.Ascii("BLOCK");
          out_.Int(random_.Below(100));
        }
        out_.EndLine();
        return 1;
      case TElementKind::Dimension:
        // Introduces the two lines that follow, a line record and a "cs" text. The three together
        // count as one element.
        Line("msg");
        if (options_.variedTexts) {
          MeasuredDimension();
        } else {
          LineRecord();
          Text("cs");
        }
        return 1;
      case TElementKind::Solid:
        out_.Ascii("sl");
        Points(2 + random_.Below(3));
        out_.EndLine();
        return 1;
      case TElementKind::RoundSolid:
        out_.Ascii(kRoundSolidKeywords[static_cast<std::size_t>(random_.Below(4))]);
        Points(1);
        out_.Blank();
        Real(Amount(10.0, 2000.0));  // radius
        out_.Blank();
        // Goes through Real() although it is constant, so it counts as a number and can appear in
        // an unusual form.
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
    // Reached only for a value outside the kinds handled above.
    return 0;
  }

  // A dimension's line and the text the host writes for it: its length in whole millimetres,
  // grouped by thousands now and then ("3640", "3,640").
  void MeasuredDimension() {
    const double x1 = Coordinate(), y1 = Coordinate();
    const bool horizontal = random_.Chance(50);
    // Rounds to a multiple of 5: 3642.9 / 5 = 728.58 becomes 729 and then 3645. The result is a
    // whole number, so the cast to an integer further down loses nothing.
    const double length = std::round(random_.Uniform(100.0, 12000.0) / 5) * 5;
    const double x2 = horizontal ? x1 + length : x1, y2 = horizontal ? y1 : y1 + length;
    Real(x1);
    out_.Blank();
    Real(y1);
    out_.Blank();
    Real(x2);
    out_.Blank();
    Real(y2);
    out_.EndLine();
    out_.Ascii("cs");
    Points(2);
    out_.Ascii(" \"");
    const auto whole = static_cast<int64_t>(length);
    if (whole >= 1000 && random_.Chance(40)) {
      out_.Int(whole / 1000);
      // Writes the last three digits one by one to keep their zeros: 3005 gives "3,005", where
      // printing 5 as a number would give "3,5". The fourth place in the array is not written.
      char rest[4] = {static_cast<char>('0' + whole / 100 % 10),
                      static_cast<char>('0' + whole / 10 % 10),
                      static_cast<char>('0' + whole % 10)};
      out_.Ascii(",");
      out_.Ascii(std::string_view(rest, 3));
    } else {
      out_.Int(whole);
    }
    out_.EndLine();
  }

  TGeneratorOptions options_;
  TGeneratorOptions::TMix mix_;
  // The single source of randomness for the whole file.
  TRandom random_;
  TFileWriter out_;
  std::vector<TEncodedText> texts_, fonts_, blockNames_, layerNames_;
  TEncodedText drawingFile_;
  TVariedTextPieces pieces_;
  std::vector<double> pickWeights_;  // empty: the generator's own mix
  // Lines written between elements only; the header's attribute lines and the closing list are
  // left out.
  int64_t attributeLines_ = 0;
  std::size_t textsWritten_ = 0;  // texts so far, for the late header lines
  std::array<int64_t, kElementKindCount> kinds_ = {};
  double originX_ = 0.0, originY_ = 0.0;
};

}  // namespace

// Builds a fresh generator for each call, so calls share no generator state. `counted` may be
// null.
std::string GenerateExchangeFile(const TGeneratorOptions& options, TGeneratedMix* counted) {
  return TGenerator(options).Run(counted);
}
