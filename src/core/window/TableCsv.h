// One preset table as a CSV file, to keep, share or edit in a spreadsheet. What is written opens
// as it is in a spreadsheet on Japanese Windows: UTF-8 with a byte-order mark, CR LF, the title
// line "線色,レイヤグループ,レイヤ", one line per colour row (its name, layer group, layer), and
// last the line "コメント,<the comment>"; fields are quoted as CSV quotes them. A comment that a
// spreadsheet would run as a formula (one beginning with =, +, -, @, a tab or a CR, after any
// quotes ') gets one ' more in front, which reading takes off again.
//
// Reading takes that file back, and what a spreadsheet saves of it: commas or tabs (the first
// line tells), UTF-8 with or without a mark, UTF-16 with a mark, or code page 932; row names or
// row numbers 1 to 266 in the first column, the lines in any order; values as a typed cell reads
// them, where an empty cell is -1 but a text that is no value 0 to 15 or -1 is a mistake;
// blank lines and empty fields at a line's end. Rows the file lacks are -1, a missing comment
// line an empty comment: a short file of the rows in use is a table too. Anything else refuses
// the whole file, with the line where it went wrong; so does half a character (a lone UTF-16
// surrogate), which no file this program writes can hold.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "layers/LayerTable.h"

// A table's file is a few kilobytes; anything much larger is no table's file and is not read.
constexpr std::size_t kTableFileMaxBytes = 1024 * 1024;

struct TTableFileRead {
  std::optional<TLayerTable> Table;  // nothing when the file is refused
  std::size_t Line = 0;              // where it went wrong, from 1; 0 for the file as a whole
  std::u16string Problem;            // why, for the user
};

std::string TableCsvBytes(const TLayerTable& table);
// Replaces the file atomically; false when it could not be written (the old file then stays).
bool WriteTableCsv(std::u16string_view path, const TLayerTable& table);

// A workbook (.xlsx, .ods, .xls), known by its first bytes, is refused with a word on saving it
// as CSV.
TTableFileRead ReadTableCsvBytes(std::string_view bytes);
// Reads at most kTableFileMaxBytes + 1 bytes of the file.
TTableFileRead ReadTableCsv(std::u16string_view path);

// The colour row a row's name stands for as the grid and the file write it (blanks and full-width
// letters aside), 0 for none; a number names no row here.
int ColourRowNamed(std::u16string_view field);

// All twenty tables in one file, to hand a colleague a whole set: the same file as one table's,
// with forty value columns, "①レイヤグループ,①レイヤ" to "⑳レイヤグループ,⑳レイヤ", and the comment
// line holding each table's comment in the first of its two columns. Reading takes what a
// spreadsheet saves of it as one table's reading does; every line of a row holds its name and
// forty values (an empty one is -1), and a workbook saved in a spreadsheet's own format is
// refused (the user saves it as CSV first).
using TAllTables = std::array<TLayerTable, kTableCount + 1>;  // index 1 to 20, as the settings

struct TAllTablesFileRead {
  std::optional<TAllTables> Tables;  // nothing when the file is refused
  std::size_t Line = 0;              // where it went wrong, from 1; 0 for the file as a whole
  std::u16string Problem;            // why, for the user
};

std::string AllTablesCsvBytes(const TAllTables& tables);
// Replaces the file atomically; false when it could not be written (the old file then stays).
bool WriteAllTablesCsv(std::u16string_view path, const TAllTables& tables);

TAllTablesFileRead ReadAllTablesCsvBytes(std::string_view bytes);
// Reads at most kTableFileMaxBytes + 1 bytes of the file.
TAllTablesFileRead ReadAllTablesCsv(std::u16string_view path);
