#include "UiFonts.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "WideText.h"
#include "WindowLayout.h"
#include "window/UiFontChoice.h"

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

// How many of `glyphs` the font `font` lacks; nullopt when its face is not installed (the font
// mapper would hand over some other font under that name).
std::optional<std::size_t> MissingGlyphs(const LOGFONTW& font, std::u16string_view glyphs) {
  if (!FontInstalled(font.lfFaceName)) return std::nullopt;
  const Font probe(CreateFontIndirectW(&font));
  const WindowDC screen(nullptr);
  const SelectedObject selected(screen.Get(), probe.Get());
  const std::wstring text = Wide(glyphs);
  std::vector<WORD> indices(text.size());
  if (GetGlyphIndicesW(screen.Get(), text.c_str(), static_cast<int>(text.size()), indices.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return glyphs.size();
  return static_cast<std::size_t>(std::count(indices.begin(), indices.end(), WORD{0xFFFF}));
}

LOGFONTW WithFace(LOGFONTW font, std::u16string_view face) {
  const std::wstring name = Wide(face);
  wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return font;
}

// The first of `first` and then the candidates that holds every glyph of `glyphs`, with
// `font`'s other fields; a face not installed is passed over. `first` keeps its character set,
// the candidates take the default one (the face picks the font). Nullopt when none is there.
std::optional<LOGFONTW> FontHolding(const LOGFONTW& font, std::span<const LOGFONTW> first,
                                    std::span<const std::u16string_view> candidates,
                                    std::u16string_view glyphs) {
  std::vector<LOGFONTW> fonts(first.begin(), first.end());
  LOGFONTW other = font;
  other.lfCharSet = DEFAULT_CHARSET;
  for (const std::u16string_view face : candidates)
    fonts.push_back(WithFace(other, face));
  const std::optional<std::size_t> chosen = ui_fonts::ChooseFont(
      fonts.size(), [&](std::size_t index) { return MissingGlyphs(fonts[index], glyphs); });
  if (!chosen) return std::nullopt;
  return fonts[*chosen];
}

// A Japanese Windows names its own UI font in the message font. Elsewhere (an English Windows,
// Wine under any locale) that font may lack the kana, the kanji, ①–⑳ or even the digits: then
// the first Japanese font that is there and holds them all.
LOGFONTW JapaneseUiFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const LOGFONTW message = metrics.lfMessageFont;
  const std::optional<LOGFONTW> holding = FontHolding(
      message, {&message, 1}, ui_fonts::UiFontCandidates(), ui_fonts::GlyphsTheWindowDraws());
  if (holding) return *holding;
  LOGFONTW font = message;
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

  // The clear buttons' font: a fixed-pitch Japanese gothic that holds their captions, the
  // full-width name that a Japanese Windows knows first; where none is there, the Shift-JIS
  // character set lets the font mapper pick one.
  LOGFONTW gothic{};
  gothic.lfHeight = font.lfHeight;
  gothic.lfWeight = FW_NORMAL;
  gothic.lfCharSet = SHIFTJIS_CHARSET;
  gothic.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  gothic =
      FontHolding(gothic, {}, ui_fonts::GothicFontCandidates(), ui_fonts::GlyphsOfTheClearButtons())
          .value_or(WithFace(gothic, u"MS Gothic"));
  gothic_.Reset(CreateFontIndirectW(&gothic));
}
