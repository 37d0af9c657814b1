// What a file must look like before it is read as an exchange file and written back. The host
// begins every exchange file with the line "hq"; a file that does not is some other program's
// (a drawing, a binary file, a text saved under that name), and writing the host's commands over
// it would destroy it. A first line "hd" is a result this program wrote that the host has not
// read back yet: converting it again would change its texts.
#pragma once

#include <cstddef>
#include <string_view>

enum class TExchangeFileState {
  Ready,             // begins with "hq": the host wrote it
  AlreadyConverted,  // begins with "hd": our result, not yet read back by the host
  NotExchange,       // anything else, or a line longer than the host writes
  Missing,           // no file of that name
  Unreadable,        // there, but it cannot be opened or read
};

// The longest line, in bytes without its line end, that the host can write. Its longest lines
// are those of many numbers (the reader keeps 400 tokens; a real the host prints takes at most 23
// characters with its blank, about 9,200 bytes) and texts with their coordinates; four times that
// in UTF-16 still fits. A longer line is no host's, and holding it would cost memory to no end.
constexpr std::size_t kMaxExchangeLineBytes = 64 * 1024;

// The state of a file's start: its first line, after an optional byte-order mark and blanks, is
// "hq" or "hd" (blanks may follow). `bytes` is the start of the file, `complete` whether it is
// the whole file.
TExchangeFileState ExchangeFileStart(std::string_view bytes, bool complete);

// Looks at the start of the file at `path` only; a big file is not read further.
TExchangeFileState CheckExchangeFile(std::u16string_view path);

// Whether a line of `text` (CR, LF or CR LF ends; UTF-16 in code units when `wide`) is longer
// than `limit` bytes. Costs a few bytes per `limit / 2` of text unless a line is long.
bool HasLineLongerThan(std::string_view text, bool wide, bool bigEndian, std::size_t limit);
