// Any bytes as the settings file: mark detection, decoding, line splitting and cutting, the
// reading of the header lines and the twenty tables. Besides the sanitizers: splitting the file
// in pieces of any size gives the lines of decoding it whole (long ones cut, on a whole
// character); every value read lies in its range; and what is read, saved and read again saves to
// the same bytes (checked for one input in eight, as saving is slow beside reading).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"
#include "layers/SettingsFile.h"

namespace {

struct TSplitLine {
  std::u16string text;
  bool cut;
  bool operator==(const TSplitLine&) const = default;
};

// The lines the loader takes from `bytes` handed over in pieces of `pieceSize`.
std::vector<TSplitLine> SplitInPieces(std::string_view bytes, std::size_t pieceSize) {
  std::vector<TSplitLine> lines;
  TLineSplitter splitter(kSettingsLines, kSettingsLineMaxUnits,
                         [&lines](std::u16string_view line, bool cut) {
                           lines.push_back({std::u16string(line), cut});
                           return true;
                         });
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    if (!splitter.Add(bytes.substr(at, pieceSize))) break;
  }
  splitter.Finish();
  return lines;
}

// The loader reads a file piece by piece and cuts long lines: pieces of any size must give the
// lines of the whole input, every line within the bound, and every line not cut whole.
bool PiecesGiveTheSameLines(std::string_view bytes, std::size_t pieceSize) {
  const std::vector<TSplitLine> lines = SplitInPieces(bytes, pieceSize);
  if (lines != SplitInPieces(bytes, bytes.size() + 1)) return false;
  std::vector<std::u16string> whole;
  DecodeTextLines(bytes, whole, nullptr, kSettingsLines);
  if (lines.size() != whole.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.size() > kSettingsLineMaxUnits) return false;
    if (!lines[i].cut && lines[i].text != whole[i]) return false;
    if (lines[i].cut && !whole[i].starts_with(lines[i].text)) return false;
  }
  return true;
}

bool InRange(const TSettings& s) {
  if (s.LayN < 1 || s.LayN > kTableCount) return false;
  for (int k = 0; k <= kTableCount; ++k) {
    for (int r = 1; r <= kColourRows; ++r) {
      const int32_t g = s.LayTbl[k].lgrp[r], l = s.LayTbl[k].lay[r];
      if (g < -1 || g > 15 || l < -1 || l > 15) return false;
    }
  }
  return s.LayTbl[0].Comment.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!PiecesGiveTheSameLines(bytes, size == 0 ? 1 : 1 + data[0] % 97)) __builtin_trap();
  std::vector<std::u16string> whole;
  DecodeTextLines(bytes, whole, nullptr, kSettingsLines);

  TSettings settings;
  ReadSettingsLines(whole, settings);
  if (!InRange(settings)) __builtin_trap();

  // Saving writes all 10 668 lines, which costs far more than reading a short input: one input
  // in eight takes the round trip.
  if (size % 8 != 0) return 0;
  const std::string saved = SettingsFileBytes(settings);
  std::vector<std::u16string> savedLines;
  DecodeTextLines(saved, savedLines);
  if (savedLines.size() != kSettingsLines) __builtin_trap();
  TSettings reread;
  ReadSettingsLines(savedLines, reread);
  if (!InRange(reread) || SettingsFileBytes(reread) != saved) __builtin_trap();
  return 0;
}
