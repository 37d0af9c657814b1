// Plain value records of the drawing elements that travel through JWC_TEMP.TXT.
//
// Colour codes (field Col): 1-8 line colours, 9 auxiliary line colour, 10 arbitrary colour (the
// value itself sits in a solid's Color), 101-356 SXF colours 1-256. The store keeps whatever code
// the file gives.
#pragma once

#include <cstdint>
#include <string>

#include "jww/SharedText.h"

// One indicated point of an "hp" line.
struct TJwwIndPoint {
  bool flg = false;
  double x = 0.0;
  double y = 0.0;
  int32_t sta = 0;  // suffix of the "hp" line: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

// Element kind codes of the reading order.
enum TJwwKind : int32_t {
  jkLine = 1,
  jkCirc = 2,
  jkArc = 3,
  jkText = 4,
  jkPnt = 5,
  jkMark = 6,
  jkDim = 7,
  jkBlk = 8,
  jkSld2 = 9,
  jkSld3 = 10,
  jkSld4 = 11,
  jkSldC = 12,
  jkSldE = 13,
  jkSldO = 14,
  jkSldG = 15,
};

// One reading-order entry: kind code and zero-based index in that kind's array.
struct TJwwEntNo {
  int32_t yn = 0;
  int32_t no = 0;
};

// Attributes common to all elements.
struct TJwwEntAttr {
  int32_t IPNo = 0;  // indicated point the element refers to ("hhp"), 0 for none
  int32_t LGrp = 0;  // layer group 0-15
  int32_t Lay = 0;   // layer 0-15
  int32_t Col = 0;   // colour code
  int32_t Ltp = 0;   // line-type code as the file gives it
  int32_t Wid = 0;   // line width as the file gives it
  int32_t Attr = 0;  // bits 1, 2, 4, 8, 16 for "z1" to "z5"
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int32_t CrvNo = 0;  // 0 for a free line, else the number of the curve ("pl" run) it belongs to
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
  double sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;  // tokens 4 to 7 of the "ci" line
};

struct TJwwEntText {
  TJwwEntAttr att;  // Col is the colour of the text type, not the line colour
  // Form: "ch" 0, "cv" 1, "cs" 2, "cr" 3, "co" 4, "cp" 5, "ct" 6, "ck" 7, "cz" 8, "c2" 9.
  int32_t no = 0;
  int32_t cc = 0;  // value of the last "cc" line, 0-8
  int32_t cn = 0;  // text type: 0 arbitrary size, 1-10 the drawing's types
  double mw = 0.0, mh = 0.0, md = 0.0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  TSharedText fo;     // font name, shared with the texts before it that had the same
  std::u16string st;  // the text itself
};

struct TJwwEntPnt {
  TJwwEntAttr att;  // Col is the point colour
  double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;  // Col is the point colour
  double px = 0.0, py = 0.0;
  double bai = 0.0, ang = 0.0;
  int32_t cod = 0;
};

// A dimension: a line and a text that travel as "msg", a line of four numbers and a "cs" line.
struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;  // CrvNo is 0
  TJwwEntText txt;  // no is 2
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int32_t Color = 0;  // arbitrary colour value in force when the solid was read
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

// Circular solid of the "sc" and "se" forms.
struct TJwwEntSldC {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int32_t fl = 0;
};

// Circular solid of the "so" and "sg" forms.
struct TJwwEntSldD {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  double ri = 0.0;
};

// One buffered polyline segment of the writer.
struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Size and colour of one of the drawing's ten text types.
struct TJwwMojisyu {
  double MjsW = 3.0;
  double MjsH = 3.0;
  double MjsD = 0.0;
  int32_t MjsC = 2;
  bool operator==(const TJwwMojisyu&) const = default;
};
