#include "ShortDecimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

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
  const auto whole = static_cast<uint64_t>(magnitude);
  const auto guess = static_cast<std::size_t>((std::bit_width(whole) * 1233) >> 12);  // log10(2)
  return static_cast<int>(guess) + (magnitude >= kPowersOfTen[guess] ? 1 : 0);
}

}  // namespace

// A decimal D = m / 10^k with m < 10^15 lies closer to `value` than a double's spacing, and the
// 15-digit grid is coarser than that spacing, so when m / 10^k (one correctly rounded division
// of two exact doubles) gives back `value`, D is the one decimal of at most 15 digits that
// reads as `value`: the very digits the 15-digit rounding gives. The scaled product is within
// 0.2 of m whenever such a D exists, so rounding it finds m.
char* FormatShortDecimal(char* buf, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
  int scale = kMaxDigits - IntegerDigits(magnitude);  // digits after the point
  double scaled = std::nearbyint(magnitude * kPowersOfTen[static_cast<std::size_t>(scale)]);
  if (scaled >= static_cast<double>(kDigitLimit) && scale > 0) {
    --scale;
    scaled = std::nearbyint(magnitude * kPowersOfTen[static_cast<std::size_t>(scale)]);
  }
  if (scaled >= static_cast<double>(kDigitLimit) || scaled < 1.0) return nullptr;
  if (scaled / kPowersOfTen[static_cast<std::size_t>(scale)] != magnitude) return nullptr;

  std::array<char, 20> digits;
  int digitCount = static_cast<int>(
      std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<uint64_t>(scaled))
          .ptr -
      digits.data());
  while (scale > 0 && digits[static_cast<std::size_t>(digitCount - 1)] == '0') {
    --digitCount;
    --scale;
  }
  const int integerDigits = digitCount - scale;  // the first digit is 10^(integerDigits - 1)
  if (integerDigits < -3 || integerDigits > kMaxDigits) return nullptr;

  char* out = buf;
  if (value < 0) *out++ = '-';
  if (integerDigits <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -integerDigits, '0');
    out = std::copy_n(digits.data(), digitCount, out);
  } else {
    out = std::copy_n(digits.data(), integerDigits, out);
    if (scale > 0) {
      *out++ = '.';
      out = std::copy_n(digits.data() + integerDigits, scale, out);
    }
  }
  return out;
}
