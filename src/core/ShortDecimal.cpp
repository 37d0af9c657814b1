#include "ShortDecimal.h"

#include <algorithm>
#include <array>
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

// Drops `Zeros` trailing zeros at a time while the fraction has them; a constant divisor is a
// multiplication.
template <int Zeros>
void DropTrailingZeros(uint64_t& scaled, int& digitsAfterPoint) {
  constexpr uint64_t kFactor = [] {
    uint64_t f = 1;
    for (int i = 0; i < Zeros; ++i)
      f *= 10;
    return f;
  }();
  while (digitsAfterPoint >= Zeros && scaled % kFactor == 0) {
    scaled /= kFactor;
    digitsAfterPoint -= Zeros;
  }
}

// "00" to "99": short numbers are written two digits at a time, from the last one backwards.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the digits of m (at least one) so that they end at `end`; returns where they begin.
// Blocks of eight digits are split off first, so that the pairs are cut in 32 bits.
char* DigitsBefore(char* end, uint64_t m) {
  auto pair = [&end](uint32_t twoDigits) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * twoDigits, 2);
  };
  while (m >= 100'000'000) {
    const uint64_t high = m / 100'000'000;
    auto block = static_cast<uint32_t>(m - high * 100'000'000);
    for (int i = 0; i < 4; ++i) {
      const uint32_t rest = block / 100;
      pair(block - rest * 100);
      block = rest;
    }
    m = high;
  }
  auto v = static_cast<uint32_t>(m);
  while (v >= 100) {
    const uint32_t rest = v / 100;
    pair(v - rest * 100);
    v = rest;
  }
  if (v >= 10) {
    pair(v);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// Writes m / 10^k, k >= 1, m not a multiple of ten: "123.4", "0.05". The fraction's digits are
// written from the last one backwards, the point on the way; the text goes out in one copy of a
// fixed size, which needs no call.
char* PrintFraction(char* out, bool negative, uint64_t m, int k) {
  std::array<char, 48> text{};
  char* const end = text.data() + 24;  // room behind it for the fixed-size copy
  char* first = end;
  for (int i = 0; i < k; ++i) {
    *--first = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  *--first = '.';
  first = DigitsBefore(first, m);
  if (negative) *--first = '-';
  // At most 21: "-0.000" and 15 digits.
  const auto length = static_cast<std::size_t>(end - first);
  if (length <= 16) {
    std::memcpy(out, first, 16);
  } else {
    std::memcpy(out, first, 24);
  }
  return out + length;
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
      return PrintFraction(buf, value < 0, m, k);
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

  // Trailing zeros of the fraction are not written; dropping them before printing leaves
  // fewer digits to print.
  DropTrailingZeros<8>(scaled, scale);
  DropTrailingZeros<4>(scaled, scale);
  DropTrailingZeros<2>(scaled, scale);
  DropTrailingZeros<1>(scaled, scale);
  std::array<char, 48> text{};
  char* const end = text.data() + 24;  // room behind it for the fixed-size copies below
  const char* const first = DigitsBefore(end, scaled);
  const auto digitCount = static_cast<int>(end - first);
  const int integerDigits = digitCount - scale;  // the first digit is 10^(integerDigits - 1)
  if (integerDigits < -3 || integerDigits > kMaxDigits) return nullptr;

  // Copies of a fixed size need no call; `buf` has room for them (32 characters).
  char* out = buf;
  if (value < 0) *out++ = '-';
  if (integerDigits <= 0) {
    std::memcpy(out, "0.000", 5);  // "0.", then as many zeros as the digits stand behind it
    out += 2 - integerDigits;
    std::memcpy(out, first, 16);
    return out + digitCount;
  }
  std::memcpy(out, first, 16);
  if (scale == 0) return out + digitCount;
  const auto point = static_cast<std::size_t>(integerDigits);
  out[point] = '.';
  std::memcpy(out + point + 1, first + point, 16);
  return out + digitCount + 1;
}

std::optional<double> ReadShortDecimal(std::string_view token) {
  TShortDecimal number;
  const char* const end = token.data() + token.size();
  if (ScanShortDecimal(token.data(), end, number) != end || !number.Valid()) return std::nullopt;
  return number.Value();
}
