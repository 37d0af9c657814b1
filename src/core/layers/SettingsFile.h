// The settings file beside the program (w418.dat): window position, the five check boxes, the
// table last used and the twenty preset tables, one value per line (10 668 lines).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layers/LayerTable.h"

// Which elements besides lines, circles and arcs take part in the conversion.
struct TConversionSwitches {
  bool points = false;           // "点": points and marked points
  bool texts = false;            // "文字"
  bool dimensions = false;       // "寸法図形"
  bool solids = false;           // "ソリッド"
  bool anyColourSolids = false;  // "任意色": solids of arbitrary colour (only with solids)
};

struct TSettings {
  int32_t Fmx = 50;  // window left edge
  int32_t Fmy = 50;  // window top edge
  TConversionSwitches switches;
  int32_t LayN = 1;                                 // table last used, 1 to 20
  std::array<TLayerTable, kTableCount + 1> LayTbl;  // index 1 to 20; entry 0 is unused
};

// Lines of a complete file: 8 header lines, then 533 lines (comment, 266 layer groups, 266
// layers) for each of the twenty tables. Lines beyond them have no place and are not read.
constexpr std::size_t kSettingsLines = 8 + kTableCount * (1 + 2 * kColourRows);

// Resets position, LayN and the tables to their defaults, then reads what the file holds. The
// switches keep their values for the lines the file lacks. A missing or unreadable file leaves
// the defaults; false then.
bool LoadSettingsFile(std::u16string_view path, TSettings& settings);

// The same for the file's lines, as LoadSettingsFile has read them.
void ReadSettingsLines(const std::vector<std::u16string>& lines, TSettings& settings);

// Writes the file (UTF-8 with byte-order mark, CR LF) atomically; on failure the previous file
// stays as it was and false is returned.
bool SaveSettingsFile(std::u16string_view path, const TSettings& settings);

// The bytes SaveSettingsFile writes.
std::string SettingsFileBytes(const TSettings& settings);
