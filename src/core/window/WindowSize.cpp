/*
 * Keeps the window's size as lines of text and turns a kept size into the one to open with.
 * Loading gathers a bounded number of bytes and hands them to ParseWindowSize, whose result is
 * either complete and within range or nothing. SizeToOpen relies on those ranges: it divides by
 * the kept DPI without testing it. WindowSizeText writes the numbers in the order the parser
 * expects them.
 */
#include "window/WindowSize.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/FileSystem.h"

namespace {

// The file holds four short lines: more than this is no file of ours.
constexpr std::size_t kLongestFile = 256;
// Beyond any screen, and small enough that scaling them cannot overflow.
constexpr int32_t kLargestSide = 100000;
constexpr int32_t kLowestDpi = 48;
constexpr int32_t kHighestDpi = 1920;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A decimal integer between blanks, or nothing.
std::optional<int32_t> ReadNumber(std::string_view line) {
  while (!line.empty() && IsBlank(line.front()))
    line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back()))
    line.remove_suffix(1);
  // Nine digits at most: 999999999 still fits in an int32_t, so the sum below cannot overflow. A
  // sign is no digit, so negative numbers are refused too.
  if (line.empty() || line.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int32_t ScaleLength(int32_t length, int32_t to, int32_t from) {
  // Half the divisor is added to round to the nearest pixel: 103 from 96 to 120 DPI is (12360 +
  // 48) / 96 = 129, where plain division would give 128.
  return static_cast<int32_t>((int64_t{length} * to + from / 2) / from);
}

}  // namespace

std::u16string WindowSizeFile(std::u16string_view programFile) {
  return std::filesystem::path(programFile).replace_extension(".window").u16string();
}

std::optional<TWindowSize> ParseWindowSize(std::string_view bytes) {
  if (bytes.size() > kLongestFile) return std::nullopt;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::array<int32_t, 4> values{0, 0, 0, 0};
  std::size_t count = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    // The line end stays in front for now, so that CR LF can be told from a lone CR or LF and
    // removed as one.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end);
    if (bytes.starts_with("\r\n")) {
      bytes.remove_prefix(2);
    } else if (!bytes.empty()) {
      bytes.remove_prefix(1);
    }
    // Tested before the number is read, so that a fifth line may hold anything. A blank line among
    // the first four refuses the file.
    if (count == values.size()) break;  // what a later version may add
    const std::optional<int32_t> value = ReadNumber(line);
    if (!value) return std::nullopt;
    values[count++] = *value;
  }
  // Without a fourth line its value stays 0, which means not maximised.
  if (count < 3) return std::nullopt;
  TWindowSize size{{values[0], values[1]}, values[2], values[3] == 1};
  if (size.Client.Width < 1 || size.Client.Width > kLargestSide || size.Client.Height < 1 ||
      size.Client.Height > kLargestSide || size.Dpi < kLowestDpi || size.Dpi > kHighestDpi ||
      values[3] > 1)
    return std::nullopt;
  return size;
}

std::string WindowSizeText(const TWindowSize& size) {
  std::string text;
  for (const int32_t value :
       {size.Client.Width, size.Client.Height, size.Dpi, int32_t{size.Maximised}})
    text += std::to_string(value) + "\r\n";
  return text;
}

std::optional<TWindowSize> LoadWindowSizeFile(std::u16string_view path) {
  std::string bytes;
  bool tooLong = false;
  const bool read = platform::ReadFilePieces(path, [&](std::string_view piece) {
    // Takes one byte past the limit at most, enough to tell that the file is too long: with 200
    // bytes held, up to 57 more. The min keeps the unsigned subtraction from wrapping.
    bytes.append(piece.substr(0, kLongestFile + 1 - std::min(bytes.size(), kLongestFile + 1)));
    tooLong = bytes.size() > kLongestFile;
    return !tooLong;  // a big file is not ours: no need to read it all
  });
  if (!read || tooLong) return std::nullopt;
  return ParseWindowSize(bytes);
}

bool SaveWindowSizeFile(std::u16string_view path, const TWindowSize& size) {
  return platform::WriteFileAtomically(path, WindowSizeText(size));
}

TOpeningSize SizeToOpen(const std::optional<TWindowSize>& kept, int32_t dpi, TClientSize minimum,
                        TClientSize frame, std::span<const TScreenRect> workAreas) {
  const TOpeningSize start{minimum, false};
  if (!kept || dpi < kLowestDpi || dpi > kHighestDpi) return start;
  const TClientSize client{
      std::max(minimum.Width, ScaleLength(kept->Client.Width, dpi, kept->Dpi)),
      std::max(minimum.Height, ScaleLength(kept->Client.Height, dpi, kept->Dpi))};
  const int64_t width = int64_t{client.Width} + frame.Width;
  const int64_t height = int64_t{client.Height} + frame.Height;
  // Only the size is compared, not a position: one work area that is wide and high enough will do.
  const bool fits =
      workAreas.empty() || std::any_of(workAreas.begin(), workAreas.end(), [&](const auto& area) {
        return width <= int64_t{area.Right} - area.Left &&
               height <= int64_t{area.Bottom} - area.Top;
      });
  // The maximised state is dropped together with the size.
  if (!fits) return start;
  return {client, kept->Maximised};
}
