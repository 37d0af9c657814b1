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

// The longest line kept when reading; the rest of a longer line is skipped. A comment comes from
// a one-line edit field, which takes up to 32,767 characters; every other line is a short value.
constexpr std::size_t kSettingsLineMaxUnits = 32767;

enum class TSettingsFileRead {
  Loaded,           // read as far as it goes (a short file leaves the defaults for the rest)
  Missing,          // no file of that name (a folder does not count): the defaults
  Unreadable,       // a file is there but could not be read: the defaults, and it must be kept
  NotSettingsFile,  // its lines are plainly not what this program writes: the defaults
};

// Resets position, LayN and the tables to their defaults, then reads what the file holds,
// streamed: at most its first kSettingsLines lines, each cut to kSettingsLineMaxUnits. The
// switches keep their values for the lines the file lacks; a file that is unreadable or no
// settings file leaves all of `settings` as the defaults and the switches as they were.
TSettingsFileRead LoadSettingsFile(std::u16string_view path, TSettings& settings);

// Reads a settings file's lines into `settings`, one by one as they come, starting from the
// defaults (the switches keep their values for the lines the file lacks).
class TSettingsReader {
 public:
  explicit TSettingsReader(TSettings& settings);
  // The next line; `cut` when only its start is there. False once the file is known to be no
  // settings file: the rest need not be read.
  bool ReadLine(std::u16string_view line, bool cut);
  // False when the lines read show that this is no settings file of this program.
  bool Recognised() const {
    return misfits_ <= kMisfitsAllowed && oddValues_ <= kOddValuesAllowed && !foreign_;
  }

 private:
  static constexpr int kMisfitsAllowed = 1;
  // A few value lines spoilt by hand still read (as 0); a file of blank or worded table lines
  // would send every element to layer group 0, layer 0.
  static constexpr int kOddValuesAllowed = 8;
  void CheckHeaderLine(std::size_t lineNo, std::u16string_view line, bool cut);
  void CheckValueLine(std::u16string_view line, bool cut);

  TSettings& settings_;
  std::size_t lineNo_ = 0;
  int misfits_ = 0;       // header lines without the form this program writes
  int oddValues_ = 0;     // table value lines that are no integer
  bool foreign_ = false;  // a header or value line holds what no settings line holds
};

// The same for lines already decoded (as ForEachRawLine splits them); false when they are no
// settings file (`settings` then holds what the lines before that showed).
bool ReadSettingsLines(const std::vector<std::u16string>& lines, TSettings& settings);

// Writes the file (UTF-8 with byte-order mark, CR LF) atomically; on failure the previous file
// stays as it was and false is returned.
bool SaveSettingsFile(std::u16string_view path, const TSettings& settings);

// The bytes SaveSettingsFile writes.
std::string SettingsFileBytes(const TSettings& settings);
