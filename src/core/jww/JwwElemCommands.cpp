// Element commands: one drawing element as one (or, for a dimension, three) command lines, and
// the small polyline buffer. Degenerate elements are dropped without a trace, never written in
// part; the attribute lines that precede an element are the caller's business.
#include <algorithm>
#include <array>
#include <bit>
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

// The store's scratch text, emptied for the next line.
template <typename Text>
Text& Cleared(Text& line) {
  line.clear();
  return line;
}

// Drawings repeat their numbers: grid coordinates, the shared end points of a chain of lines,
// common radii and sizes. Formatting a real to 15 digits is by far the dearest step of writing
// back, so the texts of recently written values are kept in a small table keyed by the value's
// bits, and a repeated value is copied instead of formatted again.
// The cache is trivially destructible on purpose: MinGW's emulated thread-local storage frees a
// thread's storage before it runs that thread's destructors, so a thread-local object that owns
// memory would be destroyed after its storage is gone.
class TRealTextCache {
 public:
  void Append(std::string& out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    Entry& e = entries_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (e.length == 0 || e.bits != bits) {
      char text[32];
      const auto length = static_cast<std::size_t>(RealChars(text, value) - text);
      if (length > kMaxText) {
        out.append(text, length);
        return;
      }
      e.bits = bits;
      e.length = static_cast<uint8_t>(length);
      std::memcpy(e.text, text, length);
    }
    out.append(e.text, e.length);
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

void AppendReal(std::string& line, double value) {
  thread_local TRealTextCache cache;
  cache.Append(line, value);
}

void AppendFields(std::string& line, std::initializer_list<double> values) {
  for (const double v : values) {
    line.push_back(' ');
    AppendReal(line, v);
  }
}

// Four numbers without keyword: the form of a line and of a dimension line.
void AppendSegment(std::string& line, double x1, double y1, double x2, double y2) {
  AppendReal(line, x1);
  AppendFields(line, {y1, x2, y2});
}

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
void AppendTextHead(std::string& line, std::string_view keyword, double x1, double y1, double x2,
                    double y2) {
  line.append(keyword);
  AppendFields(line, {x1, y1, x2, y2});
  line.append(" \"");
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  AppendSegment(line, x1, y1, x2, y2);
  SendMemAscii(line);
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
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("pt");
  AppendFields(line, {x, y});
  SendMemAscii(line);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  if (cod < -7 || cod > 11) cod = -3;
  if (!AbsAboveEps(bai)) bai = 1.0;
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("pt");
  AppendFields(line, {x, y, bai, ang});
  line.push_back(' ');
  AppendIntText(line, cod);
  SendMemAscii(line);
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!AboveEps(r)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("ci");
  AppendFields(line, {x, y, r});
  SendMemAscii(line);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!AboveEps(r) || !AbsAboveEps(h)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("ci");
  AppendFields(line, {x, y, r, sa, ea, h, ka});
  SendMemAscii(line);
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
  if (!AbsAboveEps(x2) && !AbsAboveEps(y2)) return;
  if (IsBlankText(m)) return;
  std::string& head = Cleared(t_MemAsciiLine);
  AppendTextHead(head, TextKeyword(no), x1, y1, x2, y2);
  t_Mem.store(NextMemSlot(), head, m);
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
  std::string& segment = Cleared(t_MemAsciiLine);
  AppendSegment(segment, lx1, ly1, lx2, ly2);
  SendMemAscii(segment);
  std::string& head = Cleared(t_MemAsciiLine);
  AppendTextHead(head, "cs", tx1, ty1, tx2, ty2);  // a dimension text is always "cs"
  t_Mem.store(NextMemSlot(), head, m);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("sl");
  AppendFields(line, {x1, y1, x2, y2});
  SendMemAscii(line);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("sl");
  AppendFields(line, {x1, y1, x2, y2, x3, y3});
  SendMemAscii(line);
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
  std::string& line = Cleared(t_MemAsciiLine);
  line.append("sl");
  AppendFields(line, {x1, y1, x2, y2, x3, y3, x4, y4});
  SendMemAscii(line);
}

namespace {

void AppendCircularSolid(std::string& line, std::string_view keyword, double x, double y, double r,
                         double h, double ka, double sa, double da) {
  line.append(keyword);
  AppendFields(line, {x, y, r, h, ka, sa, da});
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
  std::string& line = Cleared(t_MemAsciiLine);
  AppendCircularSolid(line, "sc", x, y, r, h, ka, sa, da);
  line.push_back(' ');
  AppendIntText(line, cod);
  SendMemAscii(line);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  if (!CircularSolidShape(r, h)) return;
  if (cod != 0 && cod != 100) return;
  std::string& line = Cleared(t_MemAsciiLine);
  AppendCircularSolid(line, "se", x, y, r, h, ka, sa, da);
  line.push_back(' ');
  AppendIntText(line, cod);
  SendMemAscii(line);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShape(r, h, ri)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  AppendCircularSolid(line, "so", x, y, r, h, ka, sa, da);
  AppendFields(line, {ri});
  SendMemAscii(line);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShape(r, h, ri)) return;
  std::string& line = Cleared(t_MemAsciiLine);
  AppendCircularSolid(line, "sg", x, y, r, h, ka, sa, da);
  AppendFields(line, {ri});
  SendMemAscii(line);
}
