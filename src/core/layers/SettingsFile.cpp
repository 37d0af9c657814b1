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
void ReadTableLine(TSettings& settings, std::size_t lineNo, std::u16string_view line) {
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

// How a settings file is told from other files. This program writes its first eight lines as
// integers (lines 1, 2 and 8) and as "1" or "0" (lines 3 to 7, the check boxes), and every table
// line but the comments as an integer. A file edited by hand, or with a bad value or two, must
// still read as the values it holds, so only a file that is plainly something else is refused:
// - a header or value line holds a character no settings line holds: a control character other
//   than a tab (a NUL says UTF-16 without its mark), or U+FFFD, what undecodable bytes become;
// - or one of them is longer than kLongestHeaderLine, far longer than any such value;
// - or more than one header line lacks its form: an integer ("-12", " 7", "$A", "0x1F") on
//   lines 1, 2 and 8, a text of at most kLongestCheckBoxText characters on lines 3 to 7;
// - or more than kOddValuesAllowed value lines are no integer (blank, words).
constexpr std::size_t kLongestHeaderLine = 64;
constexpr std::size_t kLongestCheckBoxText = 8;

// Everything but the switches, which keep their state for the lines a file lacks.
void ResetToDefaults(TSettings& settings) {
  settings.Fmx = 50;
  settings.Fmy = 50;
  settings.LayN = 1;
  for (TLayerTable& table : settings.LayTbl)
    table.Clear();
}

bool IsForeignCharacter(char16_t c) {
  return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == u'\uFFFD';
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A decimal or hexadecimal integer as a person may write one, blanks around it allowed.
bool HasIntegerForm(std::u16string_view line) {
  std::u16string_view text = TrimBlanks(line);
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) text.remove_prefix(1);
  bool hex = false;
  if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
    hex = true;
    text.remove_prefix(2);
  } else if (!text.empty() && (text[0] == u'$' || text[0] == u'x' || text[0] == u'X')) {
    hex = true;
    text.remove_prefix(1);
  }
  auto digit = [hex](char16_t c) {
    return (c >= u'0' && c <= u'9') ||
           (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
  };
  return !text.empty() && std::ranges::all_of(text, digit);
}

bool HoldsForeignText(std::u16string_view line, bool cut) {
  return cut || line.size() > kLongestHeaderLine || std::ranges::any_of(line, IsForeignCharacter);
}

bool IsCommentLine(std::size_t lineNo) {
  return (lineNo - (kHeaderLines + 1)) % kLinesPerTable == 0;
}

}  // namespace

TSettingsReader::TSettingsReader(TSettings& settings) : settings_(settings) {
  ResetToDefaults(settings_);
}

void TSettingsReader::CheckHeaderLine(std::size_t lineNo, std::u16string_view line, bool cut) {
  if (HoldsForeignText(line, cut)) {
    foreign_ = true;
    return;
  }
  const bool fits = SwitchOfLine(settings_.switches, lineNo) != nullptr
                        ? TrimBlanks(line).size() <= kLongestCheckBoxText
                        : HasIntegerForm(line);
  if (!fits) ++misfits_;
}

void TSettingsReader::CheckValueLine(std::u16string_view line, bool cut) {
  if (HoldsForeignText(line, cut)) {
    foreign_ = true;
  } else if (!HasIntegerForm(line)) {
    ++oddValues_;
  }
}

bool TSettingsReader::ReadLine(std::u16string_view line, bool cut) {
  const std::size_t n = ++lineNo_;
  // Lines beyond the last layer of table 20 have no place in the tables and are ignored.
  if (n > kSettingsLines) return false;
  if (n <= kHeaderLines) {
    CheckHeaderLine(n, line, cut);
  } else if (!IsCommentLine(n)) {
    CheckValueLine(line, cut);
  }
  if (!Recognised()) return false;
  if (n == 1) {
    settings_.Fmx = TextToInt(line);
  } else if (n == 2) {
    settings_.Fmy = TextToInt(line);
  } else if (bool* flag = SwitchOfLine(settings_.switches, n)) {
    *flag = IsTrueText(line);
  } else if (n == kHeaderLines) {
    const int32_t layN = TextToInt(line);
    settings_.LayN = (layN >= 1 && layN <= kTableCount) ? layN : 1;
  } else {
    ReadTableLine(settings_, n, line);
  }
  return true;
}

TSettingsFileRead LoadSettingsFile(std::u16string_view path, TSettings& settings) {
  // Read into a copy: what an unreadable file or one of another kind showed before that became
  // clear must not stay.
  TSettings read = settings;
  TSettingsReader reader(read);
  const bool exists = platform::FileExists(path);
  const bool readable = exists && ReadTextLines(path, kSettingsLines, kSettingsLineMaxUnits,
                                                [&reader](std::u16string_view line, bool cut) {
                                                  return reader.ReadLine(line, cut);
                                                });
  const TSettingsFileRead result = !exists                ? TSettingsFileRead::Missing
                                   : !readable            ? TSettingsFileRead::Unreadable
                                   : !reader.Recognised() ? TSettingsFileRead::NotSettingsFile
                                                          : TSettingsFileRead::Loaded;
  if (result == TSettingsFileRead::Loaded) {
    settings = std::move(read);
  } else {
    ResetToDefaults(settings);
  }
  return result;
}

bool ReadSettingsLines(const std::vector<std::u16string>& lines, TSettings& settings) {
  TSettingsReader reader(settings);
  for (const std::u16string& line : lines) {
    if (!reader.ReadLine(line, false)) break;
  }
  return reader.Recognised();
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
