#include "TextFile.h"

#include <algorithm>

#include "platform/FileSystem.h"

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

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

TTextFileInfo DetectTextEncoding(std::string_view bytes) {
  using platform::TextEncoding;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (StartsWith(bytes, "\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
  if (StartsWith(bytes, "\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
  return {TextEncoding::Ansi, 0};
}

void ForEachRawLine(std::string_view bytes, const TTextFileInfo& info,
                    const std::function<void(std::string_view rawLine)>& onLine) {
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

bool TTextFileStart::Add(std::string_view piece) {
  bytes_.append(piece);
  if (!info_) {
    if (bytes_.size() < 3) return true;  // too short yet to tell whether a mark begins it
    info_ = DetectTextEncoding(bytes_);
    scanned_ = info_->bomLength;
  }
  const bool bigEndian = info_->encoding == platform::TextEncoding::Utf16BE;
  if (bigEndian || info_->encoding == platform::TextEncoding::Utf16LE) {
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
    if (!afterCr_) ++lineEnds_;
    afterCr_ = false;
  } else if (unit == u'\r') {
    ++lineEnds_;
    afterCr_ = true;
  } else {
    afterCr_ = false;
  }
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
  DecodeTextLines(start.Bytes(), lines, info, maxLines);
  return true;
}

std::string EncodeTextLines(const std::vector<std::u16string>& lines, std::size_t count,
                            platform::TextEncoding encoding, bool withBom) {
  count = std::min(count, lines.size());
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
