/*
 * Cuts the bytes of a text file into lines at CR, LF or CR LF, decodes them by the mark at the
 * file's start, and encodes lines back for saving. There are two ways in. LoadTextLines gathers
 * pieces in a TTextFileStart until enough line ends are counted, then DecodeTextLines splits and
 * decodes the whole block. ReadTextLines feeds a TLineSplitter, which decodes each line as it
 * completes and keeps only a bounded part of it. In both, Add returns false once no more bytes are
 * wanted, and the splitter needs Finish after the last piece.
 */
#include "TextFile.h"

#include <algorithm>

#include "platform/FileSystem.h"

namespace {

// The view is clamped, so bytes shorter than the mark simply compare unequal.
bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// A line end at the very end opens no further line: "a\n\nb\n" gives "a", "" and "b", and empty
// input gives no line.
void SplitBytes(std::string_view bytes, const std::function<void(std::string_view)>& onLine) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    const char* lineEnd = p;
    while (lineEnd != end && *lineEnd != '\r' && *lineEnd != '\n')
      ++lineEnd;
    onLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
    if (lineEnd == end) break;
    p = lineEnd + 1;
    if (*lineEnd == '\r' && p != end && *p == '\n') ++p;
  }
}

// Compares whole units, because a byte 0x0A or 0x0D can be half of another character. The lines
// handed out are still raw bytes in the file's order. The division drops an odd last byte: 7 bytes
// make 3 units.
void SplitUtf16(std::string_view bytes, bool bigEndian,
                const std::function<void(std::string_view)>& onLine) {
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t i) {
    const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
    return static_cast<char16_t>(hi << 8 | lo);
  };
  std::size_t start = 0;
  while (start < units) {
    std::size_t lineEnd = start;
    while (lineEnd < units && unitAt(lineEnd) != u'\r' && unitAt(lineEnd) != u'\n')
      ++lineEnd;
    onLine(bytes.substr(2 * start, 2 * (lineEnd - start)));
    if (lineEnd == units) break;
    start = lineEnd + 1;
    if (unitAt(lineEnd) == u'\r' && start < units && unitAt(start) == u'\n') ++start;
  }
}

}  // namespace

// Without a mark the answer is Ansi, even when the bytes happen to be UTF-8.
TTextFileInfo DetectTextEncoding(std::string_view bytes) {
  using platform::TextEncoding;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (StartsWith(bytes, "\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
  if (StartsWith(bytes, "\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
  return {TextEncoding::Ansi, 0};
}

void ForEachRawLine(std::string_view bytes, const TTextFileInfo& info,
                    const std::function<void(std::string_view rawLine)>& onLine) {
  // Removing more than the view holds would be undefined, hence the limit.
  bytes.remove_prefix(std::min(info.bomLength, bytes.size()));
  switch (info.encoding) {
    case platform::TextEncoding::Utf16LE:
      SplitUtf16(bytes, false, onLine);
      break;
    case platform::TextEncoding::Utf16BE:
      SplitUtf16(bytes, true, onLine);
      break;
    case platform::TextEncoding::Ansi:
    case platform::TextEncoding::Utf8:
      // CR and LF never occur inside a multi-byte character of code page 932 or UTF-8.
      SplitBytes(bytes, onLine);
      break;
  }
}

// Keeps each piece whole, so the bytes may run past the last line wanted. Bytes before scanned_
// have been counted and are not looked at again. A file below three bytes never sets info_, but
// its bytes are kept.
bool TTextFileStart::Add(std::string_view piece) {
  bytes_.append(piece);
  if (!info_) {
    if (bytes_.size() < 3) return true;  // too short yet to tell whether a mark begins it
    info_ = DetectTextEncoding(bytes_);
    scanned_ = info_->bomLength;
  }
  const bool bigEndian = info_->encoding == platform::TextEncoding::Utf16BE;
  if (bigEndian || info_->encoding == platform::TextEncoding::Utf16LE) {
    // A unit split between two pieces waits: scanned_ stays on its first byte until the second has
    // arrived.
    for (; scanned_ + 2 <= bytes_.size() && lineEnds_ < maxLines_; scanned_ += 2) {
      const auto first = static_cast<unsigned char>(bytes_[scanned_]);
      const auto second = static_cast<unsigned char>(bytes_[scanned_ + 1]);
      Count(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
  } else {
    for (; scanned_ < bytes_.size() && lineEnds_ < maxLines_; ++scanned_)
      Count(static_cast<unsigned char>(bytes_[scanned_]));
  }
  return lineEnds_ < maxLines_;
}

// A line ends at CR, at LF, and at CR LF taken together.
void TTextFileStart::Count(char16_t unit) {
  if (unit == u'\n') {
    // The CR before this LF was already counted. As the flag outlives the call, a pair split
    // between two pieces still counts once.
    if (!afterCr_) ++lineEnds_;
    afterCr_ = false;
  } else if (unit == u'\r') {
    ++lineEnds_;
    afterCr_ = true;
  } else {
    afterCr_ = false;
  }
}

TLineSplitter::TLineSplitter(std::size_t maxLines, std::size_t maxUnits, Sink onLine)
    : maxLines_(maxLines), maxUnits_(maxUnits), onLine_(std::move(onLine)) {
  // With no lines wanted, the sink is never called.
  done_ = maxLines_ == 0;
}

bool TLineSplitter::Add(std::string_view piece) {
  if (done_) return false;
  if (info_) {
    Scan(piece);
  } else {
    head_.append(piece);
    if (head_.size() >= 3) Start(head_);  // enough to tell whether a mark begins the file
  }
  return !done_;
}

void TLineSplitter::Finish() {
  // A file shorter than three bytes is still waiting in head_ and is scanned only now.
  if (!info_) Start(head_);
  if (!done_ && lineOpen_) EndLine();  // a last line without a line end; an odd byte is ignored
}

void TLineSplitter::Start(std::string_view head) {
  info_ = DetectTextEncoding(head);
  switch (info_->encoding) {
    case platform::TextEncoding::Utf8:
      maxBytes_ = 3 * maxUnits_;  // up to three bytes per unit, four for a surrogate pair
      break;
    case platform::TextEncoding::Ansi:
    case platform::TextEncoding::Utf16LE:
    case platform::TextEncoding::Utf16BE:
      maxBytes_ = 2 * maxUnits_;
      break;
  }
  // `head` may be a view of head_ itself, so it must not be used after this move; the scan reads
  // the local string.
  const std::string bytes = std::move(head_);
  head_.clear();
  Scan(std::string_view(bytes).substr(info_->bomLength));
}

void TLineSplitter::Scan(std::string_view bytes) {
  if (info_->encoding == platform::TextEncoding::Utf16LE ||
      info_->encoding == platform::TextEncoding::Utf16BE) {
    ScanUtf16(bytes);
  } else {
    ScanBytes(bytes);  // CR and LF never occur inside a multi-byte character here
  }
}

void TLineSplitter::ScanBytes(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end && !done_) {
    // This LF may open a new piece while its CR ended the previous one; without the flag it would
    // give an extra empty line.
    if (afterCr_) {
      afterCr_ = false;
      if (*p == '\n') {
        ++p;
        continue;
      }
    }
    const char* lineEnd = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
    if (lineEnd != p) {
      lineOpen_ = true;
      Keep(p, static_cast<std::size_t>(lineEnd - p));
    }
    // At the end of a piece the line stays open: "ab" followed by "c\n" gives the single line
    // "abc".
    if (lineEnd == end || done_) return;
    afterCr_ = *lineEnd == '\r';
    EndLine();
    p = lineEnd + 1;
  }
}

void TLineSplitter::ScanUtf16(std::string_view bytes) {
  const bool bigEndian = info_->encoding == platform::TextEncoding::Utf16BE;
  auto unitOf = [bigEndian](char first, char second) {
    const auto a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    return static_cast<char16_t>(bigEndian ? a << 8 | b : b << 8 | a);
  };
  std::size_t at = 0;
  // Joins the odd byte left by the last piece with the first byte of this one; a negative value
  // means none is waiting. After a piece of 3 bytes, the third is held here.
  if (pendingByte_ >= 0 && !bytes.empty()) {
    const char unit[2] = {static_cast<char>(pendingByte_), bytes[0]};
    pendingByte_ = -1;
    TakeUnit(unitOf(unit[0], unit[1]), unit);
    at = 1;
  }
  for (; at + 2 <= bytes.size() && !done_; at += 2)
    TakeUnit(unitOf(bytes[at], bytes[at + 1]), bytes.data() + at);
  if (at < bytes.size() && !done_) pendingByte_ = static_cast<unsigned char>(bytes[at]);
}

// `raw` is the unit in the file's own byte order, since HandOver decodes the kept bytes by the
// file's encoding.
void TLineSplitter::TakeUnit(char16_t unit, const char* raw) {
  if (afterCr_) {
    afterCr_ = false;
    if (unit == u'\n') return;
  }
  if (unit == u'\r' || unit == u'\n') {
    afterCr_ = unit == u'\r';
    EndLine();
    return;
  }
  lineOpen_ = true;
  Keep(raw, 2);
}

void TLineSplitter::Keep(const char* bytes, std::size_t size) {
  if (skipping_) return;
  // raw_ never exceeds maxBytes_, so this cannot wrap. A line that fills the room exactly is not
  // cut yet; only a further byte of it does that.
  const std::size_t room = maxBytes_ - raw_.size();
  if (size <= room) {
    raw_.append(bytes, size);
    return;
  }
  // The line goes on beyond what is kept: its start is final, so it is handed over now, and a
  // huge last line is never read to its end.
  raw_.append(bytes, room);
  HandOver(true);
  skipping_ = true;
}

void TLineSplitter::EndLine() {
  // A line cut in Keep was already handed over, so its end only clears the state for the next one.
  if (!skipping_) HandOver(false);
  skipping_ = false;
  lineOpen_ = false;
}

void TLineSplitter::HandOver(bool cut) {
  line_.clear();
  platform::DecodeTextAppend(raw_, info_->encoding, line_);
  raw_.clear();
  auto isLeadSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  if (cut && !line_.empty()) {
    // The bytes were cut: a character begun and not finished decodes to U+FFFD, half a pair to
    // a lone lead surrogate. Neither was in the file.
    const bool utf16 = info_->encoding == platform::TextEncoding::Utf16LE ||
                       info_->encoding == platform::TextEncoding::Utf16BE;
    if (utf16 ? isLeadSurrogate(line_.back()) : line_.back() == u'\uFFFD') line_.pop_back();
  }
  // The byte limit alone is not enough: with maxUnits_ 10, an Ansi line of 15 ASCII characters
  // fits the 20 bytes and is shortened here. Dropping half a pair can leave one unit fewer than
  // the limit.
  if (line_.size() > maxUnits_) {
    cut = true;
    line_.resize(maxUnits_);
    if (isLeadSurrogate(line_.back())) line_.pop_back();
  }
  // A cut line counts when its start is handed over, so the last line wanted ends the work without
  // its line end being seen.
  ++lines_;
  if (!onLine_(line_, cut) || lines_ >= maxLines_) done_ = true;
}

// On a failed read, lines already handed over stay with the sink, and a line still open is not
// reported.
bool ReadTextLines(std::u16string_view path, std::size_t maxLines, std::size_t maxUnits,
                   const TLineSplitter::Sink& onLine) {
  TLineSplitter splitter(maxLines, maxUnits, onLine);
  if (!platform::ReadFilePieces(
          path, [&splitter](std::string_view piece) { return splitter.Add(piece); }))
    return false;
  splitter.Finish();
  return true;
}

void DecodeTextLines(std::string_view bytes, std::vector<std::u16string>& lines,
                     TTextFileInfo* info, std::size_t maxLines) {
  lines.clear();
  const TTextFileInfo detected = DetectTextEncoding(bytes);
  if (info != nullptr) *info = detected;
  // Room for every line up front: the settings file has ten thousand short ones, and growing
  // the list step by step moved them over and over into freshly mapped memory.
  const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  lines.reserve(std::min(lineEnds + 1, maxLines));
  ForEachRawLine(bytes, detected, [&](std::string_view rawLine) {
    // The walk cannot be stopped, so lines beyond the limit are passed over without being decoded.
    if (lines.size() < maxLines) lines.push_back(platform::DecodeText(rawLine, detected.encoding));
  });
}

bool LoadTextLines(std::u16string_view path, std::vector<std::u16string>& lines,
                   TTextFileInfo* info, std::size_t maxLines) {
  lines.clear();
  TTextFileStart start(maxLines);
  if (!platform::ReadFilePieces(path,
                                [&start](std::string_view piece) { return start.Add(piece); }))
    return false;
  // The limit is applied again because the gathered bytes can hold more lines than asked for.
  DecodeTextLines(start.Bytes(), lines, info, maxLines);
  return true;
}

// Every line written, the last included, gets CR LF; splitting adds no empty line for it, so the
// line count survives a round trip. A count above the list's size means all lines.
std::string EncodeTextLines(const std::vector<std::u16string>& lines, std::size_t count,
                            platform::TextEncoding encoding, bool withBom) {
  count = std::min(count, lines.size());
  // Only a reservation: three bytes for a mark and two units per line end. Longer encoded text
  // just makes the string grow.
  std::size_t estimate = 3;
  for (std::size_t i = 0; i < count; ++i)
    estimate += lines[i].size() + 2;
  std::string bytes;
  bytes.reserve(encoding == platform::TextEncoding::Utf16LE ||
                        encoding == platform::TextEncoding::Utf16BE
                    ? estimate * 2
                    : estimate);
  if (withBom && encoding == platform::TextEncoding::Utf8) bytes.append("\xEF\xBB\xBF");
  const std::string lineEnd = platform::EncodeText(u"\r\n", encoding);
  for (std::size_t i = 0; i < count; ++i) {
    platform::EncodeTextAppend(lines[i], encoding, bytes);
    bytes.append(lineEnd);
  }
  return bytes;
}

bool SaveTextLines(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, platform::TextEncoding encoding, bool withBom) {
  return platform::WriteFileAtomically(path, EncodeTextLines(lines, count, encoding, withBom));
}
