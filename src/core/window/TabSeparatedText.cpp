/*
 * Splits clipboard text into rows of fields and joins rows back into text, both without any
 * quoting.
 */
#include "window/TabSeparatedText.h"

TTextRows SplitTabSeparated(std::u16string_view text) {
  TTextRows rows;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(u"\r\n");
    std::u16string_view line = text.substr(0, end);
    std::vector<std::u16string>& fields = rows.emplace_back();
    for (std::size_t tab; (tab = line.find(u'\t')) != std::u16string_view::npos;) {
      fields.emplace_back(line.substr(0, tab));
      line.remove_prefix(tab + 1);
    }
    // What follows the last tab is a field even when empty: a line ending in a tab gets an empty
    // last field, a blank line one empty field.
    fields.emplace_back(line);
    if (end == std::u16string_view::npos) break;
    // CR LF goes as one line end; taken singly, its LF would read as an empty row.
    const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return rows;
}

std::u16string JoinTabSeparated(const TTextRows& rows) {
  std::u16string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += u"\r\n";
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      if (f > 0) text += u'\t';
      text += rows[r][f];
    }
  }
  return text;
}
