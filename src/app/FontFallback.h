// The window names the fonts of its home platform, "Tahoma" and "ＭＳ ゴシック". Where they are
// missing, Qt is told which installed fonts stand in, Japanese ones first, so that no Japanese
// text falls back to a font without its glyphs (or with Chinese glyph shapes).
#pragma once

#include <QFont>

QFont TahomaFont();    // "Tahoma", 13 pixels
QFont MsGothicFont();  // "ＭＳ ゴシック", 13 pixels

// Registers the stand-ins; harmless where the fonts exist. Idempotent.
void InstallFontSubstitutes();
