// Writing the whole store back as command lines: per element the attribute commands (which
// suppress repeated values) and then its element command, in reading order. The eight arguments
// a1..a8 can impose one attribute value on every element; -1 (for layer group and layer: any value
// outside 0 to 15) keeps each element's own value.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "jww/engine/LinesAhead.h"
#include "jww/engine/StoreEngine.h"

namespace {

// The stop token is asked before every hundredth element (as the engine's S_EntAll asks it).
constexpr int32_t kStopInterval = 100;

int32_t LayerValue(int32_t imposed, int32_t own) {
  return imposed >= 0 && imposed <= 15 ? imposed : own;
}
int32_t Imposed(int32_t imposed, int32_t own) {
  return imposed != -1 ? imposed : own;
}

// Layer group and layer of an element, unless imposed.
void LayerLines(TJGdata& store, const TJwwEntAttr& att, int32_t a1, int32_t a2) {
  store.S_LGrp(LayerValue(a1, att.LGrp));
  store.S_Lay(LayerValue(a2, att.Lay));
}

// Colour, line type and width of a line-like element (lines, circles, arcs, dimension lines).
void StrokeLines(TJGdata& store, const TJwwEntAttr& att, int32_t a3, int32_t a4, int32_t a5) {
  store.S_Col(Imposed(a3, att.Col), 0);
  store.S_Ltp(Imposed(a4, att.Ltp), 0);
  store.S_Wid(Imposed(a5, att.Wid));
}

// The writers take an index from the reading order; an entry that does not fit its array (a
// store changed by hand) is skipped rather than read out of bounds.
template <typename T>
const T* Entry(const std::vector<T>& items, int32_t count, int32_t i) {
  if (i < 0 || i >= count || static_cast<std::size_t>(i) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(i)];
}

}  // namespace

// Flag lines ("z1" to "z5") belong to the one next element the host reads. When an element
// command drops a degenerate element, its flag lines are taken back, or the host would give them
// to the element after it.
void TJGdata::FlagsThenElement(int32_t attr, int32_t kind, int32_t i) {
  const int32_t before = t_MemN;
  S_Attr(attr);
  const int32_t withFlags = t_MemN;
  if (linesAhead_ != nullptr) {
    linesAhead_->SendTo(out_);
  } else {
    jww::TElementWriter writer = out_.ElementWriter();
    jww::WriteElement(writer, *this, reader_->LineTexts(), kind, i);
  }
  if (t_MemN == withFlags) t_MemN = before;
}

void TJGdata::S_EntLine(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  const TJwwEntLine* r = Entry(EntLine, EntLineN, i);
  if (r == nullptr) return;
  LayerLines(*this, r->att, a1, a2);
  StrokeLines(*this, r->att, a3, a4, a5);
  FlagsThenElement(r->att.Attr, jkLine, i);
}

void TJGdata::S_EntCirc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  const TJwwEntCircle* r = Entry(EntCirc, EntCircN, i);
  if (r == nullptr) return;
  LayerLines(*this, r->att, a1, a2);
  StrokeLines(*this, r->att, a3, a4, a5);
  FlagsThenElement(r->att.Attr, jkCirc, i);
}

void TJGdata::S_EntArc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  const TJwwEntArc* r = Entry(EntArc, EntArcN, i);
  if (r == nullptr) return;
  LayerLines(*this, r->att, a1, a2);
  StrokeLines(*this, r->att, a3, a4, a5);
  FlagsThenElement(r->att.Attr, jkArc, i);
}

namespace {

// The text-type step: a text keeps its own type, or with an imposed colour becomes a free-size
// text (type 0) with its own three sizes and that colour.
struct TextTypeArgs {
  int32_t mjs;
  int32_t col;
};

TextTypeArgs TextType(const TJwwEntText& t, int32_t a6) {
  if (a6 == -1) return {t.cn, t.att.Col};
  return {0, a6};
}

}  // namespace

void TJGdata::S_EntText(int32_t i, int32_t a1, int32_t a2, int32_t a6, int32_t a7) {
  const TJwwEntText* t = Entry(EntText, EntTextN, i);
  if (t == nullptr) return;
  LayerLines(*this, t->att, a1, a2);
  const TextTypeArgs type = TextType(*t, a6);
  S_Mjs(type.mjs, t->mw, t->mh, t->md, type.col, 0);
  S_Mbs(Imposed(a7, t->cc));
  S_Font(t->fo);
  FlagsThenElement(t->att.Attr, jkText, i);
}

void TJGdata::S_EntPnt(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5) {
  const TJwwEntPnt* r = Entry(EntPnt, EntPntN, i);
  if (r == nullptr) return;
  LayerLines(*this, r->att, a1, a2);
  S_PCol(Imposed(a3, r->att.Col), 0);
  S_Wid(Imposed(a5, r->att.Wid));
  FlagsThenElement(r->att.Attr, jkPnt, i);
}

void TJGdata::S_EntMark(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5) {
  const TJwwEntMark* r = Entry(EntMark, EntMarkN, i);
  if (r == nullptr) return;
  LayerLines(*this, r->att, a1, a2);
  S_PCol(Imposed(a3, r->att.Col), 0);
  S_Wid(Imposed(a5, r->att.Wid));
  FlagsThenElement(r->att.Attr, jkMark, i);
}

void TJGdata::S_EntDim(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                       int32_t a6, int32_t a7) {
  const TJwwEntDim* r = Entry(EntDim, EntDimN, i);
  if (r == nullptr) return;
  // Layer of the dimension as a whole; colour, type and width of its line; text values of its
  // text.
  LayerLines(*this, r->att, a1, a2);
  StrokeLines(*this, r->lin.att, a3, a4, a5);
  const TextTypeArgs type = TextType(r->txt, a6);
  S_Mjs(type.mjs, r->txt.mw, r->txt.mh, r->txt.md, type.col, 0);
  S_Mbs(Imposed(a7, r->txt.cc));
  S_Font(r->txt.fo);
  // The reader gives the flag lines in front of "msg" to the dimension line (they stand before
  // it), so the dimension's flags are its own and its line's together.
  FlagsThenElement(r->att.Attr | r->lin.att.Attr, jkDim, i);
}

namespace {

// The solid-colour step needs the store's commands; it is spelled out once as a template over
// the solid record.
template <typename Solid>
void SolidColour(TJGdata& store, const Solid& s, int32_t a3, int32_t a8) {
  if (a3 == -1) {
    if (s.att.Col == 10) {
      store.S_SCol(s.Color);
    } else {
      store.S_Col(s.att.Col, 0);
    }
  } else if (a3 == 10) {
    store.S_SCol(a8);
  } else {
    store.S_Col(a3, 0);
  }
}

// The lines every solid writer starts with; null when the entry does not fit its array.
template <typename Solid>
const Solid* SolidAttributeLines(TJGdata& store, const std::vector<Solid>& items, int32_t count,
                                 int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const Solid* r = Entry(items, count, i);
  if (r == nullptr) return nullptr;
  LayerLines(store, r->att, a1, a2);
  SolidColour(store, *r, a3, a8);
  return r;
}

}  // namespace

void TJGdata::S_EntSld2(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5) {
  const auto* r = SolidAttributeLines(*this, EntSld2, EntSld2N, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  S_Wid(Imposed(a5, r->att.Wid));
  FlagsThenElement(r->att.Attr, jkSld2, i);
}

void TJGdata::S_EntSld3(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const auto* r = SolidAttributeLines(*this, EntSld3, EntSld3N, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  FlagsThenElement(r->att.Attr, jkSld3, i);
}

void TJGdata::S_EntSld4(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const auto* r = SolidAttributeLines(*this, EntSld4, EntSld4N, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  FlagsThenElement(r->att.Attr, jkSld4, i);
}

void TJGdata::S_EntSldC(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const auto* r = SolidAttributeLines(*this, EntSldC, EntSldCN, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  FlagsThenElement(r->att.Attr, jkSldC, i);
}

void TJGdata::S_EntSldE(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5) {
  const auto* r = SolidAttributeLines(*this, EntSldE, EntSldEN, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  S_Wid(Imposed(a5, r->att.Wid));
  FlagsThenElement(r->att.Attr, jkSldE, i);
}

void TJGdata::S_EntSldO(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const auto* r = SolidAttributeLines(*this, EntSldO, EntSldON, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  FlagsThenElement(r->att.Attr, jkSldO, i);
}

void TJGdata::S_EntSldG(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
  const auto* r = SolidAttributeLines(*this, EntSldG, EntSldGN, i, a1, a2, a3, a8);
  if (r == nullptr) return;
  FlagsThenElement(r->att.Attr, jkSldG, i);
}

bool TJGdata::S_EntLineP(int32_t i, int32_t position, int32_t& open, int32_t a1, int32_t a2,
                         int32_t a3, int32_t a4, int32_t a5) {
  const TJwwEntLine* r = Entry(EntLine, EntLineN, i);
  if (r == nullptr) return false;
  LayerLines(*this, r->att, a1, a2);
  StrokeLines(*this, r->att, a3, a4, a5);
  if (r->CrvNo > 0 && r->CrvNo != open) {
    S_PLineStart();
    open = r->CrvNo;
  }
  FlagsThenElement(r->att.Attr, jkLine, i);

  // The block goes on when the next reading-order entry is a line of the open curve.
  const int64_t next = static_cast<int64_t>(position) + 1;
  bool continues = false;
  if (open > 0 && next >= 0 && next <= static_cast<int64_t>(EntN) - 1 &&
      next < static_cast<int64_t>(EntNo.size())) {
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(next)];
    if (e.yn == jkLine) {
      const TJwwEntLine* n = Entry(EntLine, EntLineN, e.no);
      continues = n != nullptr && n->CrvNo == open;
    }
  }
  if (!continues) {
    if (open > 0) S_PLineEnd();
    open = 0;
  }
  return continues;
}

// One reading-order entry by the writer of its kind.
void TJGdata::S_EntOne(const TJwwEntNo& e, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                       int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  switch (e.yn) {
    case jkLine:
      S_EntLine(e.no, a1, a2, a3, a4, a5);
      break;
    case jkCirc:
      S_EntCirc(e.no, a1, a2, a3, a4, a5);
      break;
    case jkArc:
      S_EntArc(e.no, a1, a2, a3, a4, a5);
      break;
    case jkText:
      S_EntText(e.no, a1, a2, a6, a7);
      break;
    case jkPnt:
      S_EntPnt(e.no, a1, a2, a3, a5);
      break;
    case jkMark:
      S_EntMark(e.no, a1, a2, a3, a5);
      break;
    case jkDim:
      S_EntDim(e.no, a1, a2, a3, a4, a5, a6, a7);
      break;
    case jkSld2:
      S_EntSld2(e.no, a1, a2, a3, a8, a5);
      break;
    case jkSld3:
      S_EntSld3(e.no, a1, a2, a3, a8);
      break;
    case jkSld4:
      S_EntSld4(e.no, a1, a2, a3, a8);
      break;
    case jkSldC:
      S_EntSldC(e.no, a1, a2, a3, a8);
      break;
    case jkSldE:
      S_EntSldE(e.no, a1, a2, a3, a8, a5);
      break;
    case jkSldO:
      S_EntSldO(e.no, a1, a2, a3, a8);
      break;
    case jkSldG:
      S_EntSldG(e.no, a1, a2, a3, a8);
      break;
    default:
      break;  // block references are never written back
  }
}

namespace {

// Below this many entries one thread writes everything; a second one would cost more than it
// saves.
constexpr int32_t kLinesAheadFrom = 20000;
// A drained buffer goes to the file after this many entries: some 200 KB of lines.
constexpr int32_t kDrainInterval = 4096;

}  // namespace

int32_t TJGdata::UsedEntries() const {
  return static_cast<int32_t>(std::min<int64_t>(EntN, static_cast<int64_t>(EntNo.size())));
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8) {
  S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8, TStopToken::EscapeKey());
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8, const TStopToken& stop) {
  const bool big = UsedEntries() >= kLinesAheadFrom;
  WriteAll(a1, a2, a3, a4, a5, a6, a7, a8, big ? kLinesAheadChunk : 0, stop);
}

void TJGdata::WriteAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8, int32_t chunk, const TStopToken& stop) {
  if (Zusun) SendMem(u"bz");
  if (!out_.drain) out_.ReserveFor(UsedEntries());  // a drained buffer holds a few chunks
  WriteEntries(a1, a2, a3, a4, a5, a6, a7, a8, chunk, stop);
  // Leave the host's write layer group and layer as the file gave them.
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::WriteEntries(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                           int32_t a7, int32_t a8, int32_t chunk, const TStopToken& stop) {
  const int32_t n = UsedEntries();
  jww::TLinesAhead ahead(*this, reader_->LineTexts(), n, chunk);
  struct TReset {
    jww::TLinesAhead*& ahead;
    ~TReset() { ahead = nullptr; }
  } reset{linesAhead_};
  for (int32_t i = 0; i < n; ++i) {
    if (i % kStopInterval == 0 && stop.StopNow()) {
      StopJwwGaibu();  // the user gave up: nothing of this output may reach the host
      break;
    }
    if (out_.drain && i % kDrainInterval == 0) out_.drain();
    linesAhead_ = ahead.At(i) ? &ahead : nullptr;
    S_EntOne(EntNo[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5, a6, a7, a8);
  }
}

void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8) {
  S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8, TStopToken::EscapeKey());
}

void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8, const TStopToken& stop) {
  if (Zusun) SendMem(u"bz");
  const int32_t n = UsedEntries();
  out_.ReserveFor(n);
  bool interrupted = false;

  // First pass: everything except the lines of curves, which are collected as (curve, position).
  std::vector<std::pair<int32_t, int32_t>> curveLines;
  int32_t open = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (i % kStopInterval == 0 && stop.StopNow()) {
      interrupted = true;
      break;
    }
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn != jkLine) {
      S_EntOne(e, a1, a2, a3, a4, a5, a6, a7, a8);
      continue;
    }
    const TJwwEntLine* r = Entry(EntLine, EntLineN, e.no);
    if (r == nullptr) continue;
    if (r->CrvNo <= 0) {
      S_EntLineP(e.no, i, open, a1, a2, a3, a4, a5);
    } else {
      curveLines.emplace_back(r->CrvNo, i);
    }
  }

  // Second pass: each curve as one block, its lines in reading order. Sorting the collected
  // lines once by (curve, position) gives every line's successor in its curve directly instead
  // of scanning the reading order per curve number; the output is the same.
  if (!interrupted && !curveLines.empty()) {
    std::sort(curveLines.begin(), curveLines.end());
    const int64_t highest = curveLines.back().first;
    std::size_t k = 0;
    for (int64_t j = 1; j <= highest; ++j) {
      if (stop.StopNow()) {  // once per curve number, also for numbers no line carries
        interrupted = true;
        break;
      }
      open = 0;
      for (; k < curveLines.size() && curveLines[k].first == j; ++k) {
        const int32_t position = curveLines[k].second;
        const bool last = k + 1 == curveLines.size() || curveLines[k + 1].first != j;
        // Handing over the position just before the curve's next line makes the writer see that
        // line as the next entry and keep the block open; after the last line it closes it.
        const int32_t before = last ? EntN : curveLines[k + 1].second - 1;
        S_EntLineP(EntNo[static_cast<std::size_t>(position)].no, before, open, a1, a2, a3, a4, a5);
      }
    }
  }

  if (interrupted) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
