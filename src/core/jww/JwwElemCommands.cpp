// Element commands: one drawing element as one (or, for a dimension, three) command lines, and
// the small polyline buffer. Degenerate elements are dropped without a trace, never written in
// part; the attribute lines that precede an element are the caller's business.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/JwwTolerance.h"

namespace {

using jww::AboveEps;
using jww::AbsAboveEps;
using jww::Coincide;
using jww::IsBlankText;

// Drawings repeat their numbers: grid coordinates, the shared end points of a chain of lines,
// common radii and sizes. Formatting a real to 15 digits is by far the dearest step of writing
// back, so the texts of recently written values are kept in a small table keyed by the value's
// bits, and a repeated value is copied instead of formatted again.
// The cache is trivially destructible on purpose: MinGW's emulated thread-local storage frees a
// thread's storage before it runs that thread's destructors, so a thread-local object that owns
// memory would be destroyed after its storage is gone.
class TRealTextCache {
 public:
  // Room a text takes at `out`, beyond its length.
  static constexpr std::size_t kRoom = 32;

  // Writes the text of `value` at `out` and returns its length; `out` must have kRoom bytes.
  std::size_t Copy(char* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    Entry& e = entries_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (e.length != 0 && e.bits == bits) {
      // Copies of a fixed size need no call; most texts fit the shorter one.
      if (e.length <= 16) {
        std::memcpy(out, e.text, 16);
      } else {
        std::memcpy(out, e.text, kMaxText);
      }
      return e.length;
    }
    const auto length = static_cast<std::size_t>(RealChars(out, value) - out);
    if (length <= kMaxText) {
      e.bits = bits;
      e.length = static_cast<uint8_t>(length);
      std::memcpy(e.text, out, length);
    }
    return length;
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kMaxText = 23;  // "-1.23456789012346E-308" has 22
  struct Entry {
    uint64_t bits;
    uint8_t length;  // 0: empty
    char text[kMaxText];
  };
  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};
static_assert(std::is_trivially_destructible_v<TRealTextCache>);

// One element line, built on the stack: its keyword, reals and codes. The longest (a circular
// solid: keyword, eight reals, a code) takes under 300 bytes with every real at its longest, so
// the fixed room always suffices.
class TElementLine {
 public:
  void Keyword(std::string_view keyword) {
    std::memcpy(text_.data() + size_, keyword.data(), keyword.size());
    size_ += keyword.size();
  }
  // Each real behind one blank.
  void Fields(std::initializer_list<double> values) {
    for (const double v : values) {
      text_[size_++] = ' ';
      Real(v);
    }
  }
  // Four numbers without keyword: the form of a line and of a dimension line.
  void Segment(double x1, double y1, double x2, double y2) {
    Real(x1);
    Fields({y1, x2, y2});
  }
  void Code(int32_t value) {
    text_[size_++] = ' ';
    size_ = static_cast<std::size_t>(
        std::to_chars(text_.data() + size_, text_.data() + text_.size(), value).ptr - text_.data());
  }
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  void Real(double value) {
    thread_local TRealTextCache cache;
    size_ += cache.Copy(text_.data() + size_, value);
  }

  std::array<char, 512> text_;  // not filled: only the first size_ bytes are ever read
  std::size_t size_ = 0;
};
// A keyword, eight reals of 22 characters at most with their blanks, the room the last one is
// written into, a code.
static_assert(sizeof(TElementLine) >= 2 + 8 * 23 + TRealTextCache::kRoom + 12);

std::string_view TextKeyword(int32_t no) {
  switch (no) {
    case 1:
      return "cv";
    case 2:
      return "cs";
    case 3:
      return "cr";
    case 4:
      return "co";
    case 5:
      return "cp";
    case 6:
      return "ct";
    case 7:
      return "ck";
    case 8:
      return "cz";
    case 9:
      return "c2";
    default:
      return "ch";
  }
}

// The head of a text line, up to the double quote its text follows (the text runs to the end
// of the line, blanks included).
TElementLine TextHead(std::string_view keyword, double x1, double y1, double x2, double y2) {
  TElementLine head;
  head.Keyword(keyword);
  head.Fields({x1, y1, x2, y2});
  head.Keyword(" \"");
  return head;
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  TElementLine line;
  line.Segment(x1, y1, x2, y2);
  SendMemAscii(line.View());
}

void TJGdata::S_PLineStart() {
  SendMemAscii("pl");
}

void TJGdata::S_PLineEnd() {
  SendMemAscii("#");
}

void TJGdata::S_PLine() {
  const int32_t count = std::min<int64_t>(t_PLineN, static_cast<int64_t>(t_PLine.size()));
  if (count <= 0) return;
  if (count == 1) {
    const TJwwPLine& s = t_PLine[0];
    S_Line(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  S_PLineStart();
  for (int32_t i = 0; i < count; ++i) {
    const TJwwPLine& s = t_PLine[static_cast<std::size_t>(i)];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  ++t_PLineN;
  t_PLine.resize(static_cast<std::size_t>(t_PLineN));
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_Ten(double x, double y) {
  TElementLine line;
  line.Keyword("pt");
  line.Fields({x, y});
  SendMemAscii(line.View());
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  if (cod < -7 || cod > 11) cod = -3;
  if (!AbsAboveEps(bai)) bai = 1.0;
  TElementLine line;
  line.Keyword("pt");
  line.Fields({x, y, bai, ang});
  line.Code(cod);
  SendMemAscii(line.View());
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!AboveEps(r)) return;
  TElementLine line;
  line.Keyword("ci");
  line.Fields({x, y, r});
  SendMemAscii(line.View());
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!AboveEps(r) || !AbsAboveEps(h)) return;
  TElementLine line;
  line.Keyword("ci");
  line.Fields({x, y, r, sa, ea, h, ka});
  SendMemAscii(line.View());
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
  if (!AbsAboveEps(x2) && !AbsAboveEps(y2)) return;
  if (IsBlankText(m)) return;
  t_Mem.store(NextMemSlot(), TextHead(TextKeyword(no), x1, y1, x2, y2).View(), m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (!AbsAboveEps(tx2) && !AbsAboveEps(ty2)) return;

  std::u16string lengthText;
  if (IsBlankText(m)) {
    lengthText = jww::MeasuredLength(lx1, ly1, lx2, ly2);  // a blank text stands for the length
    m = lengthText;
  }

  SendMemAscii("msg");
  TElementLine segment;
  segment.Segment(lx1, ly1, lx2, ly2);
  SendMemAscii(segment.View());
  // A dimension text is always "cs".
  t_Mem.store(NextMemSlot(), TextHead("cs", tx1, ty1, tx2, ty2).View(), m);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  TElementLine line;
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2});
  SendMemAscii(line.View());
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
  TElementLine line;
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2, x3, y3});
  SendMemAscii(line.View());
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  // A quadrilateral with two equal corners is a triangle, or nothing when the equal corners
  // are opposite; the first rule that applies decides.
  if (Coincide(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
  if (Coincide(x3, y3, x1, y1)) return;
  if (Coincide(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  if (Coincide(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
  if (Coincide(x4, y4, x2, y2)) return;
  if (Coincide(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  TElementLine line;
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2, x3, y3, x4, y4});
  SendMemAscii(line.View());
}

namespace {

void AppendCircularSolid(TElementLine& line, std::string_view keyword, double x, double y, double r,
                         double h, double ka, double sa, double da) {
  line.Keyword(keyword);
  line.Fields({x, y, r, h, ka, sa, da});
}

bool CircularSolidShape(double r, double h) {
  return AboveEps(r) && AbsAboveEps(h);
}

bool RingShape(double r, double h, double ri) {
  return jww::RingFits(r, ri) && AbsAboveEps(h);
}

}  // namespace

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  if (!CircularSolidShape(r, h)) return;
  if (cod != -1 && cod != 0 && cod != 5 && cod != 100) return;
  TElementLine line;
  AppendCircularSolid(line, "sc", x, y, r, h, ka, sa, da);
  line.Code(cod);
  SendMemAscii(line.View());
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  if (!CircularSolidShape(r, h)) return;
  if (cod != 0 && cod != 100) return;
  TElementLine line;
  AppendCircularSolid(line, "se", x, y, r, h, ka, sa, da);
  line.Code(cod);
  SendMemAscii(line.View());
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShape(r, h, ri)) return;
  TElementLine line;
  AppendCircularSolid(line, "so", x, y, r, h, ka, sa, da);
  line.Fields({ri});
  SendMemAscii(line.View());
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShape(r, h, ri)) return;
  TElementLine line;
  AppendCircularSolid(line, "sg", x, y, r, h, ka, sa, da);
  line.Fields({ri});
  SendMemAscii(line.View());
}
