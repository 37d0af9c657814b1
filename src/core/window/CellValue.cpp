/*
 * Turns typed or pasted text into a table value in stages. ReadCellNumber does all the parsing,
 * ReadCompleteCellValue passes its number through NormalizeLayerValue, and ReadCellValue puts -1
 * where there was no number. IsMistakenCellText judges the same parsed number, so the warning and
 * the stored value rest on one reading.
 */
#include "window/CellValue.h"

#include <algorithm>
#include <string>

#include "layers/LayerTable.h"

namespace {

// Full-width forms (U+FF01 to U+FF5E) and the ideographic space as ASCII; the dashes an input
// method gives for the minus key as '-'.
char16_t AsciiForm(char16_t c) {
  // The full-width forms lie 0xFEE0 above ASCII: U+FF11 becomes 0x31, '1'.
  if (c >= u'\uFF01' && c <= u'\uFF5E') return static_cast<char16_t>(c - 0xFEE0);
  switch (c) {
    case u'\u3000':  // ideographic space
    case u'\u00A0':  // no-break space
      return u' ';
    case u'\u2212':  // minus sign
    case u'\u30FC':  // the long vowel mark that kana input gives for '-'
    case u'\uFF70':  // its half-width form
      return u'-';
    default:
      return c;
  }
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

int DigitValue(char16_t c, int base) {
  int value = 99;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  // 99 exceeds both bases in use, so a character that is no digit gives -1, as does 'A' in base
  // 10.
  return value < base ? value : -1;
}

}  // namespace

std::optional<int32_t> ReadCellNumber(std::u16string_view text) {
  std::u16string s(text.size(), u' ');
  std::transform(text.begin(), text.end(), s.begin(), AsciiForm);
  const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
  // base() points just past the last character that is not blank. In an all-blank text `first` is
  // the end and `last` the beginning, hence the order test before substr.
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  std::u16string_view rest(s);
  rest = first < last ? rest.substr(static_cast<std::size_t>(first - s.begin()),
                                    static_cast<std::size_t>(last - first))
                      : std::u16string_view();
  if (rest.empty()) return std::nullopt;
  // "A" to "F" alone: the help text's own notation.
  if (rest.size() == 1 && DigitValue(rest[0], 16) >= 10) return DigitValue(rest[0], 16);

  bool negative = false;
  if (rest[0] == u'+' || rest[0] == u'-') {
    negative = rest[0] == u'-';
    rest.remove_prefix(1);
  }
  // The sign comes before the prefix: "-0x3" reads as -3, while "0x-3" is no number.
  int base = 10;
  if (rest.starts_with(u"0x") || rest.starts_with(u"0X")) {
    base = 16;
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')) {
    base = 16;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  int32_t magnitude = 0;
  for (const char16_t c : rest) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    // Capping at each digit also rules out overflow, as no step exceeds 1000 * 16 + 15. The loop
    // still runs to the end, so "99999z" is refused.
    magnitude = std::min(magnitude * base + digit, 1000);  // far enough past 15
  }
  return negative ? -magnitude : magnitude;
}

std::optional<int32_t> ReadCompleteCellValue(std::u16string_view text) {
  const std::optional<int32_t> number = ReadCellNumber(text);
  if (!number) return std::nullopt;
  return NormalizeLayerValue(*number);
}

int32_t ReadCellValue(std::u16string_view text) {
  return ReadCompleteCellValue(text).value_or(-1);
}

bool IsMistakenCellText(std::u16string_view text) {
  if (const std::optional<int32_t> number = ReadCellNumber(text))
    return *number < -1 || *number > 15;
  // Blanks are judged after conversion, so a cell holding just an ideographic space counts as
  // empty, while a lone "-" is a mistake.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return !IsBlank(AsciiForm(c)); });
}
