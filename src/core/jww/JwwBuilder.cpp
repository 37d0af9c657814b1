// The in-memory builder: attribute setters that change the running state and adders that append
// elements exactly as the reader does. An element is accepted only when the element commands
// would write it, so every test below is the negation of the matching writer's condition, done in
// long double like the writer's (NaN then fails both the same way).
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/JwwTolerance.h"

namespace {

using jww::AbsAboveEps;
using jww::Coincide;
using jww::IsBlankText;
using jww::RingFits;
using jww::Solid4Corners;
using jww::TSolid4Corners;

// Runs a first-form adder and puts the caller's attributes on the record it appended, if any.
// `at` is copied first: it may be a record of the very array that the adder grows.
template <class Rec, class Add>
Rec* WithAttr(const TJwwEntAttr& at, int32_t& count, std::vector<Rec>& arr, Add&& add) {
  const TJwwEntAttr copy = at;
  // The count is noted so that a refusal can be told from an append afterwards.
  const int32_t before = count;
  add();
  // An unchanged count means the adder turned the element down. Without this test the caller's
  // attributes would land on an older record, or outside the array when it is empty.
  if (count <= before) return nullptr;
  // Looked up only after add(), because growth may move the array. The last entry in use is at
  // count - 1, not at the vector's end: after the first append count is 1 while the vector already
  // holds 1000 records. The pointer returned holds until the array grows again.
  Rec& rec = arr[static_cast<std::size_t>(count) - 1];
  rec.att = copy;
  return &rec;
}

struct TDispColor {
  int32_t code, r, g, b;
};

// The size must match the rows: with fewer rows the rest would be zero-filled and answer for code
// 0. Codes 10 to 100 have no row.
constexpr std::array<TDispColor, 25> kDispColors{{
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
}};

}  // namespace

// Searches the table from the front and falls back to 0 for a code it does not list: 102 gives
// MakeRGB(255, 0, 0), while 50 gives 0.
int32_t TJGdata::GetColorDisp(int32_t col) const {
  for (const TDispColor& c : kDispColors) {
    if (c.code == col) return MakeRGB(c.r, c.g, c.b);
  }
  return 0;
}

// --- Attribute setters: they change the running state only, never the force flags -------------

void TJGdata::A_LGrp(int32_t lgrp) {
  w_LGrp = lgrp;
}

void TJGdata::A_Lay(int32_t lay) {
  w_Lay = lay;
}

// With mode 1 the code goes through ColCode first, and both the running colour and aCol take the
// converted code. With any other mode the number is stored as given, without a range check.
void TJGdata::A_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  w_Col = col;
  aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpCode(ltp);
  w_Ltp = ltp;
}

// WidthValue is shared with the attribute commands, so a width set here is prepared in the same
// way as one that is written.
void TJGdata::A_Wid(int32_t wid) {
  w_Wid = WidthValue(wid);
}

// TextTypeValue settles all five values together. SetTextAttr later uses these sizes and this
// colour only for a type outside 1 to 10; for 1 to 10 it takes them from Mojisyu.
void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  const TTextTypeValue type = TextTypeValue(mjs, mw, mh, md, col, mode);
  w_Mjs = type.mjs;
  w_MjsW = type.mw;
  w_MjsH = type.mh;
  w_MjsD = type.md;
  w_MjsC = type.col;
  aCol = GetColorDisp(type.col);
}

void TJGdata::A_Mbs(int32_t mbs) {
  w_Mbs = BasePointValue(mbs);
}

// FontValue returns a view, so the characters are copied here. The next SetTextAttr sees that
// w_Font differs from the shared font text and makes a new one.
void TJGdata::A_Font(std::u16string_view fnt) {
  w_Font.assign(FontValue(fnt));
}

// Points and marks have a running colour of their own, which leaves w_Col alone. aCol is shared,
// so it shows whichever of A_Col, A_Mjs and A_PCol was called last.
void TJGdata::A_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  w_PtCol = col;
  aCol = GetColorDisp(col);
}

void TJGdata::A_SCol(int32_t col) {
  // A value outside 0 to 0xFFFFFF becomes 0 as a whole and is not masked: 0x1000000 and -1 both
  // give 0. A solid's colour is no table code, so aSCol takes the number itself.
  if (col < 0 || col > 0xFFFFFF) col = 0;
  w_SlCol = col;
  aSCol = col;
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  A_SCol(SolidColourValue(r, g, b));
}

void TJGdata::A_Attr(int32_t att) {
  // "z4" and "z5" exclude each other; "z5" wins.
  int32_t bits = att & (1 | 2 | 4 | 16);
  // Bit 8 is left out of the mask above and added back only when 16 is absent; bits beyond these
  // five are dropped. So 31 gives 23, 24 gives 16 and 40 gives 8.
  if ((att & 8) != 0 && (att & 16) == 0) bits |= 8;
  w_Attr = bits;
}

// --- Element adders, running attributes ----------------------------------------------------------

namespace {}  // namespace

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  // Refusals come before AppendEnt, here and in the other adders, because AppendEnt enters the
  // reading order and raises the count at once. Returning after it would leave an unfilled record
  // in the store.
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& e = AppendEnt(jkLine, EntLineN, EntLine);
  // The running w_CrvNo is not used: a line added here gets 0 whatever that number is.
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (!jww::AboveEps(ar)) return;
  TJwwEntCircle& e = AppendEnt(jkCirc, EntCircN, EntCirc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  if (!jww::AboveEps(ar)) return;
  // A near-zero ah is replaced by 1.0 and the arc is kept, whereas the round solids below are
  // refused for the same value.
  if (!AbsAboveEps(ah)) ah = 1.0;
  TJwwEntArc& e = AppendEnt(jkArc, EntArcN, EntArc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
  // The second pair is tested on its own and not against the first, so it acts as a direction: (5,
  // 0) is accepted wherever the text starts, and (0, 0) is refused.
  if (!AbsAboveEps(ax2) && !AbsAboveEps(ay2)) return;
  if (IsBlankText(am)) return;
  if (ano < 0 || ano > 9) ano = 0;
  std::u16string text(am);  // taken before the array grows: `am` may view one of its texts
  TJwwEntText& e = AppendEnt(jkText, EntTextN, EntText);
  e.no = ano;
  // Must follow AppendEnt, since it replaces the line colour that AppendEnt put into the record's
  // attributes.
  SetTextAttr(e);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.st = std::move(text);
}

void TJGdata::A_Ten(double ax, double ay) {
  TJwwEntPnt& e = AppendEnt(jkPnt, EntPntN, EntPnt);
  // AppendEnt has filled Col with w_Col; a point takes the point colour instead.
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  // A mark is never refused: a code outside -7 to 11, such as 12, becomes -3, and a near-zero abai
  // becomes 1.0.
  if (acod < -7 || acod > 11) acod = -3;
  if (!AbsAboveEps(abai)) abai = 1.0;
  TJwwEntMark& e = AppendEnt(jkMark, EntMarkN, EntMark);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  // The line is judged by the distance between its ends and the text by its direction pair. If
  // either fails, the whole dimension is dropped, not just that half.
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (!AbsAboveEps(tx2) && !AbsAboveEps(ty2)) return;
  // Built before the array grows, since `m` may view a text stored in it. A blank text is replaced
  // by the measured length between the line's two ends.
  std::u16string text =
      IsBlankText(m) ? jww::MeasuredLength(lx1, ly1, lx2, ly2) : std::u16string(m);
  TJwwEntDim& e = AppendEnt(jkDim, EntDimN, EntDim);
  // The record holds three sets of attributes: its own, filled by AppendEnt, and one each for the
  // line and the text, which have to be filled here.
  SetEntAttr(e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  // Must run before SetTextAttr, which then overwrites Col with the text's colour; in the other
  // order the line colour would come back.
  SetEntAttr(e.txt.att);
  e.txt.no = 2;
  SetTextAttr(e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = AppendEnt(jkSld2, EntSld2N, EntSld2);
  // The fill colour is kept in Color, apart from the attributes' Col, which AppendEnt still sets
  // to w_Col.
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  // Only the three sides are tested, so three distinct corners on one straight line are still
  // accepted.
  if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) ||
      Coincide(ax3, ay3, ax1, ay1)) {
    return;
  }
  TJwwEntSld3& e = AppendEnt(jkSld3, EntSld3N, EntSld3);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  const double x[4] = {ax1, ax2, ax3, ax4}, y[4] = {ay1, ay2, ay3, ay4};
  // A count of 0 refuses the element, 3 turns it into a triangle, and otherwise all four corners
  // are stored in the order given.
  const TSolid4Corners corners = Solid4Corners(x, y);
  if (corners.count == 0) return;
  if (corners.count == 3) {
    // These are indices into x and y: 0, 2, 3 would pick the first, third and fourth corners.
    // A_Solid3 then applies its own tests and appends to EntSld3, not EntSld4.
    const auto [a, b, c] = corners.triangle;
    return A_Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
  }
  TJwwEntSld4& e = AppendEnt(jkSld4, EntSld4N, EntSld4);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
}

namespace {

// Fills the fields that TJwwEntSldC and TJwwEntSldD have in common; the caller still has to set fl
// or ri.
template <class Rec>
void FillRound(Rec& e, int32_t color, double ax, double ay, double ar, double ah, double aka,
               double asa, double ada) {
  e.Color = color;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
  if (!jww::AboveEps(ar) || !AbsAboveEps(ah)) return;
  // An unlisted code refuses the element, unlike A_Mark, which substitutes one.
  if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
  TJwwEntSldC& e = AppendEnt(jkSldC, EntSldCN, EntSldC);
  FillRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

// Uses the record type of A_SolidC but its own array and kind, EntSldE and jkSldE, and accepts
// only the codes 0 and 100.
void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
  if (!jww::AboveEps(ar) || !AbsAboveEps(ah)) return;
  if (acod != 0 && acod != 100) return;
  TJwwEntSldC& e = AppendEnt(jkSldE, EntSldEN, EntSldE);
  FillRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (!RingFits(ar, ari) || !AbsAboveEps(ah)) return;
  TJwwEntSldD& e = AppendEnt(jkSldO, EntSldON, EntSldO);
  FillRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

// Differs from A_SolidO only in the kind and the array; the tests and the record type are the
// same.
void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (!RingFits(ar, ari) || !AbsAboveEps(ah)) return;
  TJwwEntSldD& e = AppendEnt(jkSldG, EntSldGN, EntSldG);
  FillRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

// --- Element adders, explicit attributes -------------------------------------------------------
// The running state stays as it is; the new record's seven attribute fields become exactly `at`
// (a point's or a text's colour included; a solid keeps its Color).

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  // The call in the lambda passes no attributes, so overload resolution picks the first form and
  // not this one again.
  WithAttr(at, EntLineN, EntLine, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
  WithAttr(at, EntCircN, EntCirc, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
  WithAttr(at, EntArcN, EntArc, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

// Only the attributes come from `at`; type, sizes, base point and font are still those of the
// running state.
void TJGdata::A_Text(const TJwwEntAttr& at, int32_t ano, double ax1, double ay1, double ax2,
                     double ay2, std::u16string_view am) {
  WithAttr(at, EntTextN, EntText, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
  WithAttr(at, EntPntN, EntPnt, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                     int32_t acod) {
  WithAttr(at, EntMarkN, EntMark, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, std::u16string_view m) {
  TJwwEntDim* e =
      WithAttr(at, EntDimN, EntDim, [&] { A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); });
  if (e == nullptr) return;
  // Read from the record and not from `at`, which may have pointed into EntDim before the array
  // grew.
  e->lin.att = e->att;
  e->txt.att = e->att;
  // A dimension text of one of the drawing's types keeps that type's colour.
  if (e->txt.cn >= 1 && e->txt.cn <= 10) {
    e->txt.att.Col = Mojisyu[static_cast<std::size_t>(e->txt.cn)].MjsC;
  }
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  WithAttr(at, EntSld2N, EntSld2, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
  WithAttr(at, EntSld3N, EntSld3, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
  // The corner rules may add a triangle instead; the attributes go on whichever element appears.
  const TJwwEntAttr copy = at;
  // WithAttr watches only EntSld4N, so a triangle looks like a refusal to it. This count tells the
  // two apart: if neither count rose, nothing was added. The copy above is needed because `at` may
  // be a record of EntSld3, which can grow too.
  const int32_t trianglesBefore = EntSld3N;
  const bool added = WithAttr(copy, EntSld4N, EntSld4,
                              [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); }) != nullptr;
  if (!added && EntSld3N > trianglesBefore) {
    EntSld3[static_cast<std::size_t>(EntSld3N) - 1].att = copy;
  }
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int32_t acod) {
  WithAttr(at, EntSldCN, EntSldC, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int32_t acod) {
  // The count and array named here must be the ones the first form appends to, EntSldE for
  // A_SolidD. With another pair the new record would keep the running attributes.
  WithAttr(at, EntSldEN, EntSldE, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  WithAttr(at, EntSldON, EntSldO, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  WithAttr(at, EntSldGN, EntSldG, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
