// The status line broken into lines that fit its width. It holds two texts: the live total at
// the left and the message (a hint, progress, a notice) after it, on the total's last line where
// that has room, else on lines of its own. A line breaks after a "・" of the total where it can,
// else between words or Japanese characters, and never inside a number. Widths come from the
// front end, measured in the line's font; the decisions stay here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TStatusLine {
  std::u16string total;    // drawn at the left
  std::u16string message;  // drawn as the message aligns (centred, or at the right)
  bool operator==(const TStatusLine&) const = default;
};

// The width of a text in the line's font.
using TTextWidth = std::function<int(std::u16string_view)>;

// `width`: the room for text; `gap`: between the total and a message on its line. At most
// `maxLines` lines (0: no limit); what would not fit runs on in the last one, to be cut there.
std::vector<TStatusLine> BreakStatusLine(std::u16string_view total, std::u16string_view message,
                                         int width, int gap, const TTextWidth& measure,
                                         std::size_t maxLines = 0);

// The most lines any status the window can show takes at `width`: each message with the longest
// live total it can stand beside (7-digit counts and every warning), each message alone.
int StatusLinesNeeded(int width, int gap, const TTextWidth& measure);
