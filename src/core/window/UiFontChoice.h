// Which font the window draws its texts in: the first candidate that holds a glyph for every
// character the window shows. A Wine run under a non-Japanese locale may hand the window a
// message font, or a substitute for a Japanese face, without the kana, the kanji, ①–⑳ or even
// the digits; those would draw as boxes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui_fonts {

// Every character the window draws in its UI font, once each, in code order: digits, ①–⑳, the
// captions, the row names, the status and help texts. Control characters are left out.
std::u16string GlyphsTheWindowDraws();

// The same for the two clear buttons' gothic font: their captions.
std::u16string GlyphsOfTheClearButtons();

// Faces to try for the UI font and for the clear buttons' fixed-pitch gothic, after the ones the
// window asks for first (the system's own Japanese UI font): Windows' Japanese fonts, then the
// Japanese fonts a Linux system running Wine commonly has.
std::span<const std::u16string_view> UiFontCandidates();
std::span<const std::u16string_view> GothicFontCandidates();

// How many of the characters the candidate font `index` lacks; nullopt when it is not there.
using MissingGlyphs = std::function<std::optional<std::size_t>(std::size_t index)>;

// The index of the first of `count` candidates that lacks nothing; failing that, of the one
// that lacks the fewest (the earlier on a tie); nullopt when none of them is there.
std::optional<std::size_t> ChooseFont(std::size_t count, const MissingGlyphs& missing);

}  // namespace ui_fonts
