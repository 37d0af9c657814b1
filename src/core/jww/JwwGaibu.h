// The element store: everything that passes between the host CAD and this program through
// JWC_TEMP.TXT. One class holds the header values, one array per element kind, the reading order,
// the running attribute state and the buffer of output lines, and both directions of the format:
//   JwwGaibu.cpp         creation, reset, reading order
//   JwwRead.cpp          OpenTempFile, ReadTempBytes: the ways in, handed to the engine
//   JwwReadLines.cpp     what each line means, one function per family of keywords
//   OutputBuffer.h       the output buffer the writer's commands fill (the store owns one)
//   JwwAttrCommands.cpp  header and attribute commands, SaveTempFile
//   JwwElemCommands.cpp  element commands and the polyline buffer
//   JwwWriteBack.cpp     S_EntAll / S_EntAllp and the per-kind writers
//   JwwBuilder.cpp       A_ setters and adders, GetColorDisp
//   JwwReadAndWriteBack.cpp  ReadAndWriteBack: a file read and written back in one pass
// Behind it, for speed alone: the reading engine (engine/StoreEngine.h: reading in pieces and
// chunks on two threads, pages backed ahead), the element writer (engine/ElementWriter.h) and
// the element lines of a big write-back formatted ahead (engine/LinesAhead.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "StopToken.h"
#include "jww/JwwRecords.h"
#include "jww/LineDispatch.h"
#include "jww/OutputBuffer.h"
#include "jww/TMemLines.h"
#include "platform/TextCodec.h"

class TTempLineTokenizer;
namespace jww {
class TLinesAhead;
class TTempReader;
}  // namespace jww

class TJGdata : private jww::TLineDispatch {
 public:
  TJGdata();  // runs DataInit
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  // --- Creation, reset, reading order -------------------------------------------------------
  void DataInit();
  void DataFree();
  // Empties the output buffer; the elements stay.
  void StopJwwGaibu();
  // Enters (kind, index) as the next reading-order entry.
  void SetEntNo(int32_t a_yn, int32_t a_no);
  // Fills `at` from the running attribute state.
  void SetEntAttr(TJwwEntAttr& at) const;
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const;
  // Fills base point, type, sizes, colour and font of a new text from the running state.
  void SetTextAttr(TJwwEntText& t) const;

  // --- Reading ------------------------------------------------------------------------------
  // Reads the exchange file into the store (adding to what is there); true when it was read.
  // A line longer than the host writes stops the reading: false, with LineTooLong set.
  // `onRead`, when given, hears the bytes read so far and the file's size after every read of
  // the file; `stop` is asked then too, and its yes stops the reading as a read error does.
  using TReadProgress = std::function<void(uint64_t bytesRead, uint64_t fileSize)>;
  bool OpenTempFile(std::u16string_view fn, const TReadProgress& onRead = {},
                    const TStopToken& stop = {});
  // The same from the file's bytes (mark detection, decoding, every line); always true.
  bool ReadTempBytes(std::string_view bytes);
  // Lines read that one of the line forms took; the others were ignored. A file without any
  // such line is no exchange file at all.
  int64_t KnownLineN = 0;
  // The file held a line longer than any the host writes: it is no exchange file.
  bool LineTooLong = false;

  // --- Output buffer, header and attribute commands, saving -----------------------------------
  void S_Init();
  void SendMem(std::u16string_view s);
  // Writes the buffer (or "hq" when it is empty) atomically; true when the file was written.
  // On failure a file of that name is deleted.
  bool SaveTempFile(std::u16string_view fn);
  // The same bytes as SaveTempFile, but a failure leaves a file of that name as it was.
  bool WriteTempFile(std::u16string_view fn) const;
  // Runs `fill` (the write-back into the output buffer) and writes the same bytes as
  // WriteTempFile would afterwards, but S_EntAll hands its lines to the file every few thousand
  // elements, so that a big write-back never holds its whole output. The buffer is empty
  // afterwards. A failure, a write-back stopped by Esc, or an exception from `fill` (passed on)
  // leaves the file as it was.
  // `behindFirst`, when given, is asked once everything is written: the lines it gives stand
  // behind the first line written (the "hd" that opens a write-back), as if sent right after it.
  using TLinesBehindFirst = std::function<std::vector<std::u16string>()>;
  bool WriteTempFileStreamed(std::u16string_view fn, const std::function<void()>& fill,
                             const TLinesBehindFirst& behindFirst = {});
  void S_Comment(std::u16string_view s);
  void S_Area();
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);
  void S_Col(int32_t col, int32_t mode);
  void S_Ltp(int32_t ltp, int32_t mode);
  void S_Wid(int32_t wid);
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void S_Mbs(int32_t mbs);
  void S_Font(std::u16string_view fnt);
  void S_PCol(int32_t col, int32_t mode);
  void S_SCol(int32_t col);
  void S_SColRGB(int32_t r, int32_t g, int32_t b);
  void S_Attr(int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

  // --- Element commands -----------------------------------------------------------------------
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int32_t cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // --- Writing back the whole store -----------------------------------------------------------
  // `stop` is asked before every hundredth entry (and, in S_EntAllp, before each curve number):
  // its yes empties the output buffer and ends the write-back. The forms without it ask the Esc
  // key.
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8);
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8, const TStopToken& stop);
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8);
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8, const TStopToken& stop);

  // --- Reading and writing back in one pass ---------------------------------------------------
  // For a run that reads a file only to write it back: reads `in` as OpenTempFile does and saves
  // to `out` the bytes that WriteTempFileStreamed(out, [&] { SendMem each line of `lead`;
  // S_EntAll(imposed) }) would save once the whole file was read, but writes every piece of
  // `pieceBytes` back as soon as it is read, so that the elements of one piece at a time are
  // held; `stop` is asked as S_EntAll asks it. `prepare` runs on each piece's elements, in a store
  // of their own that has this store's header values, before they are written; `finish`, once
  // every element is written back, before the file is put in place: its false leaves the file as
  // it was. The header values the pieces are written with are those the first piece leaves (the
  // host writes them before its elements), or with THeaderFrom::Scan those the whole file leaves,
  // found by a scan of the file first; a file that changes one after the first piece is
  // ChangedLate without the scan. `behindLead`, asked once everything is written, gives lines
  // that stand behind the first line of `lead`. Afterwards this store holds the file's header
  // values and no elements.
  enum class THeaderFrom { FirstPiece, Scan };
  enum class TOnePass {
    Written,
    ReadFailed,  // the file could not be read, or held a line longer than the host writes
    // The save failed, the write-back was stopped by Esc, `finish` said no, or the file changed
    // between the scan and the reading.
    NotWritten,
    ChangedLate,  // a header value changed after the first piece: nothing written; scan first
  };
  // Pieces of 4 MB: few enough that the second thread's starts and ends cost little, small
  // enough that a drawing's elements take a few dozen megabytes at most.
  static constexpr std::size_t kPieceRead = 4 << 20;
  TOnePass ReadAndWriteBack(std::u16string_view in, std::u16string_view out,
                            std::span<const std::u16string> lead,
                            const std::function<void(TJGdata& piece)>& prepare,
                            const std::function<bool()>& finish,
                            const std::array<int32_t, 8>& imposed, const TStopToken& stop,
                            std::size_t pieceBytes = kPieceRead,
                            THeaderFrom headerFrom = THeaderFrom::FirstPiece,
                            const TLinesBehindFirst& behindLead = {});
  // The same with one leading line.
  TOnePass ReadAndWriteBack(std::u16string_view in, std::u16string_view out,
                            std::u16string_view lead,
                            const std::function<void(TJGdata& piece)>& prepare,
                            const std::function<bool()>& finish,
                            const std::array<int32_t, 8>& imposed, const TStopToken& stop,
                            std::size_t pieceBytes = kPieceRead,
                            THeaderFrom headerFrom = THeaderFrom::FirstPiece) {
    const std::u16string lines[] = {std::u16string(lead)};
    return ReadAndWriteBack(in, out, lines, prepare, finish, imposed, stop, pieceBytes, headerFrom);
  }

  // --- In-memory builder ----------------------------------------------------------------------
  int32_t GetColorDisp(int32_t col) const;
  void A_LGrp(int32_t lgrp);
  void A_Lay(int32_t lay);
  void A_Col(int32_t col, int32_t mode);
  void A_Ltp(int32_t ltp, int32_t mode);
  void A_Wid(int32_t wid);
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void A_Mbs(int32_t mbs);
  void A_Font(std::u16string_view fnt);
  void A_PCol(int32_t col, int32_t mode);
  void A_SCol(int32_t col);
  void A_SColRGB(int32_t r, int32_t g, int32_t b);
  void A_Attr(int32_t att);

  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Circle(double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Ten(double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);

  // Second forms: the same adders with explicit attributes for the element they add.
  void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
  void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
             double ah, double aka);
  void A_Text(const TJwwEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string_view am);
  void A_Ten(const TJwwEntAttr& at, double ax, double ay);
  void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod);
  void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
             double ty1, double tx2, double ty2, std::u16string_view m);
  void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3, double ax4, double ay4);
  void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int32_t acod);
  void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int32_t acod);
  void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);
  void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);

  // --- Header values (set by the reader) ------------------------------------------------------
  bool MojiCode = false;  // the file was read as UTF-8; it is saved as UTF-8 then
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0;
  double ZumenYsize = 841.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // index 1 to 10; entry 0 is unused
  std::array<int32_t, 356> RGB{};         // zeroed at creation only; DataInit leaves it
  bool Zusun = false;
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;

  // --- Current values: the first value of each kind the file gave ----------------------------
  int32_t CurLGrp = 0, CurLay = 0;
  int32_t CurCol = 1, CurLtp = 1, CurWid = 0;
  int32_t CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int32_t CurMjsC = 1;
  std::u16string CurFont;

  // --- Further public data --------------------------------------------------------------------
  std::vector<TJwwIndPoint> IPoints;  // 100 entries; the reader uses 1 to 99
  int32_t IPointN = 0;
  bool WidF = false;              // a "lw" line was read; width commands are written only then
  std::vector<int32_t> LGrpStat;  // 16
  std::vector<std::u16string> LGrpName;  // 16
  std::vector<int32_t> LayStat;          // 256, index group * 16 + layer
  std::vector<std::u16string> LayName;   // 256
  // Whether the file gave the state beside it: a state of 0 the file never gave is no hidden
  // group or layer. The host gives states only when the batch file asks for them (#gn).
  std::vector<uint8_t> LGrpStatGiven;  // 16
  std::vector<uint8_t> LayStatGiven;   // 256

  // Element arrays grow in chunks of 1000: a vector's size is the array's length, the count is
  // the number of entries in use.
  int32_t EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int32_t EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // the pending dimension line; no element
  int32_t EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  int32_t EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  int32_t EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  int32_t EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  int32_t EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  int32_t EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  int32_t EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  int32_t EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  int32_t EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  int32_t EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  int32_t EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  int32_t EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  int32_t EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;

  // Calls visit(array, count) with member pointers to every element array and its count, the
  // reading order first: for code that does the same to each of them.
  template <typename Visit>
  static void ForEachEntArray(Visit&& visit) {
    visit(&TJGdata::EntNo, &TJGdata::EntN);
    visit(&TJGdata::EntLine, &TJGdata::EntLineN);
    visit(&TJGdata::EntCirc, &TJGdata::EntCircN);
    visit(&TJGdata::EntArc, &TJGdata::EntArcN);
    visit(&TJGdata::EntText, &TJGdata::EntTextN);
    visit(&TJGdata::EntPnt, &TJGdata::EntPntN);
    visit(&TJGdata::EntMark, &TJGdata::EntMarkN);
    visit(&TJGdata::EntDim, &TJGdata::EntDimN);
    visit(&TJGdata::EntBlk, &TJGdata::EntBlkN);
    visit(&TJGdata::EntSld2, &TJGdata::EntSld2N);
    visit(&TJGdata::EntSld3, &TJGdata::EntSld3N);
    visit(&TJGdata::EntSld4, &TJGdata::EntSld4N);
    visit(&TJGdata::EntSldC, &TJGdata::EntSldCN);
    visit(&TJGdata::EntSldE, &TJGdata::EntSldEN);
    visit(&TJGdata::EntSldO, &TJGdata::EntSldON);
    visit(&TJGdata::EntSldG, &TJGdata::EntSldGN);
  }

  // Output buffer: one text per line, without line ends (the writer's, below).
 private:
  jww::TOutputBuffer out_;

 public:
  int32_t& t_MemN = out_.count;
  TMemLines& t_Mem = out_.lines;
  // The writer's polyline segments (one entry per segment, no chunks).
  int32_t t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;

  // Display colours last set through the builder.
  int32_t aCol = 0;
  int32_t aSCol = 0;

 private:
  friend struct TJGdataInspector;  // tests look at the running state and feed single lines

  // The reading machinery (engine/StoreEngine.h); it sees only the public records and the
  // dispatch below.
  std::unique_ptr<jww::TTempReader> reader_;

  // The reader's place in the host's block of names and states: the group of the last "lg"
  // line with a state (a layer's state belongs to it), and the group and layer of the last "lg"
  // and "ly" lines of either kind, which the next "lgn" and "lyn" lines name.
  int32_t stateLGrp_ = 0;
  int32_t namedLGrp_ = 0;
  int32_t namedLay_ = 0;

  // The chunk rule for a count that has just grown: when count modulo 1000 is 1 the length
  // becomes count + 999 (a whole chunk beyond it, should an array ever lag behind its count).
  template <typename T>
  void GrowByChunk(std::vector<T>& array, int32_t count) {
    if (count % 1000 == 1 || static_cast<std::size_t>(count) > array.size()) {
      const std::size_t size = (static_cast<std::size_t>(count) + 999) / 1000 * 1000;
      BeforeGrowing(array.data(), size * sizeof(T));
      array.resize(size);
    }
  }
  // Appends one element the way every producer must: reading-order entry, count + 1, chunk
  // growth, a fresh record with the running attributes. Returns the record to fill in.
  template <typename TRecord>
  TRecord& AppendEnt(int32_t kind, int32_t& count, std::vector<TRecord>& array) {
    SetEntNo(kind, count);
    ++count;
    GrowByChunk(array, count);
    TRecord& record = array[static_cast<std::size_t>(count) - 1];
    record = TRecord{};
    SetEntAttr(record.att);
    return record;
  }

  // OpenTempFile in pieces of `pieceBytes`, with the engine's hook after every piece.
  bool ReadTempFilePieces(std::u16string_view fn, const TReadProgress& onRead,
                          const TStopToken& stop, std::size_t pieceBytes,
                          const std::function<bool()>& afterPiece);
  // The same for ReadAndWriteBack: after every piece, `onPiece` gets this store holding the
  // elements read since the piece before (from index 0), which it forgets afterwards; its false
  // stops the reading as a read error does.
  bool OpenTempFileInPieces(std::u16string_view fn, const std::function<bool(TJGdata&)>& onPiece,
                            std::size_t pieceBytes);
  // Reads of `fn`, in pieces of `pieceBytes`, only the lines that may change a value the
  // write-back takes from the whole file: this store, fresh before, then holds those values as
  // the whole file leaves them (the current values as the file gave them first), and no elements.
  // False when the file cannot be read.
  bool ScanHeaderValues(std::u16string_view fn, std::size_t pieceBytes);
  void ReadTempLine(std::u16string_view line);
  // The dispatch the reader asks (jww::TLineDispatch): the line that `tokens` split last;
  // `reals`, when given, holds the value of each token as TokenReal reads it, worked out ahead
  // on another thread.
  void ReadTempTokens(const TTempLineTokenizer& tokens, const double* reals = nullptr) override;
  // The dispatch by keyword family (JwwReadLines.cpp): each reads the lines of its keywords and
  // says whether it took the line; the order in which they are asked is the format's.
  struct TTokenLine;
  bool ReadKeywordLine(const TTokenLine& line);
  bool ReadFileLine(const TTokenLine& line);
  bool ReadHeaderLine(const TTokenLine& line);
  bool ReadLayerLine(const TTokenLine& line);
  bool ReadColourTypeWidthLine(const TTokenLine& line);
  bool ReadTextTypeLine(const TTokenLine& line);
  bool ReadAttributeBitLine(const TTokenLine& line);
  bool ReadCurveLine(const TTokenLine& line);
  bool ReadDimensionLine(const TTokenLine& line);
  bool ReadIndicatedPointLine(const TTokenLine& line);
  bool ReadCircleLine(const TTokenLine& line);
  bool ReadTextLine(const TTokenLine& line);
  bool ReadPointLine(const TTokenLine& line);
  bool ReadBlockLine(const TTokenLine& line);
  bool ReadSolidLine(const TTokenLine& line);
  void FillText(TJwwEntText& text, const TTokenLine& line);
  void AfterElement();
  // An element array is about to be `bytes` long: the engine may be backing its pages ahead.
  void BeforeGrowing(const void* array, std::size_t bytes);
  // Four numbers that no keyword took: a line, or the pending dimension line.
  void ReadLineRecord(double x1, double y1, double x2, double y2) override;
  int32_t ColCode(int32_t col) const;
  int32_t LtpCode(int32_t ltp) const;

  // Value preparation shared by the attribute commands and the builder's setters.
  struct TTextTypeValue {
    int32_t mjs;
    double mw, mh, md;
    int32_t col;
  };
  TTextTypeValue TextTypeValue(int32_t mjs, double mw, double mh, double md, int32_t col,
                               int32_t mode) const;
  int32_t WidthValue(int32_t wid) const;
  std::u16string_view FontValue(std::u16string_view fnt) const;
  static int32_t BasePointValue(int32_t mbs);
  static int32_t SolidColourValue(int32_t r, int32_t g, int32_t b);

  void S_EntLine(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
  void S_EntCirc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
  void S_EntArc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
  void S_EntText(int32_t i, int32_t a1, int32_t a2, int32_t a6, int32_t a7);
  void S_EntPnt(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5);
  void S_EntMark(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5);
  void S_EntDim(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                int32_t a7);
  void S_EntSld2(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5);
  void S_EntSld3(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
  void S_EntSld4(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
  void S_EntSldC(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
  void S_EntSldE(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5);
  void S_EntSldO(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
  void S_EntSldG(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
  void S_EntOne(const TJwwEntNo& e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                int32_t a6, int32_t a7, int32_t a8);
  bool S_EntLineP(int32_t i, int32_t position, int32_t& open, int32_t a1, int32_t a2, int32_t a3,
                  int32_t a4, int32_t a5);
  // The flag lines, then the element's own lines (formatted ahead, or by its command); the flag
  // lines are taken back when the element writes nothing.
  void FlagsThenElement(int32_t attr, int32_t kind, int32_t i);
  // The reading-order entries the writers can use.
  int32_t UsedEntries() const;
  // Entries a chunk when their lines are formatted on a second thread.
  static constexpr int32_t kLinesAheadChunk = 4096;
  // S_EntAll with the element lines of most chunks of `chunk` entries formatted on a second
  // thread; 0 writes on this thread alone.
  void WriteAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8, int32_t chunk, const TStopToken& stop);
  // What WriteAll writes between its first line and its closing lines: every entry in reading
  // order, `stop` asked and the buffer drained on the way.
  void WriteEntries(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                    int32_t a7, int32_t a8, int32_t chunk, const TStopToken& stop);
  // Set while WriteEntries formats element lines on a second thread.
  jww::TLinesAhead* linesAhead_ = nullptr;

  // Running attribute state: the reader and the builder keep the attributes of the next element
  // here; after S_Init the writer remembers in it the last attribute written.
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true;
  bool w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int32_t w_IPNo = 0;
  int32_t w_LGrp = 0;
  int32_t w_Lay = 0;
  int32_t w_Col = 1;
  int32_t w_Ltp = 1;
  int32_t w_Wid = 0;
  int32_t w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int32_t w_MjsC = 1;
  int32_t w_Mbs = 0;
  std::u16string w_Font;
  // The last font given to a text, for the next texts of the same font to share.
  mutable TSharedText w_FontShared;
  int32_t w_Attr = 0;
  int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int32_t w_PtCol = 1;
  int32_t w_SlCol = 0;
};
