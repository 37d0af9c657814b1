#include "UiFonts.h"

#include <cwchar>
#include <initializer_list>

#include "WindowLayout.h"

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  const WindowDC screen(nullptr);
  EnumFontFamiliesExW(screen.Get(), &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// A Japanese Windows names its own UI font in the message font. Elsewhere (an English Windows,
// Wine) that font may lack the kana and kanji: then the first Japanese UI font that is there.
LOGFONTW JapaneseUiFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  if (font.lfCharSet == SHIFTJIS_CHARSET) return font;
  for (const wchar_t* face : {L"Meiryo UI", L"MS UI Gothic", L"Yu Gothic UI"}) {
    if (FontInstalled(face)) {
      wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
      font.lfCharSet = SHIFTJIS_CHARSET;
      return font;
    }
  }
  font.lfCharSet = DEFAULT_CHARSET;
  return font;
}

}  // namespace

void UiFonts::Create(UINT dpi) {
  LOGFONTW font = JapaneseUiFont();
  font.lfHeight = -layout::Scale(layout::kFontHeight, dpi);
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  font.lfItalic = FALSE;
  font.lfQuality = DEFAULT_QUALITY;
  window_.Reset(CreateFontIndirectW(&font));
  font.lfItalic = TRUE;
  italic_.Reset(CreateFontIndirectW(&font));

  // The clear buttons' font: the full-width name that a Japanese Windows knows, the Shift-JIS
  // character set letting the font mapper pick a Japanese gothic where that name is unknown.
  LOGFONTW gothic{};
  gothic.lfHeight = font.lfHeight;
  gothic.lfWeight = FW_NORMAL;
  gothic.lfCharSet = SHIFTJIS_CHARSET;
  gothic.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  wcsncpy(gothic.lfFaceName, FontInstalled(L"ＭＳ ゴシック") ? L"ＭＳ ゴシック" : L"MS Gothic",
          LF_FACESIZE - 1);
  gothic_.Reset(CreateFontIndirectW(&gothic));
}
