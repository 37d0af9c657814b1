// Any bytes as the settings file: mark detection, decoding, line splitting, the reading of the
// header lines and the twenty tables. Besides the sanitizers: reading the start of the file in
// pieces of any size stops with the same lines as decoding it whole; every value read lies in
// its range; and what is read, saved and read again saves to the same bytes (checked for one
// input in eight, as saving is slow beside reading).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"
#include "layers/SettingsFile.h"

namespace {

// The raw bytes of the first kSettingsLines lines of `bytes`.
std::vector<std::string_view> FirstRawLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  ForEachRawLine(bytes, DetectTextEncoding(bytes), [&lines](std::string_view raw) {
    if (lines.size() < kSettingsLines) lines.push_back(raw);
  });
  return lines;
}

// The loader reads a file piece by piece and stops as soon as the lines it needs are complete:
// the bytes it stops with must hold the same lines as the whole input.
bool PiecesGiveTheSameLines(std::string_view bytes, std::size_t pieceSize) {
  TTextFileStart start(kSettingsLines);
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    if (!start.Add(bytes.substr(at, pieceSize))) break;
  }
  const std::string_view read = start.Bytes();
  return bytes.starts_with(read) && FirstRawLines(read) == FirstRawLines(bytes);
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
