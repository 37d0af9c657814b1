// The fonts of the main window: the system's Japanese UI font for the window and its controls,
// its italic for the grid's value cells, and "ＭＳ ゴシック" for the two clear buttons, all 13
// pixels high at 96 DPI. Where a font lacks glyphs the window draws (Wine under a non-Japanese
// locale), the first installed Japanese font that holds them all takes its place.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "GdiHandles.h"

class UiFonts {
 public:
  // (Re)creates the fonts for a monitor of `dpi`; the old ones go.
  void Create(UINT dpi);

  HFONT Window() const { return window_.Get(); }
  HFONT Italic() const { return italic_.Get(); }
  HFONT Gothic() const { return gothic_.Get(); }

 private:
  Font window_;
  Font italic_;
  Font gothic_;
};
