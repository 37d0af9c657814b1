// Element commands into an output buffer of lines: one drawing element as one (or, for a
// dimension, three) command lines. The store's element commands write through one into its own
// buffer; the slots of the lines formatted ahead write through one into theirs, so that a slot
// holds lines, not a whole store. Degenerate elements are dropped without a trace, never written
// in part; the attribute lines that precede an element are the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "jww/TMemLines.h"
#include "jww/engine/RealTextCache.h"

class TJGdata;

namespace jww {

// The buffer index of the next line of (count, lines), the buffer grown by the chunk rule of
// 1000 lines.
std::size_t NextLineSlot(int32_t& count, TMemLines& lines);

// Whether the element command of entry i of that kind writes any line. False for what the
// commands drop because the host could not take it back (a zero-length line, a text without size
// or visible character, a round solid with a code the host never writes, ...) and for block
// references, which are never written back; after "hd" such an element is gone from the drawing.
// The commands below drop by the same tests.
bool IsWrittenBack(const TJGdata& source, int32_t kind, int32_t i);
// The entries of the reading order that are not written back.
int64_t NotWrittenBackCount(const TJGdata& source);

class TElementWriter {
 public:
  TElementWriter(int32_t& count, TMemLines& lines, TRealTextCache& realTexts)
      : count_(count), lines_(lines), realTexts_(realTexts) {}

  void Line(double x1, double y1, double x2, double y2);
  // Line, for a line whose `text` is what Line would print for it: the text is copied.
  void LineAsWritten(double x1, double y1, double x2, double y2, std::string_view text);
  void PLineStart();
  void PLineEnd();
  void Ten(double x, double y);
  void Mark(double x, double y, double bai, double ang, int32_t cod);
  void Circle(double x, double y, double r);
  void Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  void Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
           double ty2, std::u16string_view m);
  void Solid2(double x1, double y1, double x2, double y2);
  void Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
              double y4);
  void SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  void SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  void SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // The element command of entry i of that kind in `source`. The element lines depend on the
  // element alone, never on the attribute lines written before them, which is what lets them be
  // formatted ahead.
  void Element(const TJGdata& source, int32_t kind, int32_t i);

 private:
  void SendAscii(std::string_view line) { lines_.storeAscii(NextLineSlot(count_, lines_), line); }

  int32_t& count_;
  TMemLines& lines_;
  TRealTextCache& realTexts_;
};

}  // namespace jww
