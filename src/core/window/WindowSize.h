// The window's size between runs. It lives in a small file of its own beside the program (the
// program's name with the extension ".window"), so that the settings file keeps the exact layout
// that users share and back up. Four lines of decimal integers, each ended by CR LF:
//
//   the client area's width, its height (pixels, the window restored, not maximised),
//   the DPI they were measured at, 1 when the window was maximised, else 0.
//
// The file is read leniently (blanks around a number, LF or CR LF, a byte-order mark, a missing
// last line, lines after the fourth are fine) and written only on OK, as the settings file is.
// Anything else in it, or a size that fits on no monitor (kept on a larger screen), counts as no
// size kept at all: the window then opens at its start size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "window/ScreenPlacement.h"

struct TClientSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TClientSize&, const TClientSize&) = default;
};

struct TWindowSize {
  TClientSize Client;  // pixels at Dpi, the window restored
  int32_t Dpi = 96;
  bool Maximised = false;
  friend bool operator==(const TWindowSize&, const TWindowSize&) = default;
};

// "…\w418.exe" keeps its size in "…\w418.window".
std::u16string WindowSizeFile(std::u16string_view programFile);

// The size in the file's bytes, or nothing when they hold none.
std::optional<TWindowSize> ParseWindowSize(std::string_view bytes);
std::string WindowSizeText(const TWindowSize& size);

// Nothing when the file is missing, unreadable or holds no size.
std::optional<TWindowSize> LoadWindowSizeFile(std::u16string_view path);
// Replaces the file whole or not at all; false when it was not written.
bool SaveWindowSizeFile(std::u16string_view path, const TWindowSize& size);

// What the window opens with on a monitor of `dpi`.
struct TOpeningSize {
  TClientSize Client;
  bool Maximised = false;
  friend bool operator==(const TOpeningSize&, const TOpeningSize&) = default;
};

// `minimum` is the start size at `dpi`, also the smallest the window may be; `frame` what the
// window's frame adds to its client area. The kept size is scaled from its DPI and held to the
// minimum; it is dropped for the start size when the framed window fits inside no work area
// (no work areas known: it stands).
TOpeningSize SizeToOpen(const std::optional<TWindowSize>& kept, int32_t dpi, TClientSize minimum,
                        TClientSize frame, std::span<const TScreenRect> workAreas);
