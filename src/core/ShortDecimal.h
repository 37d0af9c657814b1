// The quick way to read and print the reals drawings are made of: short plain decimals.
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Writes `value` as the plain decimal of at most 15 significant digits that reads back as
// `value` ("16439.6598326824", "-0.25", "0.0001"), exactly as the general 15-digit format
// prints it, and returns the end; `buf` must hold 32 characters. Gives nullptr, writing
// nothing useful, for every value that has no such decimal or needs an exponent: the caller
// then takes the full path.
char* FormatShortDecimal(char* buf, double value);

// The value of a plain decimal of at most 15 digits, optionally after "-" ("-5000",
// "16439.6598326824", "007.25", ".5"), exactly as std::from_chars reads it; nothing for every
// other token, or where the platform cannot promise the same rounding.
std::optional<double> ReadShortDecimal(std::string_view token);

// What ReadShortDecimal reads, for a caller that scans a longer text: ScanShortDecimal goes over
// "-", digits, "." and digits from `p` on and stops at the first character that does not fit;
// when the token ends there, Value() is what ReadShortDecimal gives for it.
struct TShortDecimal {
  uint64_t digits = 0;  // wraps beyond 19 digits; such a token is no short decimal anyway
  std::size_t count = 0, fraction = 0;
  bool negative = false;

  // Digits as an integer below 2^53 and the power of ten of the fraction are both exact doubles,
  // so one correctly rounded division gives the nearest double. Only where doubles are computed
  // as doubles: the x87 unit of 32-bit x86 rounds twice.
  static constexpr bool kExact = FLT_EVAL_METHOD == 0;
  static constexpr std::size_t kMaxDigits = 15;
  bool Valid() const { return kExact && count > 0 && count <= kMaxDigits; }
  double Value() const {
    static constexpr std::array<double, kMaxDigits + 1> kPowersOfTen = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / kPowersOfTen[fraction];
    return negative ? -value : value;
  }
  // For a valid number whose token ended where the scan stopped, `firstDigit` and `last` being
  // the token's first digit and last character: whether the token is exactly what the writer
  // prints for Value() (RealChars), which holds for most reals the host prints. Not so: a
  // leading zero, a fraction's trailing zero, "." without digits on either side, "-0", and
  // values below 0.0001, which the writer prints with an exponent.
  bool AsWritten(char firstDigit, char last) const {
    static constexpr std::array<uint64_t, kMaxDigits - 3> kBelowOneFrom = {
        1,       10,       100,       1000,       10000,       100000,
        1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};
    const std::size_t integerDigits = count - fraction;
    if (integerDigits == 0 || last == '.' || (fraction > 0 && last == '0')) return false;
    if (firstDigit != '0') return true;
    if (integerDigits > 1) return false;
    if (fraction == 0) return !negative;
    return fraction < 4 || digits >= kBelowOneFrom[fraction - 4];
  }
};

// Bytes or UTF-16 code units alike: a token split from a line in either form reads the same.
template <typename Char>
const Char* ScanShortDecimal(const Char* p, const Char* end, TShortDecimal& number) {
  auto digit = [](Char c) { return static_cast<uint32_t>(c) - uint32_t{'0'}; };
  number = TShortDecimal{};
  if (p != end && *p == Char('-')) {
    number.negative = true;
    ++p;
  }
  const Char* const first = p;
  for (; p != end && digit(*p) < 10; ++p)
    number.digits = number.digits * 10 + digit(*p);
  number.count = static_cast<std::size_t>(p - first);
  if (p == end || *p != Char('.')) return p;
  const Char* const point = p++;
  for (; p != end && digit(*p) < 10; ++p)
    number.digits = number.digits * 10 + digit(*p);
  number.fraction = static_cast<std::size_t>(p - point - 1);
  number.count += number.fraction;
  if (number.fraction > TShortDecimal::kMaxDigits) number.count = TShortDecimal::kMaxDigits + 1;
  return p;
}
