/*
 * Turns a pasted block into grid cells by the row name in each line's first field. A title line,
 * when it is the first non-blank line, fixes the column of the fields below it; otherwise a
 * field's position or the current column decides. An unknown name without a title line ends the
 * whole reading with nothing, even after good rows.
 */
#include "window/PastedBlock.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "window/TableCsv.h"
#include "window/WindowTexts.h"

namespace {

namespace texts = window_texts;

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; });
}

bool IsBlankRow(const std::vector<std::u16string>& fields) {
  return std::all_of(fields.begin(), fields.end(), IsBlankText);
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlankText(text.substr(0, 1)))
    text.remove_prefix(1);
  while (!text.empty() && IsBlankText(text.substr(text.size() - 1)))
    text.remove_suffix(1);
  return text;
}

// The column a title line's field names: 1, 2, or 0 for one this grid has not.
int ColumnTitled(std::u16string_view title) {
  title = Trimmed(title);
  if (title == texts::kGroupColumnTitle) return 1;
  if (title == texts::kLayerColumnTitle) return 2;
  return 0;
}

}  // namespace

std::optional<std::vector<TNamedCell>> CellsByRowName(const TTextRows& rows, int currentCol) {
  std::vector<TNamedCell> cells;
  std::optional<std::vector<int>> titledColumns;  // by field, from the title line
  bool first = true;
  bool named = false;
  for (const std::vector<std::u16string>& fields : rows) {
    if (IsBlankRow(fields)) continue;
    // A line without fields counts as blank above, so fields[0] exists here.
    const std::u16string_view key = Trimmed(fields[0]);
    // The exchange spends `first` on the first non-blank line whatever it holds, so a title line
    // further down is not taken as one.
    if (std::exchange(first, false) && key == texts::kTableFileRowTitle) {
      titledColumns.emplace();
      for (const std::u16string& title : fields)
        titledColumns->push_back(ColumnTitled(title));
      continue;
    }
    if (key == texts::kTableFileCommentKey) continue;
    const int row = ColourRowNamed(key);
    if (row == 0) {
      if (titledColumns) continue;  // under the title line a stray line is no value of a row
      return std::nullopt;
    }
    named = true;
    const std::size_t values = fields.size() - 1;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      int col = values == 1 ? currentCol : static_cast<int>(f);
      // With the titles in the order row, layer, group, entries 1 and 2 are 2 and 1, so field 1
      // goes to column 2. A field beyond the titles gets 0 and is dropped.
      if (titledColumns) col = f < titledColumns->size() ? (*titledColumns)[f] : 0;
      if (col < 1 || col > 2) continue;
      cells.push_back({col, row, fields[f]});
    }
  }
  // A title line with no rows under it gives an empty list, not nothing.
  if (!named && !titledColumns) return std::nullopt;
  return cells;
}
