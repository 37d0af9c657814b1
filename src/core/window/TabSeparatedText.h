// Cells as text on the clipboard, in the form spreadsheets exchange: fields separated by tabs,
// rows by line ends. Spreadsheets end their copy with a line end, some programs give LF or CR
// alone; all read the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TTextRows = std::vector<std::vector<std::u16string>>;

// Rows of fields; a last line end adds no empty row. Empty text: no rows.
TTextRows SplitTabSeparated(std::u16string_view text);
// Tabs between fields, CR LF between rows.
std::u16string JoinTabSeparated(const TTextRows& rows);
