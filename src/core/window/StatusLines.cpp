#include "window/StatusLines.h"

#include <algorithm>
#include <array>

#include "layers/ConversionWarnings.h"
#include "window/WindowTexts.h"

namespace {

bool IsWordCharacter(char16_t c) {
  return c > u' ' && c < 0x7F;
}

// Characters that never begin a line: closing brackets and Japanese punctuation.
bool ClosesOrPunctuates(char16_t c) {
  constexpr std::u16string_view kNoLineStart = u"）」』】、。・，．ー～…%)]},.:;!?";
  return kNoLineStart.find(c) != std::u16string_view::npos;
}

bool ClosesAPart(char16_t c) {
  return c == u'・';
}

// Where a line may end before character `i` (0 < i < size): not inside a word or a number, not
// before punctuation.
bool MayBreakBefore(std::u16string_view text, std::size_t i) {
  const char16_t before = text[i - 1];
  const char16_t after = text[i];
  if (IsWordCharacter(before) && IsWordCharacter(after)) return false;
  return !ClosesOrPunctuates(after);
}

struct TBroken {
  std::vector<std::u16string> lines;
  std::vector<std::size_t> starts;  // where each line begins in the text
  int lastWidth = 0;
};

// Greedy: each line takes as much as fits, ending after a "・" where it can.
TBroken BreakText(std::u16string_view text, int width, const TTextWidth& measure) {
  TBroken broken;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == u' ')
      ++start;  // a line never begins with a space
    if (start == text.size()) break;
    int used = 0;
    std::size_t end = start;
    std::size_t lastBreak = 0, lastPartEnd = 0;
    while (end < text.size()) {
      const int w = measure(text.substr(end, 1));
      if (end > start && used + w > width) break;
      used += w;
      ++end;
      if (end < text.size() && MayBreakBefore(text, end)) {
        lastBreak = end;
        if (ClosesAPart(text[end - 1])) lastPartEnd = end;
      }
    }
    if (end < text.size()) {
      // Cut at the last part's end, else the last place a line may end, else where it is full.
      if (lastPartEnd > start)
        end = lastPartEnd;
      else if (lastBreak > start)
        end = lastBreak;
    }
    std::u16string_view line = text.substr(start, end - start);
    while (!line.empty() && line.back() == u' ')
      line.remove_suffix(1);
    broken.lines.emplace_back(line);
    broken.starts.push_back(start);
    start = end;
  }
  broken.lastWidth = broken.lines.empty() ? 0 : measure(broken.lines.back());
  return broken;
}

}  // namespace

std::vector<TStatusLine> BreakStatusLine(std::u16string_view total, std::u16string_view message,
                                         int width, int gap, const TTextWidth& measure,
                                         std::size_t maxLines) {
  width = std::max(width, 1);
  std::vector<TStatusLine> lines;
  const TBroken totalLines = BreakText(total, width, measure);
  for (const std::u16string& line : totalLines.lines)
    lines.push_back({line, u""});
  const std::size_t totalLineCount = lines.size();
  TBroken messageLines;
  if (!message.empty()) {
    const int messageWidth = measure(message);
    if (!lines.empty() && totalLines.lastWidth + gap + messageWidth <= width) {
      lines.back().message = std::u16string(message);
    } else {
      messageLines = BreakText(message, width, measure);
      for (const std::u16string& line : messageLines.lines)
        lines.push_back({u"", line});
    }
  }
  if (maxLines > 0 && lines.size() > maxLines) {
    // The rest runs on in the last line that shows, as one text to be cut there.
    const std::size_t last = maxLines - 1;
    std::u16string rest;
    if (last < totalLineCount) {
      rest = std::u16string(total.substr(totalLines.starts[last]));
      if (!message.empty()) rest += u' ';
      rest += message;
    } else {
      rest = std::u16string(message.substr(messageLines.starts[last - totalLineCount]));
    }
    lines.resize(maxLines);
    lines[last] = {last < totalLineCount ? rest : u"", last < totalLineCount ? u"" : rest};
  }
  return lines;
}

int StatusLinesNeeded(int width, int gap, const TTextWidth& measure) {
  constexpr int64_t kMost = 9'999'999;
  const std::u16string longestTotal = window_texts::WithWarnings(
      window_texts::LiveTotal(kMost, kMost), ConversionWarnings(kMost, kMost, kMost));
  // Beside a total: what the window shows while it converts nothing and reads nothing.
  const std::u16string besideTotal[] = {
      std::u16string(window_texts::kRangeSelectHint),
      std::u16string(window_texts::kSettingsUnreadable),
      window_texts::CellsTookLeaveAsIs(2 * 266),
      window_texts::TableImported(20, window_texts::TableFileName(20)),
  };
  // Alone: the other mode's hint, the work in progress, why nothing is converted.
  const std::u16string alone[] = {
      std::u16string(window_texts::kNormalInputHint),
      window_texts::WithPercent(window_texts::kReading, 100),
      std::u16string(window_texts::kConverting),
      std::u16string(window_texts::kSaving),
      std::u16string(window_texts::kTempMissing),
      std::u16string(window_texts::kTempUnreadable),
      std::u16string(window_texts::kTempNotExchange),
      std::u16string(window_texts::kTempAlreadyConverted),
      std::u16string(window_texts::kTempReadOnly),
  };
  std::size_t most = 1;
  for (const std::u16string& message : besideTotal)
    most = std::max(most, BreakStatusLine(longestTotal, message, width, gap, measure).size());
  for (const std::u16string& message : alone)
    most = std::max(most, BreakStatusLine(u"", message, width, gap, measure).size());
  return static_cast<int>(most);
}
