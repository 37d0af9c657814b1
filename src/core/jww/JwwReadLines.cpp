// What each line of JWC_TEMP.TXT means: the dispatch on the first token, one function per family
// of keywords. The reader (engine/ReadChunks.cpp) finds the lines, splits them and reads most line
// records without coming here.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/TempLineRules.h"
#include "jww/TempLineTokenizer.h"

namespace {

using std::u16string_view;
constexpr std::size_t npos = u16string_view::npos;

// Keyword tests, spelled out for the compiler: a keyword is two or three characters, and a call
// to the general comparison for each keyword a line may be tried against costs more than the
// test itself.
template <std::size_t N>
bool Begins(u16string_view t0, const char16_t (&prefix)[N]) {
  if (t0.size() < N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (t0[i] != prefix[i]) return false;
  }
  return true;
}
template <std::size_t N>
bool Is(u16string_view t0, const char16_t (&keyword)[N]) {
  return t0.size() == N - 1 && Begins(t0, keyword);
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

// Form code of a text keyword ("ch" 0, "cv" 1, "cs" 2, "cr" 3, "co" 4, "cp" 5, "ct" 6, "ck" 7,
// "cz" 8, "c2" 9), -1 for any other token.
int32_t TextFormCode(u16string_view t0) {
  if (t0.size() != 2 || t0[0] != u'c') return -1;
  switch (t0[1]) {
    case u'h':
      return 0;
    case u'v':
      return 1;
    case u's':
      return 2;
    case u'r':
      return 3;
    case u'o':
      return 4;
    case u'p':
      return 5;
    case u't':
      return 6;
    case u'k':
      return 7;
    case u'z':
      return 8;
    case u'2':
      return 9;
    default:
      return -1;
  }
}
constexpr int32_t kDimensionTextForm = 2;  // "cs"

// Kind code of a circular solid keyword, 0 for any other token.
int32_t RoundSolidKind(u16string_view t0) {
  if (Is(t0, u"sc")) return jkSldC;
  if (Is(t0, u"se")) return jkSldE;
  if (Is(t0, u"so")) return jkSldO;
  if (Is(t0, u"sg")) return jkSldG;
  return 0;
}

// The reader's own tolerance for corners of a solid that coincide.
bool SamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

}  // namespace

// One line as the families see it: its tokens and, when the helper thread worked them out
// ahead, the reals of its tokens.
struct TJGdata::TTokenLine {
  const TTempLineTokenizer& tokens;
  const double* reals;  // null: each real is read when asked for
  int n;                // the token count
  u16string_view t0;    // the keyword token

  u16string_view Token(int k) const { return tokens.Token(k); }
  double Real(int k) const {
    return reals != nullptr && k >= 1 && k < n ? reals[k] : TokenReal(tokens.Token(k));
  }
  int32_t Integer(int k) const { return TextToInt(tokens.Token(k)); }
  // "lgn" / "lyn": the rest of t0 behind the keyword, then every later token behind one blank.
  std::u16string JoinedName() const {
    std::u16string name(RestFrom(t0, 3));
    for (int k = 1; k < n; ++k) {
      name += u' ';
      name += tokens.Token(k);
    }
    return name;
  }
};

// Every keyword line of a file comes through here: the families are compiled into this one
// function (flatten), so that asking them in turn costs no calls.
[[gnu::flatten]] void TJGdata::ReadTempTokens(const TTempLineTokenizer& tokens,
                                              const double* reals) {
  if (tokens.Blank()) return;
  const TTokenLine line{tokens, reals, tokens.Count(), tokens.Token(0)};
  if (ReadKeywordLine(line)) {
    ++KnownLineN;
  } else if (IsLineRecord(line.n)) {
    ReadLineRecord(line.Real(0), line.Real(1), line.Real(2), line.Real(3));
  }
  // Anything else is ignored.
}

// The families in the order the format tries their keywords; the first keyword that matches
// with enough tokens takes the line, and a keyword line with too few tokens goes on down:
//   "file=" in a line's only token       file name        ReadFileLine
//   hk hs hzs hcw hch hcd hcc bz hn hrgb  header values    ReadHeaderLine
//   lgn lyn lg ly                         groups, layers   ReadLayerLine
//   lc lt lw                              pen              ReadColourTypeWidthLine
//   cn$ cn cc                             text type, font  ReadTextTypeLine
//   z1 to z5                              attribute bits   ReadAttributeBitLine
//   pn                                    point colour     ReadPointLine
//   pl                                    curve start      ReadCurveLine
//   msg                                   dimension start  ReadDimensionLine
//   #                                     curve end        ReadCurveLine
//   hp hhp                                indicated points ReadIndicatedPointLine
//   ci                                    circles, arcs    ReadCircleLine
//   cs while a dimension is open          dimension        ReadDimensionLine
//   ch cv cs cr co cp ct ck cz c2         texts            ReadTextLine
//   pt                                    points           ReadPointLine
//   BL                                    blocks           ReadBlockLine
//   sl sc se so sg                        solids           ReadSolidLine
//   four tokens that nothing above took   line record      ReadLineRecord (in ReadTempTokens)
// Keywords overlap only where one begins with another ("lgn" and "lg", "cn$" and "cn"), and
// those sit in one family, longer first. Families whose keywords begin with different characters
// never compete for a line, so the line's first character picks the families to ask, in the
// order above.
bool TJGdata::ReadKeywordLine(const TTokenLine& line) {
  if (ReadFileLine(line)) return true;
  if (!MayBeKeyword(line.t0)) return false;
  switch (line.t0[0]) {
    case u'h':
      return ReadHeaderLine(line) || ReadIndicatedPointLine(line);
    case u'b':
      return ReadHeaderLine(line);
    case u'l':
      return ReadLayerLine(line) || ReadColourTypeWidthLine(line);
    case u'c':
      return ReadTextTypeLine(line) || ReadCircleLine(line) || ReadDimensionLine(line) ||
             ReadTextLine(line);
    case u'z':
      return ReadAttributeBitLine(line);
    case u'p':
      return ReadPointLine(line) || ReadCurveLine(line);
    case u'm':
      return ReadDimensionLine(line);
    case u'#':
      return ReadCurveLine(line);
    case u'B':
      return ReadBlockLine(line);
    case u's':
      return ReadSolidLine(line);
    default:
      return false;
  }
}

// An equals sign turns the rest of a line into one token, so "file=" is looked for anywhere in
// a line's only token, before any keyword; the name is what follows the first five characters.
bool TJGdata::ReadFileLine(const TTokenLine& line) {
  if (line.n != 1 || line.t0.find(u"file=") == npos) return false;
  ZumenFile = std::u16string(RestFrom(line.t0, 5));
  return true;
}

// The drawing's header values: each keyword needs all its values, and a line that lacks some
// changes nothing (it goes on down, where four tokens still make a line record).
bool TJGdata::ReadHeaderLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  const int n = line.n;
  if (Is(t0, u"hk") && n >= 2) {
    Jikukaku = line.Real(1);
    return true;
  }
  if (Is(t0, u"hs") && n >= 17) {
    for (int k = 0; k < 16; ++k)
      LGrpScale[static_cast<std::size_t>(k)] = line.Real(k + 1);
    return true;
  }
  if (Is(t0, u"hzs") && n >= 3) {
    ZumenXsize = line.Real(1);
    ZumenYsize = line.Real(2);
    return true;
  }
  if (n >= 11) {
    // The ten text types' widths, heights, spacings and colours, one kind of value a line.
    const bool width = Is(t0, u"hcw"), height = Is(t0, u"hch"), spacing = Is(t0, u"hcd"),
               colour = Is(t0, u"hcc");
    if (width || height || spacing || colour) {
      for (int k = 1; k <= 10; ++k) {
        TJwwMojisyu& type = Mojisyu[static_cast<std::size_t>(k)];
        if (width) type.MjsW = line.Real(k);
        if (height) type.MjsH = line.Real(k);
        if (spacing) type.MjsD = line.Real(k);
        if (colour) type.MjsC = line.Integer(k);
      }
      return true;
    }
  }
  if (Is(t0, u"bz")) {
    Zusun = true;
    return true;
  }
  if (Is(t0, u"hn") && n >= 5) {
    AreaX1 = line.Real(1);
    AreaY1 = line.Real(2);
    AreaX2 = line.Real(3);
    AreaY2 = line.Real(4);
    return true;
  }
  if (Is(t0, u"hrgb") && n >= 9) {
    // Values beyond the table's 356 entries have no place and are dropped.
    for (int k = 1; k < n && k <= static_cast<int>(RGB.size()); ++k)
      RGB[static_cast<std::size_t>(k - 1)] = line.Integer(k);
    return true;
  }
  return false;
}

// Layer groups and layers with their states and names. The number is the one character behind
// "lg" or "ly", a hexadecimal digit. The names' keywords begin with "lg" and "ly", so they are
// looked for first. A line with the number alone chooses the group or layer of the elements that
// follow; the first group and layer of the file are the current ones the host gave; choosing one
// ends a curve.
//
// A line with a state behind the number ("lg3 11") is the host's list of groups and layers (the
// batch file's #gn), which may stand before or after the elements: it records the state and
// leaves every element on the layer it was read with. Each group's layer states follow its own
// state line, and a name follows the line of its group or layer.
bool TJGdata::ReadLayerLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (Begins(t0, u"lgn")) {
    const auto index = static_cast<std::size_t>(namedLGrp_);
    if (index < LGrpName.size()) LGrpName[index] = line.JoinedName();
    return true;
  }
  if (Begins(t0, u"lyn")) {
    const auto index = static_cast<std::size_t>(namedLGrp_ * 16 + namedLay_);
    if (index < LayName.size()) LayName[index] = line.JoinedName();
    return true;
  }
  const bool withState = line.n >= 2;
  if (Begins(t0, u"lg")) {
    const int32_t group = HexDigitAt(t0, 2);
    namedLGrp_ = group;
    if (withState) {
      stateLGrp_ = group;
      const auto index = static_cast<std::size_t>(group);
      if (index < LGrpStat.size() && index < LGrpStatGiven.size()) {
        LGrpStat[index] = line.Integer(1);
        LGrpStatGiven[index] = 1;
      }
    } else {
      if (w_FlgLGrp) {
        CurLGrp = group;
        w_FlgLGrp = false;
      }
      w_LGrp = group;
    }
    w_CrvFl = false;
    return true;
  }
  if (Begins(t0, u"ly")) {
    const int32_t layer = HexDigitAt(t0, 2);
    namedLay_ = layer;
    if (withState) {
      const auto index = static_cast<std::size_t>(stateLGrp_ * 16 + layer);
      if (index < LayStat.size() && index < LayStatGiven.size()) {
        LayStat[index] = line.Integer(1);
        LayStatGiven[index] = 1;
      }
    } else {
      if (w_FlgLay) {
        CurLay = layer;
        w_FlgLay = false;
      }
      w_Lay = layer;
    }
    w_CrvFl = false;
    return true;
  }
  return false;
}

// The pen of the next elements: colour, line type and width, each the integer behind its
// keyword. The first of each kind is the current value the host gave; "lc10" (the arbitrary
// colour) may carry the solids' colour value. Each ends a curve.
bool TJGdata::ReadColourTypeWidthLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (Begins(t0, u"lc")) {
    const int32_t code = TextToInt(RestFrom(t0, 2));
    if (w_FlgCol) {
      CurCol = code;
      w_FlgCol = false;
    }
    w_Col = code;
    if (code == 10 && line.n >= 2) w_SlCol = line.Integer(1);
    w_CrvFl = false;
    return true;
  }
  if (Begins(t0, u"lt")) {
    const int32_t code = TextToInt(RestFrom(t0, 2));
    if (w_FlgLtp) {
      CurLtp = code;
      w_FlgLtp = false;
    }
    w_Ltp = code;
    w_CrvFl = false;
    return true;
  }
  if (Begins(t0, u"lw")) {
    const int32_t width = TextToInt(RestFrom(t0, 2));
    if (w_FlgWid) {
      CurWid = width;
      w_FlgWid = false;
    }
    w_Wid = width;
    WidF = true;
    w_CrvFl = false;
    return true;
  }
  return false;
}

// How the next texts are set: font ("cn$", which begins like "cn" and is looked for first), text
// type with the sizes of type 0, base point. The first font and type are the current ones the
// host gave. Each ends a curve.
bool TJGdata::ReadTextTypeLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (Begins(t0, u"cn$")) {
    const u16string_view font = RestFrom(t0, 3);
    if (CurFont.empty()) CurFont = font;
    w_Font = font;
    w_CrvFl = false;
    return true;
  }
  if (Begins(t0, u"cn")) {
    const int32_t type = TextToInt(RestFrom(t0, 2));
    // Type 0 is the free size: its four values travel on the line, and without them the last
    // free size stays.
    const bool withSize = type == 0 && line.n >= 5;
    if (w_FlgMjs) {
      CurMjs = type;
      if (withSize) {
        CurMjsW = line.Real(1);
        CurMjsH = line.Real(2);
        CurMjsD = line.Real(3);
        CurMjsC = line.Integer(4);
      }
      w_FlgMjs = false;
    }
    w_Mjs = type;
    if (withSize) {
      w_MjsW = line.Real(1);
      w_MjsH = line.Real(2);
      w_MjsD = line.Real(3);
      w_MjsC = line.Integer(4);
    }
    w_CrvFl = false;
    return true;
  }
  if (Begins(t0, u"cc")) {
    w_Mbs = BasePointAt(t0, 2);
    w_CrvFl = false;
    return true;
  }
  return false;
}

// "z1" to "z5" each set one attribute bit of the next element; a bit set twice stays set. They
// leave a curve open.
bool TJGdata::ReadAttributeBitLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (t0.size() != 2 || t0[0] != u'z' || t0[1] < u'1' || t0[1] > u'5') return false;
  w_Attr |= 1 << (t0[1] - u'1');
  return true;
}

// A curve is the run of line records after "pl", each carrying the curve's number; "#" ends it
// and a pending dimension with it.
bool TJGdata::ReadCurveLine(const TTokenLine& line) {
  if (Is(line.t0, u"pl")) {
    ++w_CrvNo;
    w_CrvFl = true;
    w_DimFl = false;
    return true;
  }
  if (Is(line.t0, u"#")) {
    w_CrvFl = false;
    w_DimFl = false;
    return true;
  }
  return false;
}

// A dimension travels as "msg", its line (a line record, kept as the pending dimension line)
// and a "cs" text; that text completes it. "msg" ends a curve.
bool TJGdata::ReadDimensionLine(const TTokenLine& line) {
  if (Is(line.t0, u"msg")) {
    w_DimFl = true;
    w_CrvFl = false;
    return true;
  }
  if (!w_DimFl || line.n < 6 || TextFormCode(line.t0) != kDimensionTextForm) return false;
  TJwwEntDim& dim = AppendEnt(jkDim, EntDimN, EntDim);
  CopyEntAttr(dim.lin.att, EntSunLine.att);
  dim.lin.CrvNo = 0;
  dim.lin.x1 = EntSunLine.x1;
  dim.lin.y1 = EntSunLine.y1;
  dim.lin.x2 = EntSunLine.x2;
  dim.lin.y2 = EntSunLine.y2;
  SetEntAttr(dim.txt.att);
  dim.txt.no = kDimensionTextForm;
  FillText(dim.txt, line);
  AfterElement();
  return true;
}

// Indicated points: "hp" gives point 1 to 99 its place and how it was found (the suffix), "hhp"
// names the point the next element was drawn from. Neither touches the running attributes.
bool TJGdata::ReadIndicatedPointLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (Begins(t0, u"hp") && line.n >= 3) {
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
      point.x = line.Real(1);
      point.y = line.Real(2);
      point.sta = suffix;
      ++IPointN;
    }
    return true;
  }
  if (Begins(t0, u"hhp")) {
    std::size_t end = t0.size();
    static constexpr u16string_view kSuffixes[] = {u"ln", u"ci", u"ch"};
    for (const u16string_view suffix : kSuffixes) {
      const std::size_t at = t0.find(suffix);
      if (at != npos && at >= 3) end = at;
    }
    w_IPNo = TextToInt(t0.substr(3, end - 3));
    return true;
  }
  return false;
}

// "ci" is a circle with three values and an arc with seven; five to seven tokens are neither.
bool TJGdata::ReadCircleLine(const TTokenLine& line) {
  if (!Is(line.t0, u"ci")) return false;
  if (line.n == 4) {
    TJwwEntCircle& circle = AppendEnt(jkCirc, EntCircN, EntCirc);
    circle.cx = line.Real(1);
    circle.cy = line.Real(2);
    circle.cr = line.Real(3);
  } else if (line.n >= 8) {
    TJwwEntArc& arc = AppendEnt(jkArc, EntArcN, EntArc);
    arc.cx = line.Real(1);
    arc.cy = line.Real(2);
    arc.cr = line.Real(3);
    arc.sa = line.Real(4);
    arc.ea = line.Real(5);
    arc.he = line.Real(6);
    arc.ka = line.Real(7);
  } else {
    return false;
  }
  AfterElement();
  return true;
}

// Texts: the keyword is the form (how the text is set), then two points and the text, which the
// host quotes so that it keeps its blanks.
bool TJGdata::ReadTextLine(const TTokenLine& line) {
  if (line.n < 6) return false;
  const int32_t form = TextFormCode(line.t0);
  if (form < 0) return false;
  TJwwEntText& text = AppendEnt(jkText, EntTextN, EntText);
  text.no = form;
  FillText(text, line);
  AfterElement();
  return true;
}

// The text part of a text or a dimension: base point, type with its sizes and colour, the two
// points, the font and the text.
void TJGdata::FillText(TJwwEntText& text, const TTokenLine& line) {
  SetTextAttr(text);
  text.x1 = line.Real(1);
  text.y1 = line.Real(2);
  text.x2 = line.Real(3);
  text.y2 = line.Real(4);
  text.st = std::u16string(line.Token(5));
}

// Points and marked points take the point colour of the last "pn", not the line colour; "pn"
// itself ends a curve. Three tokens are a point, six or more a marked point.
bool TJGdata::ReadPointLine(const TTokenLine& line) {
  const u16string_view t0 = line.t0;
  if (Begins(t0, u"pn")) {
    w_PtCol = TextToInt(RestFrom(t0, 2));
    w_CrvFl = false;
    return true;
  }
  if (!Is(t0, u"pt")) return false;
  if (line.n == 3) {
    TJwwEntPnt& point = AppendEnt(jkPnt, EntPntN, EntPnt);
    point.att.Col = w_PtCol;
    point.px = line.Real(1);
    point.py = line.Real(2);
  } else if (line.n >= 6) {
    TJwwEntMark& mark = AppendEnt(jkMark, EntMarkN, EntMark);
    mark.att.Col = w_PtCol;
    mark.px = line.Real(1);
    mark.py = line.Real(2);
    mark.bai = line.Real(3);
    mark.ang = line.Real(4);
    mark.cod = line.Integer(5);
  } else {
    return false;
  }
  AfterElement();
  return true;
}

// A block reference: where it stands and the block's name. The tool never writes blocks back;
// they are read so that the reading order stays whole.
bool TJGdata::ReadBlockLine(const TTokenLine& line) {
  if (!Is(line.t0, u"BL") || line.n < 4) return false;
  TJwwEntBlk& block = AppendEnt(jkBlk, EntBlkN, EntBlk);
  block.px = line.Real(1);
  block.py = line.Real(2);
  block.nam = std::u16string(line.Token(3));
  AfterElement();
  return true;
}

// Solids: "sl" with two, three or four corners, reduced to the fewest distinct corners when some
// coincide; "sc", "se", "so", "sg" with eight values, round solids. Every solid takes the solid
// colour value of the last "lc10", whatever its colour code.
bool TJGdata::ReadSolidLine(const TTokenLine& line) {
  const int n = line.n;
  if (Is(line.t0, u"sl") && (n == 5 || n == 7 || n >= 9)) {
    const double x1 = line.Real(1), y1 = line.Real(2), x2 = line.Real(3), y2 = line.Real(4);
    const double x3 = line.Real(5), y3 = line.Real(6), x4 = line.Real(7), y4 = line.Real(8);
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
    AfterElement();
    return true;
  }
  if (n < 9) return false;
  const int32_t kind = RoundSolidKind(line.t0);
  if (kind == 0) return false;
  auto fill = [&](auto& solid) {
    solid.Color = w_SlCol;
    solid.cx = line.Real(1);
    solid.cy = line.Real(2);
    solid.cr = line.Real(3);
    solid.he = line.Real(4);
    solid.ka = line.Real(5);
    solid.sa = line.Real(6);
    solid.da = line.Real(7);
  };
  if (kind == jkSldC || kind == jkSldE) {
    TJwwEntSldC& solid = kind == jkSldC ? AppendEnt(jkSldC, EntSldCN, EntSldC)
                                        : AppendEnt(jkSldE, EntSldEN, EntSldE);
    fill(solid);
    solid.fl = line.Integer(8);
  } else {
    TJwwEntSldD& solid = kind == jkSldO ? AppendEnt(jkSldO, EntSldON, EntSldO)
                                        : AppendEnt(jkSldG, EntSldGN, EntSldG);
    fill(solid);
    solid.ri = line.Real(8);
  }
  AfterElement();
  return true;
}

// Attribute bits and the indicated point belong to one element; the curve and a pending
// dimension end with any element but a line record.
void TJGdata::AfterElement() {
  w_Attr = 0;
  w_IPNo = 0;
  w_CrvFl = false;
  w_DimFl = false;
}

// A line record: a line, inside a curve one of its lines, or while a dimension is open that
// dimension's line (no element: the "cs" text that follows makes the dimension). Either way the
// curve and a pending dimension stay open. The byte classifier calls this straight for most
// lines of a drawing, so it counts the line itself.
void TJGdata::ReadLineRecord(double x1, double y1, double x2, double y2) {
  ++KnownLineN;
  if (w_DimFl) {
    SetEntAttr(EntSunLine.att);
    EntSunLine.CrvNo = 0;
    EntSunLine.x1 = x1;
    EntSunLine.y1 = y1;
    EntSunLine.x2 = x2;
    EntSunLine.y2 = y2;
  } else {
    TJwwEntLine& entLine = AppendEnt(jkLine, EntLineN, EntLine);
    entLine.CrvNo = w_CrvFl ? w_CrvNo : 0;
    entLine.x1 = x1;
    entLine.y1 = y1;
    entLine.x2 = x2;
    entLine.y2 = y2;
  }
  w_Attr = 0;
  w_IPNo = 0;
}
