/*
 * Classifies a file by its first line and, separately, looks for overlong lines in text already in
 * memory. CheckExchangeFile reads at most the first 4096 bytes and leaves the verdict to
 * ExchangeFileStart, which works on bytes alone. HasLineLongerThan takes its encoding from the
 * caller. Nothing here keeps state between calls.
 */
#include "jww/ExchangeFile.h"

#include <algorithm>
#include <string>

#include "TextFile.h"
#include "platform/FileSystem.h"

namespace {

// The first line is looked for in this many bytes: "hq" behind a mark and a few blanks.
constexpr std::size_t kStartBytes = 4096;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

}  // namespace

TExchangeFileState ExchangeFileStart(std::string_view bytes, bool complete) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  const bool wide = info.encoding == platform::TextEncoding::Utf16LE ||
                    info.encoding == platform::TextEncoding::Utf16BE;
  const bool big = info.encoding == platform::TextEncoding::Utf16BE;
  const std::string_view text = bytes.substr(info.bomLength);
  const std::size_t unitSize = wide ? 2 : 1;
  const std::size_t units = text.size() / unitSize;
  auto unit = [&](std::size_t k) -> char16_t {
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended into a wrong code
    // unit.
    if (!wide) return static_cast<unsigned char>(text[k]);
    const auto a = static_cast<unsigned char>(text[2 * k]),
               b = static_cast<unsigned char>(text[2 * k + 1]);
    return static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a));
  };
  std::size_t k = 0;
  while (k < units && IsBlank(unit(k)))
    ++k;
  // k never passes units, so the subtraction cannot wrap; the length test also guards the read at
  // k + 1.
  if (units - k < 2 || unit(k) != u'h' || (unit(k + 1) != u'q' && unit(k + 1) != u'd'))
    return TExchangeFileState::NotExchange;
  const bool converted = unit(k + 1) == u'd';
  k += 2;
  while (k < units && IsBlank(unit(k)))
    ++k;
  // When the bytes run out right after the keyword, "hq" counts only if this is the whole file;
  // otherwise the line might go on.
  const bool lineEnds = k < units ? (unit(k) == u'\r' || unit(k) == u'\n') : complete;
  if (!lineEnds) return TExchangeFileState::NotExchange;
  return converted ? TExchangeFileState::AlreadyConverted : TExchangeFileState::Ready;
}

TExchangeFileState CheckExchangeFile(std::u16string_view path) {
  if (!platform::FileExists(path)) return TExchangeFileState::Missing;
  platform::TFileReader file;
  if (!file.Open(path)) return TExchangeFileState::Unreadable;
  std::string start(kStartBytes, '\0');
  std::size_t held = 0;
  // A read may return less than asked for, so reading goes on until the buffer is full or 0 marks
  // the end.
  while (held < start.size()) {
    const std::ptrdiff_t got = file.Read(start.data() + held, start.size() - held);
    if (got < 0) return TExchangeFileState::Unreadable;
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
  }
  start.resize(held);
  return ExchangeFileStart(start, held < kStartBytes);
}

bool HasLineLongerThan(std::string_view text, bool wide, bool bigEndian, std::size_t limit) {
  const std::size_t unitSize = wide ? 2 : 1;
  const std::size_t units = text.size() / unitSize;
  const std::size_t maxUnits = limit / unitSize;
  if (units <= maxUnits) return false;
  auto isEnd = [&](std::size_t k) {
    if (!wide) return text[k] == '\r' || text[k] == '\n';
    const auto a = static_cast<unsigned char>(text[2 * k]),
               b = static_cast<unsigned char>(text[2 * k + 1]);
    const unsigned u = bigEndian ? (a << 8 | b) : (b << 8 | a);
    return u == '\r' || u == '\n';
  };
  // Every line longer than the limit covers a probe, taken every half limit; at each probe the
  // line around it is measured, which for the short lines of a drawing costs a few bytes.
  const std::size_t step = std::max<std::size_t>(maxUnits / 2, 1);
  for (std::size_t probe = 0; probe < units; probe += step) {
    if (isEnd(probe)) continue;
    std::size_t first = probe;
    while (first > 0 && !isEnd(first - 1))
      --first;
    std::size_t last = probe;
    while (last + 1 < units && !isEnd(last + 1))
      ++last;
    if (last - first + 1 > maxUnits) return true;
    // The next probe past this line's end.
    if (last >= probe + step) probe = last / step * step;
  }
  return false;
}
