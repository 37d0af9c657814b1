// Text files as lists of lines: what the exchange file and the settings file are made of.
//
// Reading takes the encoding from a byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE) and falls back
// to the ANSI code page (932); lines end at CR LF, a lone CR or a lone LF, and a last line without
// a line end is still a line. Writing puts CR LF after every line and replaces the file
// atomically.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"

struct TTextFileInfo {
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  std::size_t bomLength = 0;  // bytes of the byte-order mark at the start, 0 when none
};

// Looks at the start of the file's bytes for a byte-order mark.
TTextFileInfo DetectTextEncoding(std::string_view bytes);

// Skips the mark (info.bomLength bytes), splits the rest into lines (without their line ends)
// and hands each line's raw bytes to `onLine`, first to last. Works on code units for UTF-16; a
// UTF-16 input of odd length ignores its last byte. An empty input has no lines.
void ForEachRawLine(std::string_view bytes, const TTextFileInfo& info,
                    const std::function<void(std::string_view rawLine)>& onLine);

// Gathers the start of a text file piece by piece and tells when its first `maxLines` lines are
// complete, so that a reader that needs no more can stop there: a huge file then costs no more
// than its first lines. The line ends counted are those of ForEachRawLine.
class TTextFileStart {
 public:
  explicit TTextFileStart(std::size_t maxLines) : maxLines_(maxLines) {}
  // Appends the next piece of the file; false once the first maxLines lines are complete.
  bool Add(std::string_view piece);
  const std::string& Bytes() const { return bytes_; }

 private:
  void Count(char16_t unit);

  std::size_t maxLines_;
  std::string bytes_;
  std::optional<TTextFileInfo> info_;  // known once the bytes can hold a whole mark
  std::size_t scanned_ = 0;            // bytes looked at for line ends
  std::size_t lineEnds_ = 0;
  bool afterCr_ = false;
};

// Splits a text file handed over piece by piece into lines and decodes each line as soon as it
// is complete, keeping no more than `maxUnits` UTF-16 code units of it: the rest of a longer
// line is skipped as it passes. Neither the file nor a huge line is ever held, so the memory
// stays that of one kept line. Encoding and line ends are those of ForEachRawLine. A line is
// cut on a whole character, never inside a multi-byte character or a surrogate pair.
class TLineSplitter {
 public:
  // Takes each line (`cut`: only its start is there); returns false to stop the splitting.
  using Sink = std::function<bool(std::u16string_view line, bool cut)>;

  TLineSplitter(std::size_t maxLines, std::size_t maxUnits, Sink onLine);
  // The next piece of the file; false once no further line is wanted.
  bool Add(std::string_view piece);
  // The end of the file: a last line without a line end is handed over too.
  void Finish();

 private:
  void Start(std::string_view head);
  void Scan(std::string_view bytes);
  void ScanBytes(std::string_view bytes);
  void ScanUtf16(std::string_view bytes);
  void TakeUnit(char16_t unit, const char* raw);
  void Keep(const char* bytes, std::size_t size);
  void EndLine();
  void HandOver(bool cut);

  std::size_t maxLines_;
  std::size_t maxUnits_;
  std::size_t maxBytes_ = 0;  // raw bytes of a line that decode to at most maxUnits units
  Sink onLine_;
  std::string head_;                   // the first bytes, until they can hold a whole mark
  std::optional<TTextFileInfo> info_;  // known once they can
  std::string raw_;                    // the kept bytes of the current line
  std::u16string line_;                // its decoded text, handed over
  std::size_t lines_ = 0;              // lines handed over
  int pendingByte_ = -1;               // UTF-16: the first byte of a unit split between pieces
  bool lineOpen_ = false;              // the current line has begun
  bool skipping_ = false;              // the current line was cut and handed over already
  bool afterCr_ = false;
  bool done_ = false;
};

// Reads a text file through TLineSplitter, without ever loading it whole; false when it cannot
// be opened or read (lines handed over before a read error stay handed over).
bool ReadTextLines(std::u16string_view path, std::size_t maxLines, std::size_t maxUnits,
                   const TLineSplitter::Sink& onLine);

constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();

// Decodes the first `maxLines` lines of a text file's bytes (all of them by default).
void DecodeTextLines(std::string_view bytes, std::vector<std::u16string>& lines,
                     TTextFileInfo* info = nullptr, std::size_t maxLines = kAllLines);

// Loads and decodes a text file, or only its first `maxLines` lines, reading no further than
// they reach; false (and `lines` empty) when it cannot be read.
bool LoadTextLines(std::u16string_view path, std::vector<std::u16string>& lines,
                   TTextFileInfo* info = nullptr, std::size_t maxLines = kAllLines);

// The bytes of lines[0 .. count-1], each followed by CR LF, optionally behind the UTF-8 mark
// (only for UTF-8).
std::string EncodeTextLines(const std::vector<std::u16string>& lines, std::size_t count,
                            platform::TextEncoding encoding, bool withBom);

// Encodes the lines as EncodeTextLines does and replaces the file atomically. False when the
// file could not be written; the previous file is then left as it was.
bool SaveTextLines(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, platform::TextEncoding encoding, bool withBom);
