// The fonts of the main window: the system's Japanese UI font for the window and its controls,
// its italic for the grid's value cells, and "ＭＳ ゴシック" for the two clear buttons, all 13
// pixels high at 96 DPI.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class UiFonts {
 public:
  UiFonts() = default;
  ~UiFonts();
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  // (Re)creates the fonts for a monitor of `dpi`; the old ones go.
  void Create(UINT dpi);

  HFONT Window() const { return window_; }
  HFONT Italic() const { return italic_; }
  HFONT Gothic() const { return gothic_; }

 private:
  void Release();

  HFONT window_ = nullptr;
  HFONT italic_ = nullptr;
  HFONT gothic_ = nullptr;
};
