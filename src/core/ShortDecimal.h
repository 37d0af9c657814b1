// The quick way to read and print the reals drawings are made of: short plain decimals.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ScanShortDecimal on bytes, sixteen at a time where the processor allows: the same end and the
// same `number` for every text. `limit`, at or after `end`, is how far bytes may be read (the
// end of the buffer the text stands in); what stands between `end` and `limit` is not looked at.
// Most reals of a drawing are a short token followed by a blank, so the digits and the point are
// found by one comparison of sixteen bytes, and the digits become an integer eight at a time.
inline const char* ScanShortDecimalBytes(const char* p, const char* end, const char* limit,
                                         TShortDecimal& number) {
#if defined(__SSE2__)
  const bool negative = p != end && *p == '-';
  const char* const q = p + (negative ? 1 : 0);
  if (limit - q > 16) {
    const __m128i values =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    // Bit i: q[i] is a digit of the text; bit 16 stands for q[16], which is looked at only when
    // the first sixteen bytes leave it open.
    auto digitMask = static_cast<uint32_t>(_mm_movemask_epi8(isDigit)) |
                     static_cast<uint32_t>(static_cast<unsigned char>(q[16]) - 0x30u < 10u) << 16;
    const auto inText = static_cast<std::size_t>(end - q);
    if (inText < 17) digitMask &= (uint32_t{1} << inText) - 1;
    const auto integerDigits = static_cast<unsigned>(std::countr_zero(~digitMask));
    unsigned stop = integerDigits, fraction = 0;
    if (integerDigits < inText && q[integerDigits] == '.') {
      fraction = static_cast<unsigned>(std::countr_zero(~(digitMask >> (integerDigits + 1))));
      stop = integerDigits + 1 + fraction;
    }
    const unsigned count = integerDigits + fraction;
    // Longer tokens are no short decimals; the plain scan tells how far they go.
    if (count <= TShortDecimal::kMaxDigits) {
      number.negative = negative;
      number.count = count;
      number.fraction = fraction;
      number.digits = 0;
      if (count > 0) {
        // The digit values in order, without the point (the bytes behind the digits do not
        // matter), in two words, the first digit in the lowest byte.
        alignas(16) uint64_t words[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), values);
        uint64_t low = words[0], high = words[1];
        if (stop != integerDigits) {
          if (integerDigits < 8) {
            const uint64_t before = (uint64_t{1} << (8 * integerDigits)) - 1;
            low = (low & before) | ((low >> 8) & ~before) | high << 56;
            high >>= 8;
          } else {
            const uint64_t before = (uint64_t{1} << (8 * (integerDigits - 8))) - 1;
            high = (high & before) | ((high >> 8) & ~before);
          }
        }
        // Eight digit values, the first in the lowest byte, as one number: pairs, then fours.
        auto eight = [](uint64_t v) {
          v = v * 10 + (v >> 8);
          return ((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
                  ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
                 32;
        };
        static constexpr std::array<uint64_t, 8> kScale = {1,     10,     100,     1000,
                                                           10000, 100000, 1000000, 10000000};
        // Shifted to the top of its word, the digits stand behind leading zeros.
        number.digits = count <= 8
                            ? eight(low << (8 * (8 - count)))
                            : eight(low) * kScale[count - 8] + eight(high << (8 * (16 - count)));
      }
      return q + stop;
    }
  }
#else
  (void)limit;
#endif
  return ScanShortDecimal(p, end, number);
}
