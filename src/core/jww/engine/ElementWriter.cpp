// Element commands into an output buffer of lines (see ElementWriter.h).
#include "jww/engine/ElementWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/JwwTolerance.h"

namespace jww {

namespace {

// The output buffer grows in chunks of this many lines.
constexpr int32_t kMemChunk = 1000;

// The writers take an index from the reading order; an entry that does not fit its array (a
// store changed by hand) is skipped rather than read out of bounds.
template <typename T>
const T* Entry(const std::vector<T>& items, int32_t count, int32_t i) {
  if (i < 0 || i >= count || static_cast<std::size_t>(i) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(i)];
}

// One element line, built on the stack: its keyword, reals and codes. The longest (a circular
// solid: keyword, eight reals, a code) takes under 300 bytes with every real at its longest, so
// the fixed room always suffices.
class TElementLine {
 public:
  explicit TElementLine(TRealTextCache& realTexts) : realTexts_(realTexts) {}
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
  void Real(double value) { size_ += realTexts_.Copy(text_.data() + size_, value); }

  TRealTextCache& realTexts_;
  std::array<char, 512> text_;  // not filled: only the first size_ bytes are ever read
  std::size_t size_ = 0;
};
// A keyword, eight reals of 22 characters at most with their blanks, the room the last one is
// written into, a code.
static_assert(sizeof(TElementLine) >=
              sizeof(TRealTextCache*) + 2 + 8 * 23 + TRealTextCache::kRoom + 12);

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
TElementLine TextHead(TRealTextCache& realTexts, std::string_view keyword, double x1, double y1,
                      double x2, double y2) {
  TElementLine head(realTexts);
  head.Keyword(keyword);
  head.Fields({x1, y1, x2, y2});
  head.Keyword(" \"");
  return head;
}

// --- What the element commands write at all ------------------------------------------------------
// Each element command drops what the host could not take back; these tests decide it, for the
// commands and for IsWrittenBack alike.

bool LineShape(double x1, double y1, double x2, double y2) {
  return !Coincide(x1, y1, x2, y2);
}

bool CircleShape(double r) {
  return AboveEps(r);
}

bool ArcShape(double r, double h) {
  return AboveEps(r) && AbsAboveEps(h);
}

// A text needs a size and a character the host can show.
bool TextShape(double x2, double y2, std::u16string_view m) {
  return (AbsAboveEps(x2) || AbsAboveEps(y2)) && !IsBlankText(m);
}

// A blank dimension text is written as the measured length, so only the shapes count.
bool DimShape(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  return LineShape(lx1, ly1, lx2, ly2) && (AbsAboveEps(tx2) || AbsAboveEps(ty2));
}

bool TriangleShape(double x1, double y1, double x2, double y2, double x3, double y3) {
  return LineShape(x1, y1, x2, y2) && LineShape(x2, y2, x3, y3) && LineShape(x3, y3, x1, y1);
}

// Two equal corners leave a triangle, which must itself hold.
bool QuadrangleShape(const double (&x)[4], const double (&y)[4], const TSolid4Corners& corners) {
  if (corners.count == 0) return false;
  if (corners.count == 4) return true;
  const auto [a, b, c] = corners.triangle;
  return TriangleShape(x[a], y[a], x[b], y[b], x[c], y[c]);
}

bool CircularSolidShape(double r, double h) {
  return AboveEps(r) && AbsAboveEps(h);
}

// The codes the host writes for "sc" and "se"; it reads no other back.
bool CircularSolidCode(int32_t cod) {
  return cod == -1 || cod == 0 || cod == 5 || cod == 100;
}
bool SectorSolidCode(int32_t cod) {
  return cod == 0 || cod == 100;
}

bool RingShape(double r, double h, double ri) {
  return jww::RingFits(r, ri) && AbsAboveEps(h);
}

}  // namespace

std::size_t NextLineSlot(int32_t& count, TMemLines& lines) {
  if (count < 0) count = 0;  // a count set below zero by hand stands for an empty buffer
  ++count;
  // Chunks of 1000 lines; the size test also covers a buffer someone shrank behind our back.
  if (count % kMemChunk == 1 || lines.size() < static_cast<std::size_t>(count)) {
    lines.resize(static_cast<std::size_t>(count) + kMemChunk - 1);
  }
  return static_cast<std::size_t>(count) - 1;
}

void TElementWriter::Line(double x1, double y1, double x2, double y2) {
  if (!LineShape(x1, y1, x2, y2)) return;
  TElementLine line(realTexts_);
  line.Segment(x1, y1, x2, y2);
  SendAscii(line.View());
}

void TElementWriter::LineAsWritten(double x1, double y1, double x2, double y2,
                                   std::string_view text) {
  if (!LineShape(x1, y1, x2, y2)) return;
  SendAscii(text);
}

void TElementWriter::PLineStart() {
  SendAscii("pl");
}

void TElementWriter::PLineEnd() {
  SendAscii("#");
}

void TElementWriter::Ten(double x, double y) {
  TElementLine line(realTexts_);
  line.Keyword("pt");
  line.Fields({x, y});
  SendAscii(line.View());
}

void TElementWriter::Mark(double x, double y, double bai, double ang, int32_t cod) {
  if (cod < -7 || cod > 11) cod = -3;
  if (!AbsAboveEps(bai)) bai = 1.0;
  TElementLine line(realTexts_);
  line.Keyword("pt");
  line.Fields({x, y, bai, ang});
  line.Code(cod);
  SendAscii(line.View());
}

void TElementWriter::Circle(double x, double y, double r) {
  if (!CircleShape(r)) return;
  TElementLine line(realTexts_);
  line.Keyword("ci");
  line.Fields({x, y, r});
  SendAscii(line.View());
}

void TElementWriter::Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!ArcShape(r, h)) return;
  TElementLine line(realTexts_);
  line.Keyword("ci");
  line.Fields({x, y, r, sa, ea, h, ka});
  SendAscii(line.View());
}

void TElementWriter::Text(int32_t no, double x1, double y1, double x2, double y2,
                          std::u16string_view m) {
  if (!TextShape(x2, y2, m)) return;
  lines_.store(NextLineSlot(count_, lines_),
               TextHead(realTexts_, TextKeyword(no), x1, y1, x2, y2).View(), m);
}

void TElementWriter::Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                         double tx2, double ty2, std::u16string_view m) {
  if (!DimShape(lx1, ly1, lx2, ly2, tx2, ty2)) return;

  std::u16string lengthText;
  if (IsBlankText(m)) {
    lengthText = jww::MeasuredLength(lx1, ly1, lx2, ly2);  // a blank text stands for the length
    m = lengthText;
  }

  SendAscii("msg");
  TElementLine segment(realTexts_);
  segment.Segment(lx1, ly1, lx2, ly2);
  SendAscii(segment.View());
  // A dimension text is always "cs".
  lines_.store(NextLineSlot(count_, lines_), TextHead(realTexts_, "cs", tx1, ty1, tx2, ty2).View(),
               m);
}

void TElementWriter::Solid2(double x1, double y1, double x2, double y2) {
  if (!LineShape(x1, y1, x2, y2)) return;
  TElementLine line(realTexts_);
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2});
  SendAscii(line.View());
}

void TElementWriter::Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!TriangleShape(x1, y1, x2, y2, x3, y3)) return;
  TElementLine line(realTexts_);
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2, x3, y3});
  SendAscii(line.View());
}

void TElementWriter::Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4) {
  const double x[4] = {x1, x2, x3, x4}, y[4] = {y1, y2, y3, y4};
  const TSolid4Corners corners = Solid4Corners(x, y);
  if (!QuadrangleShape(x, y, corners)) return;
  if (corners.count == 3) {
    const auto [a, b, c] = corners.triangle;
    return Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
  }
  TElementLine line(realTexts_);
  line.Keyword("sl");
  line.Fields({x1, y1, x2, y2, x3, y3, x4, y4});
  SendAscii(line.View());
}

namespace {

void AppendCircularSolid(TElementLine& line, std::string_view keyword, double x, double y, double r,
                         double h, double ka, double sa, double da) {
  line.Keyword(keyword);
  line.Fields({x, y, r, h, ka, sa, da});
}

}  // namespace

void TElementWriter::SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                            int32_t cod) {
  if (!CircularSolidShape(r, h) || !CircularSolidCode(cod)) return;
  TElementLine line(realTexts_);
  AppendCircularSolid(line, "sc", x, y, r, h, ka, sa, da);
  line.Code(cod);
  SendAscii(line.View());
}

void TElementWriter::SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                            int32_t cod) {
  if (!CircularSolidShape(r, h) || !SectorSolidCode(cod)) return;
  TElementLine line(realTexts_);
  AppendCircularSolid(line, "se", x, y, r, h, ka, sa, da);
  line.Code(cod);
  SendAscii(line.View());
}

void TElementWriter::SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                            double ri) {
  if (!RingShape(r, h, ri)) return;
  TElementLine line(realTexts_);
  AppendCircularSolid(line, "so", x, y, r, h, ka, sa, da);
  line.Fields({ri});
  SendAscii(line.View());
}

void TElementWriter::SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                            double ri) {
  if (!RingShape(r, h, ri)) return;
  TElementLine line(realTexts_);
  AppendCircularSolid(line, "sg", x, y, r, h, ka, sa, da);
  line.Fields({ri});
  SendAscii(line.View());
}

void TElementWriter::Element(const TJGdata& source, int32_t kind, int32_t i) {
  switch (kind) {
    case jkLine:
      if (const auto* r = Entry(source.EntLine, source.EntLineN, i))
        Line(r->x1, r->y1, r->x2, r->y2);
      break;
    case jkCirc:
      if (const auto* r = Entry(source.EntCirc, source.EntCircN, i)) Circle(r->cx, r->cy, r->cr);
      break;
    case jkArc:
      if (const auto* r = Entry(source.EntArc, source.EntArcN, i))
        Arc(r->cx, r->cy, r->cr, r->sa, r->ea, r->he, r->ka);
      break;
    case jkText:
      if (const auto* t = Entry(source.EntText, source.EntTextN, i))
        Text(t->no, t->x1, t->y1, t->x2, t->y2, t->st);
      break;
    case jkPnt:
      if (const auto* r = Entry(source.EntPnt, source.EntPntN, i)) Ten(r->px, r->py);
      break;
    case jkMark:
      if (const auto* r = Entry(source.EntMark, source.EntMarkN, i))
        Mark(r->px, r->py, r->bai, r->ang, r->cod);
      break;
    case jkDim:
      if (const auto* r = Entry(source.EntDim, source.EntDimN, i)) {
        Dim(r->lin.x1, r->lin.y1, r->lin.x2, r->lin.y2, r->txt.x1, r->txt.y1, r->txt.x2, r->txt.y2,
            r->txt.st);
      }
      break;
    case jkSld2:
      if (const auto* r = Entry(source.EntSld2, source.EntSld2N, i))
        Solid2(r->x1, r->y1, r->x2, r->y2);
      break;
    case jkSld3:
      if (const auto* r = Entry(source.EntSld3, source.EntSld3N, i))
        Solid3(r->x1, r->y1, r->x2, r->y2, r->x3, r->y3);
      break;
    case jkSld4:
      if (const auto* r = Entry(source.EntSld4, source.EntSld4N, i))
        Solid4(r->x1, r->y1, r->x2, r->y2, r->x3, r->y3, r->x4, r->y4);
      break;
    case jkSldC:
      if (const auto* r = Entry(source.EntSldC, source.EntSldCN, i))
        SolidC(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->fl);
      break;
    case jkSldE:
      if (const auto* r = Entry(source.EntSldE, source.EntSldEN, i))
        SolidD(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->fl);
      break;
    case jkSldO:
      if (const auto* r = Entry(source.EntSldO, source.EntSldON, i))
        SolidO(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->ri);
      break;
    case jkSldG:
      if (const auto* r = Entry(source.EntSldG, source.EntSldGN, i))
        SolidG(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->ri);
      break;
    default:
      break;  // block references are never written back
  }
}

bool IsWrittenBack(const TJGdata& source, int32_t kind, int32_t i) {
  switch (kind) {
    case jkLine:
      if (const auto* r = Entry(source.EntLine, source.EntLineN, i))
        return LineShape(r->x1, r->y1, r->x2, r->y2);
      break;
    case jkCirc:
      if (const auto* r = Entry(source.EntCirc, source.EntCircN, i)) return CircleShape(r->cr);
      break;
    case jkArc:
      if (const auto* r = Entry(source.EntArc, source.EntArcN, i)) return ArcShape(r->cr, r->he);
      break;
    case jkText:
      if (const auto* t = Entry(source.EntText, source.EntTextN, i))
        return TextShape(t->x2, t->y2, t->st);
      break;
    case jkPnt:
      return Entry(source.EntPnt, source.EntPntN, i) != nullptr;
    case jkMark:
      return Entry(source.EntMark, source.EntMarkN, i) != nullptr;
    case jkDim:
      if (const auto* r = Entry(source.EntDim, source.EntDimN, i))
        return DimShape(r->lin.x1, r->lin.y1, r->lin.x2, r->lin.y2, r->txt.x2, r->txt.y2);
      break;
    case jkSld2:
      if (const auto* r = Entry(source.EntSld2, source.EntSld2N, i))
        return LineShape(r->x1, r->y1, r->x2, r->y2);
      break;
    case jkSld3:
      if (const auto* r = Entry(source.EntSld3, source.EntSld3N, i))
        return TriangleShape(r->x1, r->y1, r->x2, r->y2, r->x3, r->y3);
      break;
    case jkSld4:
      if (const auto* r = Entry(source.EntSld4, source.EntSld4N, i)) {
        const double x[4] = {r->x1, r->x2, r->x3, r->x4}, y[4] = {r->y1, r->y2, r->y3, r->y4};
        return QuadrangleShape(x, y, Solid4Corners(x, y));
      }
      break;
    case jkSldC:
      if (const auto* r = Entry(source.EntSldC, source.EntSldCN, i))
        return CircularSolidShape(r->cr, r->he) && CircularSolidCode(r->fl);
      break;
    case jkSldE:
      if (const auto* r = Entry(source.EntSldE, source.EntSldEN, i))
        return CircularSolidShape(r->cr, r->he) && SectorSolidCode(r->fl);
      break;
    case jkSldO:
      if (const auto* r = Entry(source.EntSldO, source.EntSldON, i))
        return RingShape(r->cr, r->he, r->ri);
      break;
    case jkSldG:
      if (const auto* r = Entry(source.EntSldG, source.EntSldGN, i))
        return RingShape(r->cr, r->he, r->ri);
      break;
    default:
      break;  // block references are never written back
  }
  return false;
}

int64_t NotWrittenBackCount(const TJGdata& source) {
  int64_t count = 0;
  const auto n = std::min<int64_t>(source.EntN, static_cast<int64_t>(source.EntNo.size()));
  for (int64_t k = 0; k < n; ++k) {
    const TJwwEntNo& e = source.EntNo[static_cast<std::size_t>(k)];
    if (!IsWrittenBack(source, e.yn, e.no)) ++count;
  }
  return count;
}

}  // namespace jww
