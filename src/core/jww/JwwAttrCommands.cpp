// Output buffer, header and attribute commands, and saving the buffer as the exchange file.
//
// Every attribute command except the flag lines remembers the last value it wrote and suppresses
// a repeat, so a run of elements with equal attributes costs one set of attribute lines. A force
// flag per attribute makes the next command of its kind be written whatever it remembers.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"
#include "RecentConversions.h"
#include "jww/JwwGaibu.h"
#include "jww/engine/ElementWriter.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

const std::u16string kDefaultFont = u"<ＭＳ ゴシック>";

// The host reads layer groups and layers as one hexadecimal digit; larger and negative values
// are still written in full, as an unsigned 32-bit number in upper case.
void AppendHexText(std::string& out, int32_t value) {
  char digits[8];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16);
  for (const char* p = digits; p != result.ptr; ++p) {
    const char c = *p;
    out.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
  }
}

// Attribute lines are ASCII: both build the line in the store's scratch bytes and return it for
// SendMemAscii.
std::string_view KeywordWithInt(std::string& line, std::string_view keyword, int32_t value) {
  line.assign(keyword);
  AppendIntText(line, value);
  return line;
}

std::string_view KeywordWithHex(std::string& line, std::string_view keyword, int32_t value) {
  line.assign(keyword);
  AppendHexText(line, value);
  return line;
}

using TRecentEncodes = TRecentConversions<char16_t, char>;

// A line with characters outside ASCII goes through the codec from the first of them on; what
// stands before it (a text line's keyword and coordinates) is the same in both encodings, the
// rest is a text that other lines are likely to hold too.
void EncodeWideLine(std::string_view units, platform::TextEncoding encoding, TRecentEncodes& recent,
                    std::u16string& scratch, std::string& out) {
  scratch.resize(units.size() / sizeof(char16_t));
  std::memcpy(scratch.data(), units.data(), scratch.size() * sizeof(char16_t));
  std::size_t ascii = 0;
  while (ascii < scratch.size() && scratch[ascii] < 0x80)
    ++ascii;
  const std::size_t start = out.size();
  out.resize(start + ascii);
  for (std::size_t k = 0; k < ascii; ++k)
    out[start + k] = static_cast<char>(scratch[k]);
  recent.Append(std::u16string_view(scratch).substr(ascii), out,
                [encoding](std::u16string_view text, std::string& bytes) {
                  platform::EncodeTextAppend(text, encoding, bytes);
                });
  out.append("\r\n");
}

// Lines [first, count) of the buffer, handed to `write` piece by piece, each followed by CR LF: in
// UTF-8 or the ANSI code page. Runs of ASCII lines (the coordinates and attribute lines that
// make up nearly all of a big file) are packed with their CR LF already and go as they are; only
// the other lines are encoded.
bool WriteLines(const TMemLines& lines, std::size_t first, std::size_t count, bool utf8,
                TRecentEncodes& recent, const platform::TByteWriter& write) {
  const auto encoding = utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
  std::u16string scratch;
  std::string encoded;
  std::size_t i = first;
  while (i < count) {
    const TMemLines::TRun run = lines.run(i, count);
    if (run.lines == 0) break;  // the lines beyond those held are empty
    i += run.lines;
    if (!run.wide) {
      if (!write(run.bytes)) return false;
      continue;
    }
    encoded.clear();
    EncodeWideLine(run.bytes, encoding, recent, scratch, encoded);
    if (!write(encoded)) return false;
  }
  for (; i < count; ++i) {
    if (!write("\r\n")) return false;
  }
  return true;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The lines of the buffer in use.
std::size_t LinesInUse(int32_t count, const TMemLines& lines) {
  return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), lines.size());
}

}  // namespace

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::SendMem(std::u16string_view s) {
  out_.Send(s);
}

// A partial file would make the host erase the selection and redraw only part of it, so the text
// goes to a temporary file first and replaces the target in one step.
bool TJGdata::WriteTempFile(std::u16string_view fn) const {
  const std::size_t count = LinesInUse(t_MemN, t_Mem);
  if (count == 0) {
    // The host takes a file that still begins with "hq" as "nothing happened".
    return platform::WriteFileAtomically(fn, MojiCode ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n");
  }
  return platform::WriteFileAtomically(fn, [&](const platform::TByteWriter& write) {
    TRecentEncodes recent;
    return (!MojiCode || write(kUtf8Mark)) && WriteLines(t_Mem, 0, count, MojiCode, recent, write);
  });
}

bool TJGdata::WriteTempFileStreamed(std::u16string_view fn, const std::function<void()>& fill,
                                    const TLinesBehindFirst& behindFirst) {
  std::exception_ptr failure;
  uint64_t firstLineEnd = 0;  // bytes up to the end of the first line, once it is written
  TRecentEncodes recent;
  const auto produce = [&](const platform::TByteWriter& file) {
    bool ok = true, marked = false;
    std::size_t drained = 0;
    uint64_t bytes = 0;
    const platform::TByteWriter write = [&](std::string_view piece) {
      bytes += piece.size();
      return file(piece);
    };
    // The lines so far leave the buffer for the file; the buffer starts again empty. The mark
    // goes in front of the first lines: a store that writes back while it reads knows the
    // encoding only once the first piece is read.
    auto drain = [&] {
      if (!marked) ok = ok && (!MojiCode || write(kUtf8Mark));
      marked = true;
      const std::size_t count = LinesInUse(t_MemN, t_Mem);
      std::size_t first = 0;
      if (drained == 0 && count > 0) {
        ok = ok && WriteLines(t_Mem, 0, 1, MojiCode, recent, write);
        firstLineEnd = bytes;
        first = 1;
      }
      ok = ok && WriteLines(t_Mem, first, count, MojiCode, recent, write);
      drained += count;
      t_MemN = 0;
      t_Mem.clear();
    };
    try {
      out_.drainStopped = false;
      out_.drain = drain;
      fill();
      out_.drain = nullptr;
      if (out_.drainStopped) return false;
      drain();
    } catch (...) {
      out_.drain = nullptr;
      failure = std::current_exception();  // the file stays as it was; the caller hears of it
      return false;
    }
    // The host takes a file that still begins with "hq" as "nothing happened".
    if (drained == 0) ok = ok && write("hq\r\n");
    return ok;
  };
  bool written = false;
  if (!behindFirst) {
    written = platform::WriteFileAtomically(fn, produce);
  } else {
    // Lines known only once everything is written: the file is put together behind the scenes.
    written = platform::WriteFileAtomicallyWithInsertion(fn, produce, [&] {
      platform::TInsertion insertion{firstLineEnd, {}};
      const std::vector<std::u16string> lines =
          firstLineEnd > 0 ? behindFirst() : std::vector<std::u16string>();
      if (lines.empty()) return insertion;
      TMemLines held;
      for (std::size_t k = 0; k < lines.size(); ++k)
        held.store(k, lines[k]);
      WriteLines(held, 0, lines.size(), MojiCode, recent, [&](std::string_view piece) {
        insertion.bytes.append(piece);
        return true;
      });
      return insertion;
    });
  }
  if (failure) std::rethrow_exception(failure);
  return written;
}

// When the save fails, the old file (the host's own input, or an earlier result) must not be
// taken for this run's result.
bool TJGdata::SaveTempFile(std::u16string_view fn) {
  if (WriteTempFile(fn)) return true;
  if (FileThere(fn)) TryDeleteFile(fn);
  return false;
}

void TJGdata::S_Comment(std::u16string_view s) {
  out_.line.assign(u"h#").append(s);
  out_.Send(out_.line);
}

void TJGdata::S_Area() {
  out_.line.assign(u"hn");
  for (const double v : {AreaX1, AreaY1, AreaX2, AreaY2}) {
    out_.line.push_back(u' ');
    AppendRealText(out_.line, v);
  }
  out_.Send(out_.line);
}

int32_t TJGdata::ColCode(int32_t col) const {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  return col + 91;  // 10 to 265 stand for the SXF colours 101 to 356
}

int32_t TJGdata::LtpCode(int32_t ltp) const {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return ltp + 12;
}

TJGdata::TTextTypeValue TJGdata::TextTypeValue(int32_t mjs, double mw, double mh, double md,
                                               int32_t col, int32_t mode) const {
  if (mode == 1) col = ColCode(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;  // a type the drawing lacks stands for the file's own
    if (CurMjs == 0) return {0, CurMjsW, CurMjsH, CurMjsD, CurMjsC};
  }
  return {mjs, mw, mh, md, col};
}

int32_t TJGdata::WidthValue(int32_t wid) const {
  if (wid == -1) wid = CurWid;
  return wid < 0 || wid > 30000 ? 0 : wid;
}

std::u16string_view TJGdata::FontValue(std::u16string_view fnt) const {
  return fnt.empty() || fnt == u"<>" ? std::u16string_view(CurFont) : fnt;
}

int32_t TJGdata::BasePointValue(int32_t mbs) {
  return mbs < 0 || mbs > 8 ? 0 : mbs;
}

int32_t TJGdata::SolidColourValue(int32_t r, int32_t g, int32_t b) {
  const auto component = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
  return MakeRGB(component(r), component(g), component(b));
}

void TJGdata::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  out_.SendAscii(KeywordWithHex(out_.asciiLine, "lg", lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A group line is always followed by a layer line.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  out_.SendAscii(KeywordWithHex(out_.asciiLine, "ly", lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgCol && col == w_Col) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "lc", col));
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpCode(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "lt", ltp));
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
  if (!WidF) return;  // the host did not ask for widths ("#zw")
  wid = WidthValue(wid);
  if (!w_FlgWid && wid == w_Wid) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "lw", wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  const TTextTypeValue type = TextTypeValue(mjs, mw, mh, md, col, mode);
  mjs = type.mjs;
  mw = type.mw;
  mh = type.mh;
  md = type.md;
  col = type.col;
  const bool freeSizeChanged =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !freeSizeChanged) return;
  if (mjs != 0) {
    out_.SendAscii(KeywordWithInt(out_.asciiLine, "cn", mjs));
  } else {
    std::string& line = out_.asciiLine;
    line.assign("cn0 ");
    AppendRealText(line, mw);
    line.push_back(' ');
    AppendRealText(line, mh);
    line.push_back(' ');
    AppendRealText(line, md);
    line.push_back(' ');
    AppendRealText(line, static_cast<double>(col));
    out_.SendAscii(line);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
  mbs = BasePointValue(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "cc", mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  fnt = FontValue(fnt);
  if (!w_FlgFont && fnt == w_Font) return;
  // The quote makes the reader keep the blanks of the name.
  out_.line.assign(u"cn\"$").append(fnt);
  out_.Send(out_.line);
  w_Font.assign(fnt);
  w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "pn", col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
  if (col < 0 || col > 0xFFFFFF) col = 0;
  if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
  out_.SendAscii(KeywordWithInt(out_.asciiLine, "lc10 ", col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = 10;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
  S_SCol(SolidColourValue(r, g, b));
}

void TJGdata::S_Attr(int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) out_.SendAscii("z1");
  if (at2) out_.SendAscii("z2");
  if (at3) out_.SendAscii("z3");
  if (at4 && !at5) out_.SendAscii("z4");  // "z5" includes what "z4" says
  if (at5) out_.SendAscii("z5");
}
