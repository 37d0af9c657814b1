// How a token reads as a real, alike for the classifier and the dispatch.
#include "jww/TempLineRules.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

#include "MyFunc.h"
#include "ShortDecimal.h"

namespace {

// Whether std::from_chars may take a token: a digit or a point first, after an optional "-".
template <typename Char>
bool StartsLikeNumber(std::basic_string_view<Char> token) {
  const std::size_t digitAt = !token.empty() && token[0] == Char('-') ? 1 : 0;
  return digitAt < token.size() && ((token[digitAt] >= Char('0') && token[digitAt] <= Char('9')) ||
                                    token[digitAt] == Char('.'));
}

}  // namespace

// When from_chars takes a whole token that starts like a number (not "inf" or "nan") without a
// range error, the token is in the grammar of TextToReal and gives the same value; anything else
// (blanks, "+", odd forms, huge or tiny exponents) is left to TextToReal.
double OtherTokenReal(std::string_view token) {
  if (StartsLikeNumber(token)) {
    double value = 0.0;
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error == std::errc() && stop == end) return value;
  }
  return TextToReal(std::u16string(token.begin(), token.end()));
}

double TokenReal(std::u16string_view token) {
  const char16_t* const end = token.data() + token.size();
  TShortDecimal number;
  if (ScanShortDecimal(token.data(), end, number) == end && number.Valid()) return number.Value();
  // What std::from_chars could not take (a text, "+12.5", a long token) goes to TextToReal as it
  // is; narrowed, it would go there through a copy.
  constexpr std::size_t kShort = 32;
  const std::size_t size = token.size();
  if (!StartsLikeNumber(token) || size > kShort) return TextToReal(token);
  char narrow[kShort];
  char16_t seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    seen |= token[i];
    narrow[i] = static_cast<char>(token[i]);
  }
  if (seen >= 0x80) return TextToReal(token);
  return OtherTokenReal(std::string_view(narrow, size));
}
