// Element commands of the store: each writes its element's lines into the output buffer through
// the element writer (engine/ElementWriter.cpp); the small polyline buffer is the store's own.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "jww/JwwGaibu.h"
#include "jww/engine/ElementWriter.h"

// Hands element calls unchanged to the writer held by out_, so the order of calls is the order in
// which that writer gets them. The polyline buffer works in steps instead: S_PLineSet collects
// segments, S_PLine sends them through S_Line, and S_PLineReset empties the buffer. S_PLine leaves
// the buffer filled, so without a reset before the next polyline the old segments would be written
// again in front of the new ones.
void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  out_.ElementWriter().Line(x1, y1, x2, y2);
}

void TJGdata::S_PLineStart() {
  out_.ElementWriter().PLineStart();
}

void TJGdata::S_PLineEnd() {
  out_.ElementWriter().PLineEnd();
}

void TJGdata::S_Ten(double x, double y) {
  out_.ElementWriter().Ten(x, y);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  out_.ElementWriter().Mark(x, y, bai, ang, cod);
}

void TJGdata::S_Circle(double x, double y, double r) {
  out_.ElementWriter().Circle(x, y, r);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  out_.ElementWriter().Arc(x, y, r, sa, ea, h, ka);
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
  out_.ElementWriter().Text(no, x1, y1, x2, y2, m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  out_.ElementWriter().Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  out_.ElementWriter().Solid2(x1, y1, x2, y2);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  out_.ElementWriter().Solid3(x1, y1, x2, y2, x3, y3);
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  out_.ElementWriter().Solid4(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  out_.ElementWriter().SolidC(x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  out_.ElementWriter().SolidD(x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  out_.ElementWriter().SolidO(x, y, r, h, ka, sa, da, ri);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  out_.ElementWriter().SolidG(x, y, r, h, ka, sa, da, ri);
}

void TJGdata::S_PLine() {
  // The smaller of counter and buffer size wins, so a counter that runs ahead of the buffer cannot
  // make the loop read past its end; a zero or negative one writes nothing.
  const int32_t count = std::min<int64_t>(t_PLineN, static_cast<int64_t>(t_PLine.size()));
  if (count <= 0) return;
  // A single segment goes out as a plain line, without the start and end calls around it.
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

// Swapping with an empty vector gives the storage back, which clear() need not do. The counter has
// to go to 0 with it, because S_PLineSet sizes the buffer from the counter.
void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  // The counter, not the vector, decides where the segment lands: with t_PLineN at 2 the buffer is
  // sized to 3 and index 2 is filled. With the counter at 0 and entries still held, resize cuts
  // them to one and that one is overwritten.
  ++t_PLineN;
  t_PLine.resize(static_cast<std::size_t>(t_PLineN));
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}
