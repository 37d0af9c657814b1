#include "layers/SettingsFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::size_t kHeaderLines = 8;
constexpr std::size_t kLinesPerTable = 1 + 2 * kColourRows;  // comment, layer groups, layers
static_assert(kSettingsLines == kHeaderLines + kTableCount * kLinesPerTable);
static_assert(kSettingsLines == 10668);

bool* SwitchOfLine(TConversionSwitches& switches, std::size_t lineNo) {
  switch (lineNo) {
    case 3:
      return &switches.points;
    case 4:
      return &switches.texts;
    case 5:
      return &switches.dimensions;
    case 6:
      return &switches.solids;
    case 7:
      return &switches.anyColourSolids;
    default:
      return nullptr;
  }
}

// Lines 9 onwards: each table is its comment, then 266 layer groups, then 266 layers.
void ReadTableLine(TSettings& settings, std::size_t lineNo, const std::u16string& line) {
  const std::size_t offset = lineNo - (kHeaderLines + 1);
  TLayerTable& table = settings.LayTbl[offset / kLinesPerTable + 1];
  const std::size_t m = offset % kLinesPerTable;
  if (m == 0) {
    table.Comment = line;
    return;
  }
  const int32_t value = NormalizeLayerValue(TextToInt(line));
  if (m <= kColourRows)
    table.lgrp[m] = value;
  else
    table.lay[m - kColourRows] = value;
}

// The comment is one line of the file: a line break in it would shift every later value.
std::u16string CommentLine(const std::u16string& comment) {
  std::u16string line = comment;
  for (char16_t& c : line)
    if (c == u'\r' || c == u'\n') c = u' ';
  return line;
}

}  // namespace

bool LoadSettingsFile(std::u16string_view path, TSettings& settings) {
  std::vector<std::u16string> lines;
  const bool read =
      platform::FileExists(path) && LoadTextLines(path, lines, nullptr, kSettingsLines);
  ReadSettingsLines(lines, settings);
  return read;
}

void ReadSettingsLines(const std::vector<std::u16string>& lines, TSettings& settings) {
  settings.Fmx = 50;
  settings.Fmy = 50;
  settings.LayN = 1;
  for (TLayerTable& table : settings.LayTbl)
    table.Clear();

  // Lines beyond the last layer of table 20 have no place in the tables and are ignored.
  const std::size_t count = std::min(lines.size(), kSettingsLines);
  for (std::size_t n = 1; n <= count; ++n) {
    const std::u16string& line = lines[n - 1];
    if (n == 1) {
      settings.Fmx = TextToInt(line);
    } else if (n == 2) {
      settings.Fmy = TextToInt(line);
    } else if (bool* flag = SwitchOfLine(settings.switches, n)) {
      *flag = IsTrueText(line);
    } else if (n == kHeaderLines) {
      const int32_t layN = TextToInt(line);
      settings.LayN = (layN >= 1 && layN <= kTableCount) ? layN : 1;
    } else {
      ReadTableLine(settings, n, line);
    }
  }
}

namespace {

std::vector<std::u16string> SettingsFileLines(const TSettings& settings) {
  std::vector<std::u16string> lines;
  lines.reserve(kSettingsLines);
  lines.push_back(IntText(settings.Fmx));
  lines.push_back(IntText(settings.Fmy));
  const TConversionSwitches& s = settings.switches;
  for (bool flag : {s.points, s.texts, s.dimensions, s.solids, s.anyColourSolids})
    lines.push_back(BoolText(flag));
  lines.push_back(IntText(settings.LayN));
  for (int k = 1; k <= kTableCount; ++k) {
    const TLayerTable& table = settings.LayTbl[k];
    lines.push_back(CommentLine(table.Comment));
    for (int r = 1; r <= kColourRows; ++r)
      lines.push_back(IntText(NormalizeLayerValue(table.lgrp[r])));
    for (int r = 1; r <= kColourRows; ++r)
      lines.push_back(IntText(NormalizeLayerValue(table.lay[r])));
  }
  return lines;
}

}  // namespace

std::string SettingsFileBytes(const TSettings& settings) {
  const std::vector<std::u16string> lines = SettingsFileLines(settings);
  return EncodeTextLines(lines, lines.size(), platform::TextEncoding::Utf8, true);
}

bool SaveSettingsFile(std::u16string_view path, const TSettings& settings) {
  // Written beside the old file and then swapped in, so a failure keeps the user's tables.
  return platform::WriteFileAtomically(path, SettingsFileBytes(settings));
}
