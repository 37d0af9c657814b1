// Output buffer, header and attribute commands, and saving the buffer as the exchange file.
//
// Every attribute command except the flag lines remembers the last value it wrote and suppresses
// a repeat, so a run of elements with equal attributes costs one set of attribute lines. A force
// flag per attribute makes the next command of its kind be written whatever it remembers.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MyFunc.h"
#include "jww/JwwGaibu.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

// The output buffer grows in chunks of this many lines.
constexpr int32_t kMemChunk = 1000;

const std::u16string kDefaultFont = u"<ＭＳ ゴシック>";

// The host reads layer groups and layers as one hexadecimal digit; larger and negative values
// are still written in full, as an unsigned 32-bit number in upper case.
void AppendHexText(std::u16string& out, int32_t value) {
  char digits[8];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16);
  for (const char* p = digits; p != result.ptr; ++p) {
    const char c = *p;
    out.push_back(static_cast<char16_t>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c));
  }
}

std::u16string KeywordWithInt(std::u16string_view keyword, int32_t value) {
  std::u16string line;
  line.reserve(keyword.size() + 11);
  line.append(keyword);
  AppendIntText(line, value);
  return line;
}

std::u16string KeywordWithHex(std::u16string_view keyword, int32_t value) {
  std::u16string line;
  line.reserve(keyword.size() + 8);
  line.append(keyword);
  AppendHexText(line, value);
  return line;
}

// The bytes of the saved file. Sized for the ASCII case up front and written without
// zero-filling first; grows only when a line of texts needs more bytes than code units.
class TFileBytes {
 public:
  explicit TFileBytes(std::size_t capacity)
      : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  char* Reserve(std::size_t more) {
    if (capacity_ - size_ < more) {
      const std::size_t capacity = std::max(capacity_ * 2, size_ + more);
      auto data = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(data.get(), data_.get(), size_);
      data_ = std::move(data);
      capacity_ = capacity;
    }
    return data_.get() + size_;
  }
  void Commit(std::size_t count) { size_ += count; }
  void Append(std::string_view bytes) {
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    Commit(bytes.size());
  }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Encodes the lines, each followed by CR LF. ASCII lines (the coordinates and attribute lines
// that make up nearly all of a big file) are narrowed while they are copied; a line that turns
// out to hold other characters is encoded again through the codec.
TFileBytes EncodeLines(const std::u16string* lines, std::size_t count, bool utf8) {
  std::size_t size = utf8 ? 3 : 0;
  for (std::size_t i = 0; i < count; ++i)
    size += lines[i].size() + 2;
  TFileBytes bytes(size);
  if (utf8) bytes.Append("\xEF\xBB\xBF");
  const auto encoding = utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
  std::string encoded;
  for (std::size_t i = 0; i < count; ++i) {
    const std::u16string& line = lines[i];
    // Locals, so that writing through `out` (a char pointer may alias anything) does not force
    // the loop to reload the line's data and length on every character.
    const char16_t* const src = line.data();
    const std::size_t n = line.size();
    char* const out = bytes.Reserve(n + 2);
    char16_t seen = 0;
    for (std::size_t k = 0; k < n; ++k) {
      seen |= src[k];
      out[k] = static_cast<char>(src[k]);
    }
    if (seen < 0x80) {
      out[n] = '\r';
      out[n + 1] = '\n';
      bytes.Commit(n + 2);
    } else {
      encoded.clear();
      platform::EncodeTextAppend(line, encoding, encoded);
      encoded.append("\r\n");
      bytes.Append(encoded);
    }
  }
  return bytes;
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

void TJGdata::SendMem(std::u16string s) {
  ++t_MemN;
  // Chunks of 1000 lines; the size test also covers a buffer someone shrank behind our back.
  if (t_MemN % kMemChunk == 1 || t_Mem.size() < static_cast<std::size_t>(t_MemN)) {
    t_Mem.resize(static_cast<std::size_t>(t_MemN) + kMemChunk - 1);
  }
  t_Mem[static_cast<std::size_t>(t_MemN) - 1] = std::move(s);
}

namespace {

// A partial file would make the host erase the selection and redraw only part of it, so the text
// goes to a temporary file first and replaces the target in one step. When that fails, the old
// file (the host's own input, or an earlier result) must not be taken for this run's result.
bool Save(std::u16string_view fn, std::string_view bytes) {
  if (platform::WriteFileAtomically(fn, bytes)) return true;
  if (FileThere(fn)) TryDeleteFile(fn);
  return false;
}

}  // namespace

bool TJGdata::SaveTempFile(std::u16string_view fn) {
  const std::size_t count =
      t_MemN <= 0 ? 0 : std::min(static_cast<std::size_t>(t_MemN), t_Mem.size());
  if (count == 0) {
    // The host takes a file that still begins with "hq" as "nothing happened".
    const std::u16string hq = u"hq";
    return Save(fn, EncodeLines(&hq, 1, MojiCode).View());
  }
  return Save(fn, EncodeLines(t_Mem.data(), count, MojiCode).View());
}

void TJGdata::S_Comment(std::u16string_view s) {
  std::u16string line;
  line.reserve(2 + s.size());
  line.append(u"h#").append(s);
  SendMem(std::move(line));
}

void TJGdata::S_Area() {
  std::u16string line;
  line.reserve(48);
  line.append(u"hn");
  for (const double v : {AreaX1, AreaY1, AreaX2, AreaY2}) {
    line.push_back(u' ');
    AppendRealText(line, v);
  }
  SendMem(std::move(line));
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

void TJGdata::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  SendMem(KeywordWithHex(u"lg", lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A group line is always followed by a layer line.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  SendMem(KeywordWithHex(u"ly", lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgCol && col == w_Col) return;
  SendMem(KeywordWithInt(u"lc", col));
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpCode(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendMem(KeywordWithInt(u"lt", ltp));
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
  if (!WidF) return;  // the host did not ask for widths ("#zw")
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > 30000) wid = 0;
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(KeywordWithInt(u"lw", wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (CurMjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
  const bool freeSizeChanged =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !freeSizeChanged) return;
  if (mjs != 0) {
    SendMem(KeywordWithInt(u"cn", mjs));
  } else {
    std::u16string line;
    line.reserve(64);
    line.append(u"cn0 ");
    AppendRealText(line, mw);
    line.push_back(u' ');
    AppendRealText(line, mh);
    line.push_back(u' ');
    AppendRealText(line, md);
    line.push_back(u' ');
    AppendRealText(line, static_cast<double>(col));
    SendMem(std::move(line));
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
  if (mbs < 0 || mbs > 8) mbs = 0;
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(KeywordWithInt(u"cc", mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  if (fnt.empty() || fnt == u"<>") fnt = CurFont;
  if (!w_FlgFont && fnt == w_Font) return;
  // The quote makes the reader keep the blanks of the name.
  std::u16string line;
  line.reserve(4 + fnt.size());
  line.append(u"cn\"$").append(fnt);
  SendMem(std::move(line));
  w_Font.assign(fnt);
  w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  SendMem(KeywordWithInt(u"pn", col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
  if (col < 0 || col > 0xFFFFFF) col = 0;
  if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
  SendMem(KeywordWithInt(u"lc10 ", col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = 10;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
  const auto component = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
  S_SCol(MakeRGB(component(r), component(g), component(b)));
}

void TJGdata::S_Attr(int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) SendMem(u"z1");
  if (at2) SendMem(u"z2");
  if (at3) SendMem(u"z3");
  if (at4 && !at5) SendMem(u"z4");  // "z5" includes what "z4" says
  if (at5) SendMem(u"z5");
}
