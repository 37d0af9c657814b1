// Creation, reset and reading order of the element store.
#include "jww/JwwGaibu.h"

#include "jww/engine/StoreEngine.h"

#include <memory>
#include <utility>

namespace {

// Frees the storage too, not just the entries.
template <typename T>
void Release(std::vector<T>& array) {
  std::vector<T>().swap(array);
}
// Lets DataFree release the line buffer by the same call as the vectors; TMemLines is no vector,
// so a fresh object takes its place.
void Release(TMemLines& lines) {
  lines = TMemLines();
}

TJwwEntLine DefaultSunLine() {
  TJwwEntLine line;
  line.att.Col = 1;
  line.att.Ltp = 1;
  line.x2 = 1.0;
  return line;
}

}  // namespace

// The reader is bound to this store for its whole life and is made before the body has set the
// fields. RGB is cleared only here, so DataInit on its own leaves the colours alone.
TJGdata::TJGdata()
    : reader_(std::make_unique<jww::TTempReader>(*this, static_cast<jww::TLineDispatch&>(*this))) {
  RGB.fill(0);
  DataInit();
}

TJGdata::~TJGdata() {
  DataFree();
}

void TJGdata::DataInit() {
  S_Init();  // the remembered attributes start as the writer's, every force flag set
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu.fill(TJwwMojisyu{});  // 3.0, 3.0, 0.0, colour 2
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

  // These answer for arguments that mean "the file's own": ColCode(0) returns CurCol, so 1 until
  // another value is set.
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();

  // The 100 entries are room made in advance; IPointN tells how many count.
  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  // 16 layer groups of 16 layers each give the 256 layer entries.
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());
  LGrpStatGiven.assign(16, 0);
  LayStatGiven.assign(256, 0);
  stateLGrp_ = 0;
  namedLGrp_ = 0;
  namedLay_ = 0;

  // Counters and arrays are reset in pairs: SetEntNo, for one, writes at EntN - 1, so a stale
  // counter would leave blank entries in front.
  KnownLineN = 0;
  LineTooLong = false;
  EntN = 0;
  EntNo.clear();
  EntLineN = 0;
  EntLine.clear();
  EntSunLine = DefaultSunLine();
  EntCircN = 0;
  EntCirc.clear();
  EntArcN = 0;
  EntArc.clear();
  EntTextN = 0;
  EntText.clear();
  EntPntN = 0;
  EntPnt.clear();
  EntMarkN = 0;
  EntMark.clear();
  EntDimN = 0;
  EntDim.clear();
  EntBlkN = 0;
  EntBlk.clear();
  EntSld2N = 0;
  EntSld2.clear();
  EntSld3N = 0;
  EntSld3.clear();
  EntSld4N = 0;
  EntSld4.clear();
  EntSldCN = 0;
  EntSldC.clear();
  EntSldEN = 0;
  EntSldE.clear();
  EntSldON = 0;
  EntSldO.clear();
  EntSldGN = 0;
  EntSldG.clear();

  t_MemN = 0;
  t_Mem.clear();
  t_PLineN = 0;
  t_PLine.clear();

  aCol = 0;
  aSCol = 0;
}

// Frees the arrays but leaves the counters and single values as they are. The store needs DataInit
// before it is used again, since even the fixed-size layer tables are empty afterwards.
void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(LGrpStatGiven);
  Release(LayStatGiven);
  Release(IPoints);
  Release(EntNo);
  Release(EntLine);
  Release(EntCirc);
  Release(EntArc);
  Release(EntText);
  Release(EntPnt);
  Release(EntMark);
  Release(EntDim);
  Release(EntBlk);
  Release(EntSld2);
  Release(EntSld3);
  Release(EntSld4);
  Release(EntSldC);
  Release(EntSldE);
  Release(EntSldO);
  Release(EntSldG);
  Release(t_Mem);
  Release(t_PLine);
}

void TJGdata::StopJwwGaibu() {
  out_.Drop();
}

// EntN counts from 1, so the first call writes index 0. The array is grown before the write and
// may hold more entries than EntN, which alone marks the end.
void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
  ++EntN;
  GrowByChunk(EntNo, EntN);
  EntNo[static_cast<std::size_t>(EntN) - 1] = TJwwEntNo{a_yn, a_no};
}

// Takes the values the S_ commands also remember, so an element gets whatever was set last. For a
// text it must run before SetTextAttr, or the line colour would replace the colour of the text
// type.
void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const {
  a1 = a2;
}

void TJGdata::SetTextAttr(TJwwEntText& t) const {
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  // A text takes the colour of its type, never the line colour.
  if (w_Mjs >= 1 && w_Mjs <= 10) {
    // The type number is the index itself, without subtracting 1: type 3 reads Mojisyu[3]. Numbers
    // outside 1 to 10, 0 among them, take the free sizes instead.
    const TJwwMojisyu& type = Mojisyu[static_cast<std::size_t>(w_Mjs)];
    t.mw = type.MjsW;
    t.mh = type.MjsH;
    t.md = type.MjsD;
    t.att.Col = type.MjsC;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
  // The shared text is rebuilt only when the font has changed, so a run of texts in one font does
  // not build it anew for each.
  if (w_FontShared.view() != w_Font) w_FontShared = TSharedText(w_Font);
  t.fo = w_FontShared;
}
