/*
 * Checks the conversions between text and numbers, the substring and character helpers, and the
 * file queries, using tables of fixed cases and seeded random runs. ReferenceRealText builds the
 * expected 15-digit text from printf, so RealText and FormatShortDecimal are measured against code
 * they do not share. The quick paths are held to slower ones: ReadShortDecimal to from_chars,
 * ScanShortDecimalBytes to ScanShortDecimal. A quick path may decline a value, but an answer it
 * gives must match exactly. Where FLT_EVAL_METHOD is not 0 the tests no longer demand that it
 * answers. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "MyFunc.h"
#include "ShortDecimal.h"

namespace {

// Makes UTF-16 text printable in failure messages. Each code unit from 0x80 up becomes one '#', so
// the length is kept but different wide characters look the same; the result suits comparison only
// where the text is expected to be ASCII.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text)
    out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
  return out;
}

// The 15-digit rendering built independently from printf's correctly rounded "%.14e".
std::string ReferenceRealText(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  std::string s(buf);
  bool negative = s[0] == '-';
  // The sign is taken off first so that the digit positions below are the same for both signs.
  if (negative) s.erase(0, 1);
  const std::size_t ePos = s.find('e');
  // stoi accepts the sign and leading zero that printf writes, so "+01" gives 1 and "-04" gives
  // -4.
  const int exponent = std::stoi(s.substr(ePos + 1));
  // Joins the digit before the point with the 14 after it: 12.5 prints as "1.25000000000000e+01"
  // and gives "125000000000000", which the loop below cuts to "125".
  std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  // The loop above keeps one digit, so zero arrives here as "0". Returning before the sign is put
  // back makes -0.0 print as "0" too.
  if (digits == "0") return "0";
  // e is the number of digits before the decimal point: 2 for 12.5, 0 for 0.1, -3 for 0.0001.
  const int e = exponent + 1;
  std::string out = negative ? "-" : "";
  // The plain form covers 0.0001 (e = -3) up to 999999999999999 (e = 15). One decade further on
  // either side takes the exponent form: 0.00001 becomes "1E-5" and 1e15 becomes "1E15".
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      // Puts back the zeros between the point and the first digit: for 0.0001, e is -3, so three
      // zeros precede the "1".
      out.append("0.").append(static_cast<std::size_t>(-e), '0').append(digits);
    } else {
      // Stripping trailing zeros may have left fewer digits than the integer part needs. For 100
      // the digits are "1" and e is 3, so the resize below pads to "100".
      std::string intPart = digits.substr(0, std::min<std::size_t>(digits.size(), e));
      intPart.resize(static_cast<std::size_t>(e), '0');
      out += intPart;
      // Appends the digits from position e on, which are the fraction: "125" with e = 2 gives "12"
      // and then ".5". With no digits left, no point is written.
      if (digits.size() > static_cast<std::size_t>(e)) out.append(".").append(digits, e);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out.append(".").append(digits, 1);
    // Uses the printf exponent rather than e, because the mantissa here has one digit before the
    // point. to_string writes no plus sign and no leading zeros.
    out.append("E").append(std::to_string(exponent));
  }
  return out;
}

TEST(MyFuncText, IsTrueTextAcceptsOnlyTheListedForms) {
  const struct {
    std::u16string_view text;
    bool expected;
  } cases[] = {
      {u"TRUE", true}, {u"true", true}, {u"Tr", true},     {u"t", true},         {u"tru", true},
      {u"on", true},   {u"On", true},   {u"1", true},      {u"１", true},        {u"○", true},
      {u"真", true},   {u"正", true},   {u" TRUE", false}, {u"TRUE ", false},    {u"yes", false},
      {u"0", false},   {u"", false},    {u"TRUEX", false}, {u"ＴＲＵＥ", false}, {u"o", false},
  };
  // Beginnings of "true" count in either case, but "o" does not count as a beginning of "on".
  // Blanks around the word are not trimmed, and the full-width digit one is accepted while the
  // full-width word is not.
  for (const auto& c : cases)
    EXPECT_EQ(IsTrueText(c.text), c.expected) << Narrow(c.text);
  EXPECT_EQ(BoolText(true), u"1");
  EXPECT_EQ(BoolText(false), u"0");
}

TEST(MyFuncText, TextToIntGrammarAndRange) {
  const struct {
    std::u16string_view text;
    int32_t expected;
  } cases[] = {
      {u"  42", 42},
      {u"42 ", 0},
      {u"\t42", 0},  // only blanks lead
      {u"-7", -7},
      {u"+7", 7},
      {u"007", 7},
      {u"-0", 0},
      {u"--1", 0},
      {u"999999999", 999999999},
      {u"-999999999", -999999999},
      {u"1000000000", 1000000000},
      {u"$1F", 31},
      {u"x1F", 31},
      {u"X1f", 31},
      {u"0x1F", 31},
      {u"0X1F", 31},
      {u"-$1F", -31},
      {u"1.5", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", 0},
      {u"-2147483648", std::numeric_limits<int32_t>::min()},
      {u"-2147483649", 0},
      {u"99999999999999999999999", 0},
      {u"0000000000000000000000042", 42},
      {u"$FFFFFFFF", -1},
      {u"-$FFFFFFFF", 1},
      {u"$80000000", std::numeric_limits<int32_t>::min()},
      {u"-$80000000", std::numeric_limits<int32_t>::min()},
      {u"$100000000", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"$1G", 0},
      {u"+-1", 0},
      {u"-", 0},
      {u"", 0},
      {u"   ", 0},
      {u"abc", 0},
      {u"１２", 0},  // full-width digits are no digits
  };
  // Hexadecimal digits fill a 32-bit pattern before the sign applies, so $FFFFFFFF is -1 and
  // -$FFFFFFFF is 1. Decimals are checked against the signed range instead: 2147483648 gives 0,
  // yet -2147483648 is valid. Failure also reads as 0, so the result alone cannot tell a bad text
  // from a zero.
  for (const auto& c : cases)
    EXPECT_EQ(TextToInt(c.text), c.expected) << Narrow(c.text);
}

TEST(MyFuncText, IntTextAndAppendIntText) {
  EXPECT_EQ(IntText(0), u"0");
  EXPECT_EQ(IntText(-42), u"-42");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that simply negates
  // before printing would fail here.
  EXPECT_EQ(IntText(std::numeric_limits<int32_t>::min()), u"-2147483648");
  EXPECT_EQ(IntText(std::numeric_limits<int32_t>::max()), u"2147483647");
  std::u16string line = u"lc ";
  AppendIntText(line, 105);
  EXPECT_EQ(line, u"lc 105");
}

TEST(MyFuncText, TextToRealGrammar) {
  const struct {
    std::u16string_view text;
    double expected;
  } cases[] = {
      {u"1.5", 1.5},
      {u"1,5", 0.0},
      {u"-2.5e3", -2500.0},
      {u"+2.5E-3", 0.0025},
      {u" 3", 3.0},
      {u"3 ", 0.0},
      {u"\t3", 0.0},
      {u"5.", 5.0},
      {u".5", 0.5},
      {u".", 0.0},
      {u"1e", 0.0},
      {u"1e+", 0.0},
      {u"e5", 0.0},
      {u"1.2.3", 0.0},
      {u"--1", 0.0},
      {u"inf", 0.0},
      {u"-INF", 0.0},
      {u"nan", 0.0},
      {u"infinity", 0.0},
      {u"0x10", 0.0},
      {u"1e400", 0.0},      // overflow reads as no number
      {u"-1e400", 0.0},     // overflow reads as no number
      {u"0.001e312", 0.0},  // overflow behind leading zeros
      {u"1000e-330", 0.0},  // underflow behind integer digits
      {u"1e-400", 0.0},     // underflow: the rounded value is zero
      {u"0e999999999999", 0.0},
      {u"4.9406564584124654e-324", 4.9406564584124654e-324},  // subnormal kept
      {u"1.7976931348623157e308", 1.7976931348623157e308},
      {u"", 0.0},
      {u"１", 0.0},
  };
  // The comparison is exact, which matters for the smallest subnormal and the largest double.
  // Rejected text, overflow and underflow all give 0.0; the exponent alone does not decide, since
  // 0.001e312 means 1e309 and is out of range.
  for (const auto& c : cases)
    EXPECT_EQ(TextToReal(c.text), c.expected) << Narrow(c.text);
  // Long tokens (beyond the small stack copy) still parse.
  const std::u16string longText = u"0." + std::u16string(200, u'0') + u"1e201";
  // The 1 stands at the 201st decimal place, so the exponent 201 brings the value back to 1.
  // Cutting the 207-character token anywhere would change the result.
  EXPECT_DOUBLE_EQ(TextToReal(longText), 1.0);
}

TEST(MyFuncText, RealTextExamples) {
  const struct {
    double value;
    std::u16string_view expected;
  } cases[] = {
      {12.5, u"12.5"},
      {3.0, u"3"},
      {100.0, u"100"},
      {0.1, u"0.1"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {0.00012345, u"0.00012345"},
      {1e15, u"1E15"},
      {999999999999999.0, u"999999999999999"},
      {999999999999999.9, u"1E15"},  // rounding carries into the next decade
      {123456789012345.6, u"123456789012346"},
      {-0.25, u"-0.25"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {1.23456789012345678e17, u"1.23456789012346E17"},
      {-1.5e-20, u"-1.5E-20"},
      {1e300, u"1E300"},
      {5e-324, u"4.94065645841247E-324"},
      {0.0, u"0"},
      {-0.0, u"0"},
      {std::numeric_limits<double>::infinity(), u"INF"},
      {-std::numeric_limits<double>::infinity(), u"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
  };
  // The table covers both ends of the plain range, rounding at the 15th digit, subnormals, and the
  // values without digits, which print as INF, -INF and NAN.
  for (const auto& c : cases)
    EXPECT_EQ(RealText(c.value), c.expected) << c.value;

  std::u16string line = u"ci ";
  AppendRealText(line, 2.5);
  line.push_back(u' ');
  AppendRealText(line, -1e-7);
  EXPECT_EQ(line, u"ci 2.5 -1E-7");
}

// Random doubles over the whole exponent range: every bit pattern class, and decimal values of
// 1 to 15 digits whose shortest form is already short.
TEST(MyFuncText, RealTextIsTheRounded15DigitFormAndReadsBack) {
  // A fixed seed repeats the same sequence of raw numbers on each run, so a failing value can be
  // met again.
  std::mt19937_64 random(418);
  std::uniform_int_distribution<int> digitCount(1, 15);
  std::uniform_int_distribution<int> exponent(-330, 308);
  for (int i = 0; i < 100000; ++i) {
    double x;
    if (i % 2 == 0) {
      // Even rounds reinterpret 64 random bits as a double, which reaches subnormals and extreme
      // exponents that evenly spread decimals would hardly touch. Infinities and NaN are skipped,
      // as they have no digits to compare.
      const uint64_t bits = random();
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x)) continue;
    } else {
      // Odd rounds build a decimal whose first digit is 1 to 9. The exponent range reaches past
      // both ends of double: large ones may become infinite and are skipped, small ones may become
      // subnormal or zero and are kept.
      std::string text = std::to_string(random() % 9 + 1);
      for (int d = digitCount(random); d > 1; --d)
        text += std::to_string(random() % 10);
      text.append("e").append(std::to_string(exponent(random)));
      x = std::strtod(text.c_str(), nullptr);
      if (!std::isfinite(x)) continue;
      if (random() % 2) x = -x;
    }
    const std::u16string text = RealText(x);
    ASSERT_EQ(Narrow(text), ReferenceRealText(x)) << "bits of " << x;
    const double back = TextToReal(text);
    // Rounding to 15 digits moves a value by at most half a unit of the last digit, which is
    // largest in proportion just above a power of ten: 5e-15 of the value at 1.0. For tiny values
    // that product vanishes, so the limit never falls below one step of the smallest subnormal.
    const double tolerance = std::max(std::fabs(x) * 5.000001e-15, 5e-324);
    ASSERT_LE(std::fabs(back - x), tolerance) << Narrow(text);
  }
}

// The quick path for short decimals must print what the full 15-digit rounding prints, take
// every decimal of up to 15 digits in the plain range, and leave everything else alone: written
// decimals of 1 to 17 digits around every power of ten of the plain range and just outside it,
// their neighbouring doubles, and halfway cases of the 15-digit grid.
TEST(MyFuncText, ShortDecimalsPrintAsTheFullRounding) {
  std::mt19937_64 random(15);
  std::uniform_int_distribution<int> digitCount(1, 17);
  std::uniform_int_distribution<int> pointAt(-5, 17);  // digits before the point
  // Counts the values the quick path accepted, because a path that declined everything would pass
  // the comparisons below without being tested.
  int taken = 0;
  for (int i = 0; i < 400000; ++i) {
    const int digits = digitCount(random);
    std::string mantissa = std::to_string(random() % 9 + 1);
    for (int d = 1; d < digits; ++d)
      mantissa += std::to_string(random() % 10);
    if (i % 7 == 0) mantissa[std::min<std::size_t>(digits, 15) - 1] = '5';  // halfway
    // Places the point by choosing the exponent: three digits 125 with pointAt 1 give 125e-2,
    // which is 1.25.
    const int exponent = pointAt(random) - digits;
    double x = std::strtod((mantissa + "e" + std::to_string(exponent)).c_str(), nullptr);
    // Moves to a neighbouring double, which may no longer be the nearest one to the written
    // decimal. The sign is applied only afterwards, so these two directions mean smaller and
    // larger in magnitude.
    if (i % 5 == 1) x = std::nextafter(x, 0.0);
    if (i % 5 == 2) x = std::nextafter(x, 1e300);
    if (random() % 2) x = -x;

    char buf[32];
    const char* end = FormatShortDecimal(buf, x);
    const std::string reference = ReferenceRealText(x);
    // A null result means the quick path declined, which is allowed here; the check further down
    // names the values it has to take. The end pointer bounds the text, so no terminating zero is
    // needed.
    if (end != nullptr) {
      ++taken;
      ASSERT_EQ(std::string(static_cast<const char*>(buf), end), reference) << "bits of " << x;
    }
    // Trailing zeros do not count as significant: "1200" has its last other digit at index 1 and
    // gives 2. The first digit is never zero, so the search always finds one.
    const std::size_t significant = mantissa.find_last_not_of('0') + 1;
    const int first = exponent + digits;  // digits before the point of the written decimal
    // Only values left unmoved by nextafter can be required. The limits -3 and 15 are those of the
    // plain form in ReferenceRealText.
    const bool shortPlain = i % 5 == 0 && significant <= 15 && first >= -3 && first <= 15;
#if FLT_EVAL_METHOD == 0
    if (shortPlain) {
      ASSERT_NE(end, nullptr) << mantissa << "e" << exponent;
    }
#else
    (void)shortPlain;
#endif
  }
#if FLT_EVAL_METHOD == 0
  // At least a quarter of the 400000 values must have gone through the quick path, otherwise the
  // comparison would prove little.
  EXPECT_GT(taken, 100000);
#endif
  // Around the edges of the plain range and of the digit count.
  for (const double x : {1e-4, 9.99999999999999e-5, 0.1, 0.01, 0.001, 999999999999999.0,
                         99999999999999.9, 1e15, 0.999999999999999, 1.00000000000001, 0.05, -0.5,
                         0.15, 2.25, 12345678901234.5, 1234567890123.45, 123456789012345.6}) {
    char buf[32];
    const char* end = FormatShortDecimal(buf, x);
    if (end != nullptr) {
      EXPECT_EQ(std::string(static_cast<const char*>(buf), end), ReferenceRealText(x)) << x;
    }
    // RealText must agree whether or not the quick path took the value, so this check stands
    // outside the condition.
    EXPECT_EQ(Narrow(RealText(x)), ReferenceRealText(x)) << x;
  }
  char buf[32];
  // Zero is declined here although RealText prints it as "0", so a caller of the quick path needs
  // another way to handle it.
  EXPECT_EQ(FormatShortDecimal(buf, 0.0), nullptr);
  EXPECT_EQ(FormatShortDecimal(buf, std::numeric_limits<double>::quiet_NaN()), nullptr);
  EXPECT_EQ(FormatShortDecimal(buf, 1.0 / 3.0), nullptr);  // needs more than 15 digits
}

// Plain decimals of up to 15 digits read to the very double from_chars gives, halfway cases of
// the binary grid included; every other form is left to the full path.
TEST(MyFuncText, ShortDecimalsReadAsFromChars) {
  std::mt19937_64 random(16);
  std::uniform_int_distribution<int> digitCount(1, 15);
  for (int i = 0; i < 300000; ++i) {
    const int digits = digitCount(random);
    std::string token = random() % 2 ? "-" : "";
    // The position runs from 0 to digits inclusive. With three digits, 0 gives a form like ".407",
    // 1 gives "4.07", and 3 is never reached by the loop, so the token has no point.
    const int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) token += '.';
      token += static_cast<char>('0' + random() % 10);
    }
    double expected = 0.0;
    std::from_chars(token.data(), token.data() + token.size(), expected);
    const std::optional<double> value = ReadShortDecimal(token);
#if FLT_EVAL_METHOD == 0
    ASSERT_TRUE(value.has_value()) << token;
    // Comparing bits also tells -0.0 from 0.0, which == treats as equal; a token such as "-00"
    // must keep its sign.
    ASSERT_EQ(std::bit_cast<uint64_t>(*value), std::bit_cast<uint64_t>(expected)) << token;
    // The same token as UTF-16 code units.
    const std::u16string wide(token.begin(), token.end());
    TShortDecimal number;
    // The scan returns the place where it stopped. Reaching the end shows the whole token was
    // consumed, which has to hold before Valid and Value can speak for the full text.
    ASSERT_EQ(ScanShortDecimal(wide.data(), wide.data() + wide.size(), number),
              wide.data() + wide.size());
    ASSERT_TRUE(number.Valid());
    ASSERT_EQ(std::bit_cast<uint64_t>(number.Value()), std::bit_cast<uint64_t>(expected)) << token;
#else
    // Where intermediate results may carry extra precision, declining is acceptable, but a value
    // that is returned must still be the right one.
    if (value) {
      ASSERT_EQ(*value, expected) << token;
    }
#endif
  }
  // The rejected forms include 16 digits, one more than allowed, and the characters next to the
  // digits in ASCII: '/' before '0' and ':' after '9'. Some stand late in the token, where a
  // reader taking several characters at a time would have to notice them.
  for (const std::string_view other : {"",
                                       "-",
                                       ".",
                                       "-.",
                                       "+1",
                                       "1e5",
                                       "1.5E3",
                                       "1..5",
                                       "1.2.3",
                                       "1234567890123456",
                                       ".1234567890123456",
                                       "123456789012345678901234567890",
                                       "0x10",
                                       "inf",
                                       "nan",
                                       " 1",
                                       "1 ",
                                       "1234567:",
                                       "12345678/9",
                                       "1234\xFF"
                                       "5678",
                                       "123456789012\xC0",
                                       "-12345.6789012/"}) {
    EXPECT_FALSE(ReadShortDecimal(other).has_value()) << other;
  }
}

// The scan that reads sixteen bytes at once stops where the plain scan stops and gives the same
// number, wherever the token stands against the end of its text and of its buffer, whatever
// follows it: tokens of 15 and 16 characters with and without a point, a point right before the
// end, digits running past the text's end into the buffer.
TEST(MyFuncText, ScanShortDecimalBytesIsThePlainScan) {
  std::mt19937 random(34);
  // Gives 0 to n - 1, so n must be positive; the callers below add 1 where a length may be zero.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static constexpr std::string_view kOthers = " \t\r\n.-+eE,x\xC0\x82/:";
  for (int k = 0; k < 400000; ++k) {
    std::string buffer;
    const int size = pick(48);
    for (int i = 0; i < size; ++i) {
      // Seven in ten characters are digits, two are a point or a minus, and one comes from
      // kOthers, so long digit runs are common while stops of each kind still occur.
      const int kind = pick(10);
      buffer.push_back(
          kind < 7   ? static_cast<char>('0' + pick(10))
          : kind < 9 ? (pick(2) == 0 ? '.' : '-')
                     : kOthers[static_cast<std::size_t>(pick(static_cast<int>(kOthers.size())))]);
    }
    const auto from = static_cast<std::size_t>(pick(size + 1));
    // The token is any slice, possibly empty. In a buffer of 40 with from at 10, pick(31) gives a
    // length of 0 to 30, so the text may end before the buffer does or exactly with it.
    const auto to = from + static_cast<std::size_t>(pick(size - static_cast<int>(from) + 1));
    const char* const p = buffer.data() + from;
    const char* const end = buffer.data() + to;
    TShortDecimal plain, fast;
    const char* const plainStop = ScanShortDecimal(p, end, plain);
    // The fast scan gets two limits: the end of the text, which bounds the number, and the end of
    // the buffer, which bounds the memory. Digits lying between them must not enter the result.
    const char* const fastStop = ScanShortDecimalBytes(p, end, buffer.data() + buffer.size(), fast);
    const std::string token(p, end);
    ASSERT_EQ(fastStop - p, plainStop - p) << token;
    ASSERT_EQ(fast.count, plain.count) << token;
    ASSERT_EQ(fast.fraction, plain.fraction) << token;
    ASSERT_EQ(fast.negative, plain.negative) << token;
    // The digit count must agree even for tokens that are too long, but the accumulated digits are
    // compared only up to kMaxDigits.
    if (plain.count <= TShortDecimal::kMaxDigits) {
      ASSERT_EQ(fast.digits, plain.digits) << token;
    }
  }
}

// A real written back as it was read must be exactly what the writer would print: when a short
// decimal says it is as written, RealChars gives the token back; the host's usual forms say so.
TEST(MyFuncText, ShortDecimalsAsWrittenAreWhatTheWriterPrints) {
  const auto asWritten = [](std::string_view token) {
    TShortDecimal number;
    const char* const end = token.data() + token.size();
    // The order matters: an empty token has no last character, and a lone "-" has nothing after
    // its sign, so both must be turned away before the characters are picked below.
    if (token.empty() || ScanShortDecimal(token.data(), end, number) != end || !number.Valid())
      return false;
    // Passes the first character after the sign and the last one, '0' and '5' for "-0.25"; with
    // the scanned number these decide whether the writer would print the same text.
    return number.AsWritten(token[number.negative ? 1 : 0], token.back());
  };
  const auto written = [](std::string_view token) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // EXPECT is used because ASSERT returns without a value on failure, which a lambda returning a
    // string cannot do.
    EXPECT_TRUE(ec == std::errc() && end == token.data() + token.size()) << token;
    char buf[32];
    return std::string(buf, RealChars(buf, value));
  };
  // These tokens must be recognised only where short decimals are exact on this platform; the
  // refusals below hold everywhere.
  if (TShortDecimal::kExact) {
    for (const char* token :
         {"0", "5000", "-5000", "0.5", "-0.25", "0.0001", "-0.0001", "16439.6598326824",
          "-4004.11118867414", "123456789012345", "0.12345678901234", "99999.9999999999"}) {
      EXPECT_TRUE(asWritten(token)) << token;
      EXPECT_EQ(written(token), token);
    }
  }
  for (const char* token :
       {"", "-", "+5", "-0", "007", "00", "1.50", "1.", ".5", "-.5", "1e3", "0.00001",
        "1234567890123456", "0.123456789012345", "12345678.123456789", "1,5", "1.5x", " 1"}) {
    // Most of these would print differently: "-0" as "0", "1.50" as "1.5", "0.00001" as "1E-5".
    // Refusing is allowed even when the text would match, as with 0.123456789012345; only a wrong
    // yes does harm.
    EXPECT_FALSE(asWritten(token)) << token;
  }

  std::mt19937 random(23);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int yes = 0;
  for (int k = 0; k < 200000; ++k) {
    std::string token = pick(2) == 0 ? "-" : "";
    const int integerDigits = 1 + pick(16);
    // A third of the tokens are given a leading zero, which yields both valid "0.x" forms and
    // refused ones such as "007".
    for (int d = 0; d < integerDigits; ++d)
      token.push_back(static_cast<char>('0' + (d == 0 && pick(3) == 0 ? 0 : pick(10))));
    if (pick(3) != 0) {
      token.push_back('.');
      // A third of the fractions start with up to five extra zeros, reaching the border where the
      // writer changes to the exponent form.
      token.append(static_cast<std::size_t>(pick(3) == 0 ? pick(6) : 0), '0');
      const int more = 1 + pick(16);
      for (int d = 0; d < more; ++d)
        token.push_back(static_cast<char>('0' + pick(10)));
    }
    // Checks one direction only: a yes must mean identical text. The count keeps the run from
    // passing by always answering no.
    if (asWritten(token)) {
      ++yes;
      ASSERT_EQ(written(token), token);
    }
  }
  if (TShortDecimal::kExact) {
    EXPECT_GT(yes, 20000);
  }
}

TEST(MyFuncValues, RoundDecimals) {
  const struct {
    int32_t places, mode;
    double value, expected;
  } cases[] = {
      {2, 0, 1.239, 1.23}, {2, 0, 1.125, 1.12}, {2, 2, 1.125, 1.13},  {2, 2, -1.236, -1.24},
      {0, 1, 2.05, 2.0},   {0, 1, 2.15, 3.0},   {15, 2, 1.6, 2.0},    {-3, 2, 1.6, 2.0},
      {1, 1, -2.05, -2.1}, {1, 1, -2.02, -2.1}, {1, 1, -2.005, -2.0}, {14, 0, 0.5, 0.5},
      {2, 7, 0.005, 0.01}, {3, 0, -0.0, 0.0},
  };
  // Mode 0 cuts toward zero. Mode 2 rounds halves away from zero, so 1.125 becomes 1.13. Mode 1
  // goes away from zero once the excess is large enough: with no places 2.05 stays 2 but 2.15
  // becomes 3. Places of 15 and -3 act as 0, since 1.6 gives 2.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundDecimals(c.places, c.mode, c.value), c.expected)
        << c.places << " " << c.mode << " " << c.value;
  }
  // NaN is unequal even to itself, so it needs isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(RoundDecimals(2, 2, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(RoundDecimals(2, 2, -std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

TEST(MyFuncValues, PointDistanceAndMakeRGB) {
  EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5.0);
  EXPECT_DOUBLE_EQ(PointDistance(-1, 0, -1, 0), 0.0);
  EXPECT_EQ(MakeRGB(255, 0, 0), 255);
  EXPECT_EQ(MakeRGB(0, 0, 255), 16711680);
  // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(MakeRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(MakeRGB(0, 0, 256), 16777216);     // not masked
  EXPECT_EQ(MakeRGB(0, 0, 32768), INT32_MIN);  // wraps in 32 bits
}

TEST(MyFuncSubstrings, PositionsCountFromZero) {
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(u"日本"), 2);
  EXPECT_EQ(TextLength(u"\U0001F600"), 2);  // code units, not characters
  EXPECT_EQ(TextCharAt(u"abc", 0), u"a");
  EXPECT_EQ(TextCharAt(u"abc", 2), u"c");
  EXPECT_EQ(TextCharAt(u"abc", 3), u"");  // outside: empty, never a read past the end
  EXPECT_EQ(TextCharAt(u"abc", -1), u"");

  EXPECT_EQ(TextPos(u"lc", u"lc5"), 0);
  EXPECT_EQ(TextPos(u"5", u"lc5"), 2);
  EXPECT_EQ(TextPos(u"x", u"abc"), -1);
  // An empty search text is not found, unlike std::u16string::find, which would return 0.
  EXPECT_EQ(TextPos(u"", u"abc"), -1);
  EXPECT_EQ(TextPos(u"abcd", u"abc"), -1);

  const struct {
    std::u16string_view text;
    int32_t index;
    std::u16string_view expected;
  } from[] = {{u"abc", 5, u""},     {u"abc", 3, u""}, {u"abc", 1, u"bc"},
              {u"abc", -4, u"abc"}, {u"", 0, u""},    {u"file=a b", 5, u"a b"}};
  // A negative index gives the whole text, and one at or past the end gives an empty text.
  for (const auto& c : from)
    EXPECT_EQ(TextFrom(c.text, c.index), c.expected);

  const struct {
    std::u16string_view text;
    int32_t index, count;
    std::u16string_view expected;
  } mid[] = {
      {u"abcdef", 2, 3, u"cde"},     {u"abc", -1, 2, u"ab"},
      {u"abc", 1, 0, u""},           {u"abc", 1, -1, u""},
      {u"abc", 2, 5, u"c"},          {u"abc", 3, 1, u""},
      {u"abc", 1, INT32_MAX, u"bc"}, {u"abc", INT32_MAX, INT32_MAX, u""},
  };
  // A negative start is raised to 0 without shortening the count, so -1 with 2 still gives two
  // characters. The INT32_MAX rows would overflow a 32-bit sum of index and count.
  for (const auto& c : mid)
    EXPECT_EQ(TextMid(c.text, c.index, c.count), c.expected);
}

TEST(MyFuncSubstrings, CharacterClasses) {
  EXPECT_EQ(RemoveSpaces(u"a\t \u3000b"), u"ab");
  EXPECT_EQ(RemoveSpaces(u"\x01\x1F x\r\ny\u3000"), u"xy");
  EXPECT_EQ(RemoveSpaces(u"ａ　ｂ"), u"ａｂ");

  const struct {
    std::u16string_view text;
    bool expected;
  } halfWidth[] = {
      {u" ", true},       {u"~", true},       {u"A", true},   {u"\x7F", false},
      {u"\x1F", false},   {u"\uFF61", true},  {u"ｱ", true},   {u"\uFF9F", true},
      {u"\uFF60", false}, {u"\uFFA0", false}, {u"あ", false}, {u"", false},
  };
  // The accepted ranges are space to '~' and U+FF61 to U+FF9F; the table tests both ends of each
  // and the units just outside.
  for (const auto& c : halfWidth)
    EXPECT_EQ(IsHalfWidth(c.text), c.expected) << Narrow(c.text);

  EXPECT_EQ(SurrogateKind(u"\xD800"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDBFF"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDC00"), 2);
  EXPECT_EQ(SurrogateKind(u"\xDFFF"), 2);
  EXPECT_EQ(SurrogateKind(u"\xD7FF"), 0);
  EXPECT_EQ(SurrogateKind(u"\xE000"), 0);
  EXPECT_EQ(SurrogateKind(u""), 0);
}

TEST(MyFuncSubstrings, TextToBufferNeverWritesPastTheCapacity) {
  char16_t buffer[6];
  // The filler shows which units were written. The buffer is one unit longer than the capacity
  // passed below, so a write just past it is caught.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  TextToBuffer(buffer, 5, u"abc");
  EXPECT_EQ(std::u16string_view(buffer, 4), std::u16string_view(u"abc\0", 4));
  EXPECT_EQ(buffer[4], u'#');

  TextToBuffer(buffer, 5, u"abcdefgh");  // cut so that the zero still fits
  EXPECT_EQ(std::u16string_view(buffer, 5), std::u16string_view(u"abcd\0", 5));
  EXPECT_EQ(buffer[5], u'#');

  TextToBuffer(buffer, 1, u"abc");
  EXPECT_EQ(buffer[0], u'\0');
  // With capacity 0 not even the closing zero may be written, so the filler is put back to reveal
  // any write.
  buffer[0] = u'#';
  TextToBuffer(buffer, 0, u"abc");
  EXPECT_EQ(buffer[0], u'#');
}

TEST(MyFuncQueries, FileThereAndTryDeleteFile) {
  namespace fs = std::filesystem;
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("w418-myfunc-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "日本.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the queries look for it.
  std::ofstream(file) << "x";
  const std::u16string fileName = file.u16string();
  const std::u16string folderName = folder.u16string();

  EXPECT_TRUE(FileThere(fileName));
  EXPECT_FALSE(FileThere(folderName));
  EXPECT_FALSE(FileThere(u""));
  EXPECT_FALSE(TryDeleteFile(folderName));
  EXPECT_FALSE(TryDeleteFile(u""));
  // A zero code unit must not shorten the name to another file's.
  EXPECT_FALSE(FileThere(fileName + std::u16string(1, u'\0') + u"x"));
  EXPECT_FALSE(TryDeleteFile(fileName + std::u16string(1, u'\0') + u"x"));

  // Links count when they lead to a file (where the system lets us make one).
  const fs::path link = folder / "link";
  std::error_code linkError;
  // The error_code form reports failure instead of throwing, so a system that refuses links only
  // skips the link checks. symlink_status then looks at the link itself, not at its target.
  fs::create_symlink(file, link, linkError);
  const bool haveLink = !linkError && fs::is_symlink(fs::symlink_status(link));
  if (haveLink) {
    EXPECT_TRUE(FileThere(link.u16string()));
  }

  EXPECT_TRUE(TryDeleteFile(fileName));
  EXPECT_FALSE(FileThere(fileName));
  if (haveLink) {
    EXPECT_FALSE(FileThere(link.u16string()));  // dangling now
  }
  // The file is already gone, so a second delete has to report false rather than success.
  EXPECT_FALSE(TryDeleteFile(fileName));
  fs::remove_all(folder);
}

TEST(MyFuncQueries, EscapeDownIsTheKeysStateWithoutAWindowHere) {
  // No window is opened by this test, and the query must still return, with false.
  EXPECT_FALSE(EscapeDown());
}

}  // namespace
