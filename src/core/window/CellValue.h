// How a text typed into the grid, typed into the bulk field or pasted from a spreadsheet reads as
// a table value. Drafters type what the help text beside the grid promises ("A=10 ... F=15"),
// often through a Japanese input method that gives full-width characters, and a cell must show
// what OK will store: so a lone hex letter is its value, full-width digits, letters and minus
// read as their ASCII forms, blanks around the number do not count, and an empty cell leaves the
// element's layer as it is (-1). The forms the settings file has always accepted ("$A", "0xA",
// "x5", "+3") read as there. The settings file itself keeps its own reading (TextToInt).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value the text stands for, 0 to 15 or -1: -1 for an empty text, a number outside 0 to 15
// and a text that is no number at all.
int32_t ReadCellValue(std::u16string_view text);

// A text that is neither blank nor a value -1 to 15 ("16", "g"): a cell reads it as -1 all the
// same, and the user is told how many took -1 so.
bool IsMistakenCellText(std::u16string_view text);

// The same, but nothing for a text that is no value yet (empty, a sign or a hex prefix alone, or
// no number): the bulk field, filled as it is typed, waits for a complete value.
std::optional<int32_t> ReadCompleteCellValue(std::u16string_view text);

// The number itself before it becomes a table value, read by the same rules; a number far outside
// 0 to 15 reads as 1000 or -1000. A file read into a table refuses what a cell would take as -1.
std::optional<int32_t> ReadCellNumber(std::u16string_view text);
