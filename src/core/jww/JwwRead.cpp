// Reading JWC_TEMP.TXT: loading and decoding, then one line at a time through the tokenizer and
// the dispatch on the first token. The rows are tried in a fixed order and the first that
// matches takes the line; several keywords overlap ("lgn" before "lg", "cn$" before "cn", any
// four-token line is a line record), so the order is part of the format.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "TextFile.h"
#include "jww/JwwGaibu.h"
#include "jww/TempLineTokenizer.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

using std::u16string_view;
constexpr std::size_t npos = u16string_view::npos;

// Lines are parsed one at a time on one thread; the buffers are kept between lines so that a
// line costs no allocation.
TTempLineTokenizer& LineTokenizer() {
  static thread_local TTempLineTokenizer tokenizer;
  return tokenizer;
}

// Room kept for the next file once a file is read; a freak long line should not pin its buffer.
constexpr std::size_t kKeptLineBuffer = 1 << 16;

bool IsDigitOrPoint(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'.';
}

// The real of a token, as TextToReal reads it. Nearly every number of a file is a plain decimal
// ("-5000", "16439.6598326824"); those go to from_chars straight from a narrow copy. When
// from_chars takes a whole token that starts like a number (not "inf" or "nan") without a range
// error, the token is in the grammar of TextToReal and gives the same value; anything else
// (blanks, "+", odd forms, huge or tiny exponents) is left to TextToReal itself.
double TokenReal(u16string_view token) {
  constexpr std::size_t kShort = 32;
  const std::size_t size = token.size();
  if (size == 0 || size > kShort) return TextToReal(token);
  const std::size_t digitAt = token[0] == u'-' ? 1 : 0;
  if (digitAt == size || !IsDigitOrPoint(token[digitAt])) return TextToReal(token);
  char narrow[kShort];
  char16_t seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    seen |= token[i];
    narrow[i] = static_cast<char>(token[i]);
  }
  if (seen >= 0x80) return TextToReal(token);
  double value = 0.0;
  const auto [end, error] = std::from_chars(narrow, narrow + size, value);
  if (error != std::errc() || end != narrow + size) return TextToReal(token);
  return value;
}

// t0 from the zero-based position `from` on; empty at or past its end.
u16string_view RestFrom(u16string_view t0, std::size_t from) {
  return from < t0.size() ? t0.substr(from) : u16string_view();
}

// The character at `pos` read as one hexadecimal digit; missing or no digit gives 0.
int32_t HexDigitAt(u16string_view t0, std::size_t pos) {
  if (pos >= t0.size()) return 0;
  const char16_t c = t0[pos];
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

// The text base point behind "cc": one digit 0 to 8, anything else gives 0.
int32_t BasePointAt(u16string_view t0, std::size_t pos) {
  if (pos >= t0.size()) return 0;
  const char16_t c = t0[pos];
  return c >= u'0' && c <= u'8' ? c - u'0' : 0;
}

// Form code of a text keyword, -1 for any other token.
int32_t TextFormCode(u16string_view t0) {
  static constexpr u16string_view kKeywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                 u"cp", u"ct", u"ck", u"cz", u"c2"};
  for (int32_t code = 0; code < 10; ++code) {
    if (t0 == kKeywords[code]) return code;
  }
  return -1;
}

// Kind code of a circular solid keyword, 0 for any other token.
int32_t RoundSolidKind(u16string_view t0) {
  if (t0 == u"sc") return jkSldC;
  if (t0 == u"se") return jkSldE;
  if (t0 == u"so") return jkSldO;
  if (t0 == u"sg") return jkSldG;
  return 0;
}

// The reader's own tolerance for corners of a solid that coincide.
bool SamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// A keyword begins with a letter or is "#"; "file=" may sit anywhere and is looked for first.
bool MayBeKeyword(u16string_view t0) {
  const char16_t c = t0.empty() ? u'\0' : t0[0];
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'#';
}

// The next position of one byte value at or after a position, found with memchr and remembered,
// so that a file with one kind of line end only is still searched once from end to end.
class TNextByte {
 public:
  TNextByte(std::string_view bytes, char value) : bytes_(bytes), value_(value) {}
  std::size_t From(std::size_t from) {
    if (!found_ || at_ < from) {
      const void* hit = std::memchr(bytes_.data() + from, value_, bytes_.size() - from);
      at_ = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_.data())
                : bytes_.size();
      found_ = true;
    }
    return at_;
  }

 private:
  std::string_view bytes_;
  char value_;
  std::size_t at_ = 0;
  bool found_ = false;
};

// Calls onAscii(bytes) or onText(text) for every line of a code page 932 or UTF-8 text. CR and
// LF never occur inside a multi-byte character of either, so lines are found on bytes. A line of
// ASCII bytes is its own text and goes to onAscii as it is; only other lines are decoded. Line
// ends and the last line are as ForEachRawLine has them.
template <typename OnAscii, typename OnText>
void ForEachByteLine(std::string_view bytes, platform::TextEncoding encoding, OnAscii&& onAscii,
                     OnText&& onText) {
  std::u16string decoded;
  TNextByte nextLf(bytes, '\n'), nextCr(bytes, '\r');
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  while (start < size) {
    const std::size_t stop = std::min(nextLf.From(start), nextCr.From(start));
    const std::string_view raw = bytes.substr(start, stop - start);
    unsigned char seen = 0;
    for (const char byte : raw)
      seen |= static_cast<unsigned char>(byte);
    if (seen < 0x80) {
      onAscii(raw);
    } else {
      decoded.clear();
      platform::DecodeTextAppend(raw, encoding, decoded);
      onText(u16string_view(decoded));
    }
    if (stop == size) break;
    start = stop + 1;
    if (bytes[stop] == '\r' && start < size && bytes[start] == '\n') ++start;
  }
}

// About how many elements the bytes hold: a line record of a drawing takes a few dozen bytes.
// Only a hint for reserving; a file of shorter records just grows its arrays the usual way.
std::size_t ElementHint(std::string_view bytes, platform::TextEncoding encoding) {
  const bool wide =
      encoding == platform::TextEncoding::Utf16LE || encoding == platform::TextEncoding::Utf16BE;
  return bytes.size() / (wide ? 48 : 24) + 1000;
}

}  // namespace

bool TJGdata::OpenTempFile(std::u16string_view fn) {
  MojiCode = false;
  if (!FileThere(fn)) return false;
  std::string bytes;
  if (!platform::ReadWholeFile(fn, bytes)) return false;
  return ReadTempBytes(bytes);
}

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  MojiCode = info.encoding == platform::TextEncoding::Utf8;
  // Reserving the reading order and the line array (lines are most of a drawing) up front spares
  // them the copies of growing; their pages are touched only as elements arrive.
  const std::size_t hint = ElementHint(bytes, info.encoding);
  EntNo.reserve(EntNo.size() + hint);
  EntLine.reserve(EntLine.size() + hint);
  if (info.encoding == platform::TextEncoding::Ansi ||
      info.encoding == platform::TextEncoding::Utf8) {
    ForEachByteLine(
        bytes.substr(info.bomLength), info.encoding,
        [this](std::string_view ascii) {
          LineTokenizer().SplitAscii(ascii);
          ReadTempTokens();
        },
        [this](u16string_view text) { ReadTempLine(text); });
  } else {
    std::u16string line;
    ForEachRawLine(bytes, info, [&](std::string_view raw) {
      line.clear();
      platform::DecodeTextAppend(raw, info.encoding, line);
      ReadTempLine(line);
    });
  }
  LineTokenizer().Release(kKeptLineBuffer);
  return true;
}

void TJGdata::ReadTempLine(std::u16string_view line) {
  LineTokenizer().Split(line);
  ReadTempTokens();
}

void TJGdata::ReadTempTokens() {
  const TTempLineTokenizer& tokens = LineTokenizer();
  if (tokens.Blank()) return;

  const int n = tokens.Count();
  const u16string_view t0 = tokens.Token(0);
  auto real = [&tokens](int k) { return TokenReal(tokens.Token(k)); };
  auto integer = [&tokens](int k) { return TextToInt(tokens.Token(k)); };

  // Attribute bits and the indicated point belong to one element; the curve and a pending
  // dimension end with any element but a line.
  auto afterElement = [this] {
    w_Attr = 0;
    w_IPNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
  };
  // The text part of a text or a dimension: base point, type with its sizes and colour, the
  // two points, the font and the text.
  auto fillText = [&](TJwwEntText& text) {
    SetTextAttr(text);
    text.x1 = real(1);
    text.y1 = real(2);
    text.x2 = real(3);
    text.y2 = real(4);
    text.st = std::u16string(tokens.Token(5));
  };
  // "lgn" / "lyn": the rest of t0 behind the keyword, then every later token behind one blank.
  auto joinedName = [&] {
    std::u16string name(RestFrom(t0, 3));
    for (int k = 1; k < n; ++k) {
      name += u' ';
      name += tokens.Token(k);
    }
    return name;
  };

  // Row 1. An equals sign turns the rest of the line into one token, so "file=" inside t0 means
  // t0 is the only token.
  if (n == 1 && t0.find(u"file=") != npos) {
    ZumenFile = std::u16string(RestFrom(t0, 5));
    return;
  }

  if (MayBeKeyword(t0)) {
    // Rows 2 to 11: header values.
    if (t0 == u"hk" && n >= 2) {
      Jikukaku = real(1);
      return;
    }
    if (t0 == u"hs" && n >= 17) {
      for (int k = 0; k < 16; ++k)
        LGrpScale[static_cast<std::size_t>(k)] = real(k + 1);
      return;
    }
    if (t0 == u"hzs" && n >= 3) {
      ZumenXsize = real(1);
      ZumenYsize = real(2);
      return;
    }
    if (n >= 11) {
      const bool width = t0 == u"hcw", height = t0 == u"hch", spacing = t0 == u"hcd",
                 colour = t0 == u"hcc";
      if (width || height || spacing || colour) {
        for (int k = 1; k <= 10; ++k) {
          TJwwMojisyu& type = Mojisyu[static_cast<std::size_t>(k)];
          if (width) type.MjsW = real(k);
          if (height) type.MjsH = real(k);
          if (spacing) type.MjsD = real(k);
          if (colour) type.MjsC = integer(k);
        }
        return;
      }
    }
    if (t0 == u"bz") {
      Zusun = true;
      return;
    }
    if (t0 == u"hn" && n >= 5) {
      AreaX1 = real(1);
      AreaY1 = real(2);
      AreaX2 = real(3);
      AreaY2 = real(4);
      return;
    }
    if (t0 == u"hrgb" && n >= 9) {
      // Values beyond the table's 356 entries have no place and are dropped.
      for (int k = 1; k < n && k <= static_cast<int>(RGB.size()); ++k) {
        RGB[static_cast<std::size_t>(k - 1)] = integer(k);
      }
      return;
    }

    // Rows 12 to 23: names and the running attributes. Rows 14 to 21 and 23 end a curve.
    if (t0.starts_with(u"lgn")) {
      if (static_cast<std::size_t>(w_LGrp) < LGrpName.size()) {
        LGrpName[static_cast<std::size_t>(w_LGrp)] = joinedName();
      }
      return;
    }
    if (t0.starts_with(u"lyn")) {
      const std::size_t index = static_cast<std::size_t>(w_LGrp) * 16 + w_Lay;
      if (w_LGrp >= 0 && w_Lay >= 0 && w_Lay < 16 && index < LayName.size()) {
        LayName[index] = joinedName();
      }
      return;
    }
    if (t0.starts_with(u"lg")) {
      const int32_t group = HexDigitAt(t0, 2);
      if (w_FlgLGrp) {
        CurLGrp = group;
        w_FlgLGrp = false;
      }
      w_LGrp = group;
      if (n >= 2 && static_cast<std::size_t>(group) < LGrpStat.size()) {
        LGrpStat[static_cast<std::size_t>(group)] = integer(1);
      }
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"ly")) {
      const int32_t layer = HexDigitAt(t0, 2);
      if (w_FlgLay) {
        CurLay = layer;
        w_FlgLay = false;
      }
      w_Lay = layer;
      const std::size_t index = static_cast<std::size_t>(w_LGrp) * 16 + layer;
      if (n >= 2 && w_LGrp >= 0 && index < LayStat.size()) LayStat[index] = integer(1);
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"lc")) {
      const int32_t code = TextToInt(RestFrom(t0, 2));
      if (w_FlgCol) {
        CurCol = code;
        w_FlgCol = false;
      }
      w_Col = code;
      if (code == 10 && n >= 2) w_SlCol = integer(1);
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"lt")) {
      const int32_t code = TextToInt(RestFrom(t0, 2));
      if (w_FlgLtp) {
        CurLtp = code;
        w_FlgLtp = false;
      }
      w_Ltp = code;
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"lw")) {
      const int32_t width = TextToInt(RestFrom(t0, 2));
      if (w_FlgWid) {
        CurWid = width;
        w_FlgWid = false;
      }
      w_Wid = width;
      WidF = true;
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"cn$")) {
      const u16string_view font = RestFrom(t0, 3);
      if (CurFont.empty()) CurFont = font;
      w_Font = font;
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"cn")) {
      const int32_t type = TextToInt(RestFrom(t0, 2));
      const bool withSize = type == 0 && n >= 5;
      if (w_FlgMjs) {
        CurMjs = type;
        if (withSize) {
          CurMjsW = real(1);
          CurMjsH = real(2);
          CurMjsD = real(3);
          CurMjsC = integer(4);
        }
        w_FlgMjs = false;
      }
      w_Mjs = type;
      if (withSize) {
        w_MjsW = real(1);
        w_MjsH = real(2);
        w_MjsD = real(3);
        w_MjsC = integer(4);
      }
      w_CrvFl = false;
      return;
    }
    if (t0.starts_with(u"cc")) {
      w_Mbs = BasePointAt(t0, 2);
      w_CrvFl = false;
      return;
    }
    if (t0.size() == 2 && t0[0] == u'z' && t0[1] >= u'1' && t0[1] <= u'5') {
      w_Attr |= 1 << (t0[1] - u'1');
      return;
    }
    if (t0.starts_with(u"pn")) {
      w_PtCol = TextToInt(RestFrom(t0, 2));
      w_CrvFl = false;
      return;
    }

    // Rows 24 to 26: curve and dimension brackets.
    if (t0 == u"pl") {
      ++w_CrvNo;
      w_CrvFl = true;
      w_DimFl = false;
      return;
    }
    if (t0 == u"msg") {
      w_DimFl = true;
      w_CrvFl = false;
      return;
    }
    if (t0 == u"#") {
      w_CrvFl = false;
      w_DimFl = false;
      return;
    }

    // Rows 27 and 28: indicated points.
    if (t0.starts_with(u"hp") && n >= 3) {
      // Each suffix found later overrides the one before: "-", then "ln", "ci", "ch".
      u16string_view numberText = RestFrom(t0, 2);
      int32_t suffix = 0;
      static constexpr u16string_view kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
      for (int32_t code = 1; code <= 4; ++code) {
        const std::size_t at = t0.find(kSuffixes[code - 1]);
        if (at != npos && at >= 2) {
          numberText = t0.substr(2, at - 2);
          suffix = code;
        }
      }
      const int32_t number = TextToInt(numberText);
      if (number >= 1 && number <= 99 && static_cast<std::size_t>(number) < IPoints.size()) {
        TJwwIndPoint& point = IPoints[static_cast<std::size_t>(number)];
        point.flg = true;
        point.x = real(1);
        point.y = real(2);
        point.sta = suffix;
        ++IPointN;
      }
      return;
    }
    if (t0.starts_with(u"hhp")) {
      std::size_t end = t0.size();
      static constexpr u16string_view kSuffixes[] = {u"ln", u"ci", u"ch"};
      for (const u16string_view suffix : kSuffixes) {
        const std::size_t at = t0.find(suffix);
        if (at != npos && at >= 3) end = at;
      }
      w_IPNo = TextToInt(t0.substr(3, end - 3));
      return;
    }

    // Rows 29 to 36: elements other than lines.
    if (t0 == u"ci" && n == 4) {
      TJwwEntCircle& circle = AppendEnt(jkCirc, EntCircN, EntCirc);
      circle.cx = real(1);
      circle.cy = real(2);
      circle.cr = real(3);
      afterElement();
      return;
    }
    if (t0 == u"ci" && n >= 8) {
      TJwwEntArc& arc = AppendEnt(jkArc, EntArcN, EntArc);
      arc.cx = real(1);
      arc.cy = real(2);
      arc.cr = real(3);
      arc.sa = real(4);
      arc.ea = real(5);
      arc.he = real(6);
      arc.ka = real(7);
      afterElement();
      return;
    }
    if (n >= 6) {
      const int32_t form = TextFormCode(t0);
      if (form >= 0) {
        if (w_DimFl && form == 2) {
          TJwwEntDim& dim = AppendEnt(jkDim, EntDimN, EntDim);
          CopyEntAttr(dim.lin.att, EntSunLine.att);
          dim.lin.CrvNo = 0;
          dim.lin.x1 = EntSunLine.x1;
          dim.lin.y1 = EntSunLine.y1;
          dim.lin.x2 = EntSunLine.x2;
          dim.lin.y2 = EntSunLine.y2;
          SetEntAttr(dim.txt.att);
          dim.txt.no = 2;
          fillText(dim.txt);
        } else {
          TJwwEntText& text = AppendEnt(jkText, EntTextN, EntText);
          text.no = form;
          fillText(text);
        }
        afterElement();
        return;
      }
    }
    if (t0 == u"pt" && n == 3) {
      TJwwEntPnt& point = AppendEnt(jkPnt, EntPntN, EntPnt);
      point.att.Col = w_PtCol;
      point.px = real(1);
      point.py = real(2);
      afterElement();
      return;
    }
    if (t0 == u"pt" && n >= 6) {
      TJwwEntMark& mark = AppendEnt(jkMark, EntMarkN, EntMark);
      mark.att.Col = w_PtCol;
      mark.px = real(1);
      mark.py = real(2);
      mark.bai = real(3);
      mark.ang = real(4);
      mark.cod = integer(5);
      afterElement();
      return;
    }
    if (t0 == u"BL" && n >= 4) {
      TJwwEntBlk& block = AppendEnt(jkBlk, EntBlkN, EntBlk);
      block.px = real(1);
      block.py = real(2);
      block.nam = std::u16string(tokens.Token(3));
      afterElement();
      return;
    }
    if (t0 == u"sl" && (n == 5 || n == 7 || n >= 9)) {
      const double x1 = real(1), y1 = real(2), x2 = real(3), y2 = real(4);
      const double x3 = real(5), y3 = real(6), x4 = real(7), y4 = real(8);
      auto two = [&](double ax, double ay, double bx, double by) {
        TJwwEntSld2& solid = AppendEnt(jkSld2, EntSld2N, EntSld2);
        solid.Color = w_SlCol;
        solid.x1 = ax, solid.y1 = ay, solid.x2 = bx, solid.y2 = by;
      };
      auto three = [&](double ax, double ay, double bx, double by, double cx, double cy) {
        TJwwEntSld3& solid = AppendEnt(jkSld3, EntSld3N, EntSld3);
        solid.Color = w_SlCol;
        solid.x1 = ax, solid.y1 = ay, solid.x2 = bx, solid.y2 = by, solid.x3 = cx, solid.y3 = cy;
      };
      // Corners that coincide reduce the solid to the fewest distinct points.
      const bool same12 = SamePoint(x1, y1, x2, y2), same23 = SamePoint(x2, y2, x3, y3);
      if (n == 5) {
        two(x1, y1, x2, y2);
      } else if (n == 7) {
        if (same12)
          two(x1, y1, x3, y3);
        else if (same23)
          two(x1, y1, x2, y2);
        else
          three(x1, y1, x2, y2, x3, y3);
      } else {
        const bool same13 = SamePoint(x1, y1, x3, y3), same14 = SamePoint(x1, y1, x4, y4);
        const bool same24 = SamePoint(x2, y2, x4, y4), same34 = SamePoint(x3, y3, x4, y4);
        if (same12 && same13) {
          two(x1, y1, x4, y4);
        } else if (same23 && same24) {
          two(x1, y1, x2, y2);
        } else if (same12 && same34) {
          two(x1, y1, x3, y3);
        } else if (same14 || same24 || same34) {
          three(x1, y1, x2, y2, x3, y3);
        } else if (same13 || same23) {
          three(x1, y1, x2, y2, x4, y4);
        } else if (same12) {
          three(x1, y1, x3, y3, x4, y4);
        } else {
          TJwwEntSld4& solid = AppendEnt(jkSld4, EntSld4N, EntSld4);
          solid.Color = w_SlCol;
          solid.x1 = x1, solid.y1 = y1, solid.x2 = x2, solid.y2 = y2;
          solid.x3 = x3, solid.y3 = y3, solid.x4 = x4, solid.y4 = y4;
        }
      }
      afterElement();
      return;
    }
    if (n >= 9) {
      const int32_t kind = RoundSolidKind(t0);
      if (kind != 0) {
        auto fill = [&](auto& solid) {
          solid.Color = w_SlCol;
          solid.cx = real(1);
          solid.cy = real(2);
          solid.cr = real(3);
          solid.he = real(4);
          solid.ka = real(5);
          solid.sa = real(6);
          solid.da = real(7);
        };
        if (kind == jkSldC || kind == jkSldE) {
          TJwwEntSldC& solid = kind == jkSldC ? AppendEnt(jkSldC, EntSldCN, EntSldC)
                                              : AppendEnt(jkSldE, EntSldEN, EntSldE);
          fill(solid);
          solid.fl = integer(8);
        } else {
          TJwwEntSldD& solid = kind == jkSldO ? AppendEnt(jkSldO, EntSldON, EntSldO)
                                              : AppendEnt(jkSldG, EntSldGN, EntSldG);
          fill(solid);
          solid.ri = real(8);
        }
        afterElement();
        return;
      }
    }
  }

  // Row 37: four tokens that no earlier row took are a line, or while a dimension is open its
  // dimension line. Either way the curve and a pending dimension stay open.
  if (n == 4) {
    if (w_DimFl) {
      SetEntAttr(EntSunLine.att);
      EntSunLine.CrvNo = 0;
      EntSunLine.x1 = real(0);
      EntSunLine.y1 = real(1);
      EntSunLine.x2 = real(2);
      EntSunLine.y2 = real(3);
    } else {
      TJwwEntLine& entLine = AppendEnt(jkLine, EntLineN, EntLine);
      entLine.CrvNo = w_CrvFl ? w_CrvNo : 0;
      entLine.x1 = real(0);
      entLine.y1 = real(1);
      entLine.x2 = real(2);
      entLine.y2 = real(3);
    }
    w_Attr = 0;
    w_IPNo = 0;
  }
  // Row 38: anything else is ignored.
}
