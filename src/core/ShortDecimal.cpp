#include "ShortDecimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxDigits = 15;
constexpr uint64_t kDigitLimit = 1'000'000'000'000'000;  // 10^15

// 10^0 .. 10^18, all exact as doubles.
constexpr std::array<double, 19> kPowersOfTen = [] {
  std::array<double, 19> powers{};
  double p = 1.0;
  for (double& power : powers) {
    power = p;
    p *= 10.0;
  }
  return powers;
}();

// Digits before the point of a magnitude in [1e-4, 1e15): 1 to 15, or 0 to -3 below 1 for the
// zeros right after the point. An estimate near the powers of ten below 1 is fine: the caller
// checks the result.
int IntegerDigits(double magnitude) {
  if (magnitude < 1.0)
    return magnitude >= 0.1 ? 0 : magnitude >= 0.01 ? -1 : magnitude >= 0.001 ? -2 : -3;
  int digits = 1;
  while (digits < kMaxDigits && magnitude >= kPowersOfTen[static_cast<std::size_t>(digits)])
    ++digits;
  return digits;
}

// The eight decimal digits of v < 10^8 as text, the first in the lowest byte: both halves of four
// digits split in pairs, then the pairs in digits, each step in every lane at once (the products
// stay inside their lanes).
uint64_t EightDigitsText(uint32_t v) {
  const uint32_t high = v / 10000;
  uint64_t x = high | static_cast<uint64_t>(v - high * 10000) << 32;
  uint64_t tens = ((x * 10486) >> 20) & 0x0000007F0000007F;  // x / 100 in each half
  x = tens | (x - tens * 100) << 16;
  tens = ((x * 103) >> 10) & 0x000F000F000F000F;  // x / 10 in each pair
  return (tens | (x - tens * 10) << 8) + 0x3030303030303030;
}

// Writes m / 10^scale (m > 0, below 10^16) as the plain decimal without trailing zeros in the
// fraction, "123.4", "0.05", "7", and returns the end; nullptr when it would have more than 15
// digits before the point or begin further than 0.000. The digits are written zero-padded to a
// fixed width, so the zeros after "0." are already there; texts go out in copies of a fixed size,
// which need no call (`buf` has 32 characters).
char* PrintScaled(char* buf, bool negative, uint64_t m, int scale) {
  constexpr int kEnd = 24;  // the last digit of m stands before it
  const uint64_t zeros = 0x3030303030303030;
  const auto high = static_cast<uint32_t>(m / 100'000'000);
  // Eight zeros, the sixteen digits, room for the copies of a fixed size.
  const uint64_t words[8] = {
      zeros, high != 0 ? EightDigitsText(high) : zeros,
      EightDigitsText(static_cast<uint32_t>(m - uint64_t{high} * 100'000'000))};
  const char* const text = reinterpret_cast<const char*>(words);
  // Leading zeros: the digits of m begin at the first byte that is no '0'.
  const uint64_t first = words[1] != zeros ? words[1] : words[2];
  const int leading = (words[1] != zeros ? 0 : 8) + std::countr_zero(first - zeros) / 8;
  const int integerDigits = 16 - leading - scale;  // the first digit is 10^(integerDigits - 1)
  if (integerDigits < -3 || integerDigits > kMaxDigits) return nullptr;
  // Trailing zeros of the fraction are not written.
  const uint64_t last = words[2] != zeros ? words[2] : words[1];
  const int trailing = (words[2] != zeros ? 0 : 8) + std::countl_zero(last - zeros) / 8;
  const int fraction = scale - std::min(trailing, scale);

  char* out = buf;
  if (negative) *out++ = '-';
  const char* const point = text + kEnd - scale;
  if (integerDigits <= 0) {
    out[0] = '0';
    out[1] = '.';
    std::memcpy(out + 2, point, 24);  // at most 18 digits, "0.000" and 15
    return out + 2 + fraction;
  }
  std::memcpy(out, point - integerDigits, 16);
  out += integerDigits;
  if (fraction == 0) return out;
  *out = '.';
  std::memcpy(out + 1, point, 16);  // at most 14 digits behind one before the point
  return out + 1 + fraction;
}

}  // namespace

// A decimal D = m / 10^k with m < 10^15 lies closer to `value` than a double's spacing, and the
// 15-digit grid is coarser than that spacing, so when m / 10^k (one correctly rounded division
// of two exact doubles) gives back `value`, D is the one decimal of at most 15 digits that
// reads as `value`: the very digits the 15-digit rounding gives. The scaled product is within
// 0.2 of m whenever such a D exists, so rounding it finds m.
char* FormatShortDecimal(char* buf, double value) {
#if FLT_EVAL_METHOD != 0
  // The x87 unit of 32-bit x86 would check the division in its longer format.
  (void)buf;
  (void)value;
  return nullptr;
#endif
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
  // Drawings' reals mostly have one or two decimals. Tried first, the shorter first, they need
  // neither the count of digits before the point nor trailing zeros dropped: a decimal that
  // reads back as `value` is its 15-digit rounding, as below.
  for (int k = 1; k <= 2; ++k) {
    const uint64_t m =
        static_cast<uint64_t>(magnitude * kPowersOfTen[static_cast<std::size_t>(k)] + 0.5);
    if (m >= kDigitLimit) break;
    if (m % 10 != 0 &&
        static_cast<double>(m) / kPowersOfTen[static_cast<std::size_t>(k)] == magnitude)
      return PrintScaled(buf, value < 0, m, k);
  }
  int scale = kMaxDigits - IntegerDigits(magnitude);  // digits after the point
  // Below 2^52 adding one half is exact, so the truncation rounds; larger products fail anyway.
  auto scaledToInteger = [magnitude](int digitsAfterPoint) {
    return static_cast<uint64_t>(
        magnitude * kPowersOfTen[static_cast<std::size_t>(digitsAfterPoint)] + 0.5);
  };
  uint64_t scaled = scaledToInteger(scale);
  if (scaled >= kDigitLimit && scale > 0) scaled = scaledToInteger(--scale);
  if (scaled >= kDigitLimit || scaled == 0) return nullptr;
  if (static_cast<double>(scaled) / kPowersOfTen[static_cast<std::size_t>(scale)] != magnitude)
    return nullptr;
  return PrintScaled(buf, value < 0, scaled, scale);
}

std::optional<double> ReadShortDecimal(std::string_view token) {
  TShortDecimal number;
  const char* const end = token.data() + token.size();
  if (ScanShortDecimal(token.data(), end, number) != end || !number.Valid()) return std::nullopt;
  return number.Value();
}
