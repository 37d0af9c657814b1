#include "MyFunc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "ShortDecimal.h"
#include "platform/EscapeKey.h"
#include "platform/FileSystem.h"

namespace {

constexpr char16_t kBlank = u' ';

// A narrow copy of an ASCII token for std::from_chars: short tokens stay on the stack.
class AsciiToken {
 public:
  explicit AsciiToken(std::u16string_view text) {
    if (text.size() <= small_.size()) {
      data_ = small_.data();
    } else {
      large_.resize(text.size());
      data_ = large_.data();
    }
    for (std::size_t i = 0; i < text.size(); ++i)
      data_[i] = static_cast<char>(text[i]);
    size_ = text.size();
  }
  AsciiToken(const AsciiToken&) = delete;
  AsciiToken& operator=(const AsciiToken&) = delete;

  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

 private:
  std::array<char, 64> small_{};
  std::string large_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::size_t SkipBlanks(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank)
    ++i;
  return i;
}

// Appends narrow ASCII characters to a UTF-16 text, or to a byte text as they are.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
  const std::size_t old = out.size();
  out.resize(old + static_cast<std::size_t>(last - first));
  char16_t* dest = out.data() + old;
  for (const char* p = first; p != last; ++p)
    *dest++ = static_cast<unsigned char>(*p);
}
// (By length: the iterator form of append goes through replace.)
void AppendAscii(std::string& out, const char* first, const char* last) {
  out.append(first, static_cast<std::size_t>(last - first));
}

// Writes `value` (finite, not zero) in the general format with at most 15 significant digits
// into `buf` and returns the end. `buf` must hold 32 characters.
char* FormatReal(char* buf, double value) {
  // Drawings are made of whole numbers and short decimals in the plain range: there the integer
  // form, or the shortest fixed form when it has at most 15 significant digits, already is the
  // 15-digit rounding, and the writer formats millions of them.
  const double magnitude = std::fabs(value);
  bool longDigits = false;  // the shortest form is known to need more than 15 digits
  if (magnitude < 1e15) {
    if (std::trunc(value) == value) {
      return std::to_chars(buf, buf + 32, static_cast<int64_t>(value)).ptr;
    }
    if (char* end = FormatShortDecimal(buf, value)) return end;
    if (magnitude >= 1e-4) {
      const auto fixed = std::to_chars(buf, buf + 32, value, std::chars_format::fixed);
      if (fixed.ec == std::errc()) {
        // The value is not whole, so the form has a point: "123.45" or "0.00123".
        const char* first = buf + (value < 0 ? 1 : 0);
        if (magnitude < 1) {
          first += 2;  // "0."
          while (*first == '0')
            ++first;
        }
        const auto significant = fixed.ptr - first - (magnitude < 1 ? 0 : 1);
        if (significant <= 15) return fixed.ptr;
        longDigits = true;
      }
    }
  }

  // Scientific digits: for a normal double the shortest round-trip form is the 15-digit
  // rounding whenever it has at most 15 significant digits (half an ulp is far below half a step
  // of the 15-digit grid); longer forms and subnormals, whose ulp is coarse, need the explicit
  // rounding.
  std::array<char, 40> sci;
  std::to_chars_result res{sci.data(), std::errc()};
  const char* expMark = sci.data();
  if (!longDigits) {
    res = std::to_chars(sci.data(), sci.data() + sci.size(), value, std::chars_format::scientific);
    expMark = std::find(sci.data(), res.ptr, 'e');
    std::size_t mantissaDigits = static_cast<std::size_t>(expMark - sci.data());
    if (sci[0] == '-') --mantissaDigits;
    if (mantissaDigits > 1) --mantissaDigits;  // the decimal point
    longDigits = mantissaDigits > 15 || magnitude < std::numeric_limits<double>::min();
  }
  if (longDigits) {
    res = std::to_chars(sci.data(), sci.data() + sci.size(), value, std::chars_format::scientific,
                        14);
    expMark = std::find(sci.data(), res.ptr, 'e');
  }

  // Digit string without sign, point and trailing zeros.
  std::array<char, 20> digits;
  std::size_t digitCount = 0;
  for (const char* p = sci.data(); p != expMark; ++p) {
    if (*p >= '0' && *p <= '9') digits[digitCount++] = *p;
  }
  while (digitCount > 1 && digits[digitCount - 1] == '0')
    --digitCount;

  int exponent = 0;  // of the first digit: d.ddd × 10^exponent
  const char* expFirst = expMark + 1;
  if (*expFirst == '+') ++expFirst;
  std::from_chars(expFirst, res.ptr, exponent);

  char* out = buf;
  if (value < 0) *out++ = '-';
  const int e = exponent + 1;  // 10^(e-1) <= |value| < 10^e
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -e; ++i)
        *out++ = '0';
      for (std::size_t i = 0; i < digitCount; ++i)
        *out++ = digits[i];
    } else {
      const std::size_t intDigits = static_cast<std::size_t>(e);
      for (std::size_t i = 0; i < intDigits; ++i)
        *out++ = i < digitCount ? digits[i] : '0';
      if (digitCount > intDigits) {
        *out++ = '.';
        for (std::size_t i = intDigits; i < digitCount; ++i)
          *out++ = digits[i];
      }
    }
  } else {
    *out++ = digits[0];
    if (digitCount > 1) {
      *out++ = '.';
      for (std::size_t i = 1; i < digitCount; ++i)
        *out++ = digits[i];
    }
    *out++ = 'E';
    out = std::to_chars(out, buf + 32, exponent).ptr;
  }
  return out;
}

// Decimal exponent of the first non-zero digit of a validated real text ("0.001e5" gives 2);
// only asked when the value is out of range, to tell overflow from underflow.
long long LeadingDigitExponent(std::u16string_view mantissa, std::u16string_view exponentDigits,
                               bool negativeExponent) {
  long long exponent = 0;
  for (char16_t c : exponentDigits) {
    exponent = std::min<long long>(exponent * 10 + (c - u'0'), 1'000'000'000);
  }
  if (negativeExponent) exponent = -exponent;
  long long position = -1;  // exponent of the digit before the point, counted back from it
  const std::size_t point = mantissa.find(u'.');
  const std::size_t intLength = point == std::u16string_view::npos ? mantissa.size() : point;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == u'.') continue;
    if (mantissa[i] != u'0') {
      position = i < intLength ? static_cast<long long>(intLength - i) - 1
                               : -static_cast<long long>(i - intLength);
      break;
    }
  }
  return position + exponent;
}

}  // namespace

bool IsTrueText(std::u16string_view text) {
  // The accepted forms use only ASCII letters, so ASCII upper-casing decides the same as any
  // locale's casing would.
  if (text.empty() || text.size() > 4) return false;
  std::u16string upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  static constexpr std::u16string_view kTrueForms[] = {u"T",  u"TR",     u"TRU", u"TRUE", u"1",
                                                       u"１", u"\u25CB", u"ON",  u"真",   u"正"};
  for (std::u16string_view form : kTrueForms) {
    if (upper == form) return true;
  }
  return false;
}

std::u16string BoolText(bool flag) {
  return flag ? u"1" : u"0";
}

int32_t TextToInt(std::u16string_view text) {
  // Nearly every integer of a file is a short plain decimal ("5", "-1", "255"): up to nine
  // digits always fit, so those are read directly.
  {
    const bool minus = !text.empty() && text[0] == u'-';
    const std::u16string_view digits = text.substr(minus ? 1 : 0);
    if (!digits.empty() && digits.size() <= 9 && std::ranges::all_of(digits, IsDigit)) {
      int32_t value = 0;
      for (const char16_t c : digits)
        value = value * 10 + (c - u'0');
      return minus ? -value : value;
    }
  }
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  std::u16string_view rest = text.substr(i);
  bool hex = false;
  if (rest.starts_with(u"0x") || rest.starts_with(u"0X")) {
    hex = true;
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')) {
    hex = true;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return 0;
  for (char16_t c : rest) {
    if (hex ? !IsHexDigit(c) : !IsDigit(c)) return 0;
  }

  const AsciiToken token(rest);
  if (hex) {
    uint32_t bits = 0;  // a two's-complement pattern of up to 32 bits
    auto [ptr, ec] = std::from_chars(token.begin(), token.end(), bits, 16);
    if (ec != std::errc() || ptr != token.end()) return 0;
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(token.begin(), token.end(), magnitude, 10);
  if (ec != std::errc() || ptr != token.end()) return 0;
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return 0;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

namespace {

template <typename Text>
void AppendRealTo(Text& out, double value) {
  std::array<char, 32> buf;
  AppendAscii(out, buf.data(), RealChars(buf.data(), value));
}

template <typename Text>
void AppendIntTo(Text& out, int32_t value) {
  std::array<char, 16> buf;
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  AppendAscii(out, buf.data(), res.ptr);
}

}  // namespace

char* RealChars(char* buf, double value) {
  if (std::isnan(value)) return std::copy_n("NAN", 3, buf);
  if (std::isinf(value))
    return value < 0 ? std::copy_n("-INF", 4, buf) : std::copy_n("INF", 3, buf);
  if (value == 0.0) return std::copy_n("0", 1, buf);  // negative zero too
  return FormatReal(buf, value);
}

std::u16string IntText(int32_t value) {
  std::u16string text;
  AppendIntText(text, value);
  return text;
}

void AppendIntText(std::u16string& out, int32_t value) {
  AppendIntTo(out, value);
}
void AppendIntText(std::string& out, int32_t value) {
  AppendIntTo(out, value);
}

double TextToReal(std::u16string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Digits with an optional "." fraction (at least one digit in all), then an optional
  // exponent with at least one digit; nothing may follow.
  const std::size_t mantissaStart = i;
  std::size_t digitCount = 0;
  while (i < text.size() && IsDigit(text[i]))
    ++i, ++digitCount;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i, ++digitCount;
  }
  if (digitCount == 0) return 0.0;
  const std::u16string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  bool negativeExponent = false;
  std::u16string_view exponentDigits;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
      negativeExponent = text[i] == u'-';
      ++i;
    }
    const std::size_t expStart = i;
    while (i < text.size() && IsDigit(text[i]))
      ++i;
    if (i == expStart) return 0.0;
    exponentDigits = text.substr(expStart, i - expStart);
  }
  if (i != text.size()) return 0.0;

  // std::from_chars takes no "+" sign, so the sign is applied afterwards.
  const AsciiToken token(text.substr(mantissaStart));
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(token.begin(), token.end(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as no number; underflow is the correctly rounded zero.
    if (LeadingDigitExponent(mantissa, exponentDigits, negativeExponent) > 0) return 0.0;
    value = 0.0;
  } else if (ec != std::errc() || ptr != token.end()) {
    return 0.0;
  }
  return negative ? -value : value;
}

std::u16string RealText(double value) {
  std::u16string text;
  AppendRealText(text, value);
  return text;
}

void AppendRealText(std::u16string& out, double value) {
  AppendRealTo(out, value);
}
void AppendRealText(std::string& out, double value) {
  AppendRealTo(out, value);
}

double RoundDecimals(int32_t places, int32_t mode, double value) {
  long double scale = 1.0L;
  if (places >= 1 && places <= 14) {
    for (int32_t i = 0; i < places; ++i)
      scale *= 10.0L;
  }
  long double a = std::fabs(static_cast<long double>(value)) * scale;
  if (mode == 1) {
    a += 0.9L;
  } else if (mode != 0) {
    a += 0.5L;
  }
  a = std::trunc(a) / scale;
  return static_cast<double>(value < 0 ? -a : a);
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

int32_t TextLength(std::u16string_view text) {
  return static_cast<int32_t>(
      std::min<std::size_t>(text.size(), std::numeric_limits<int32_t>::max()));
}

std::u16string TextCharAt(std::u16string_view text, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return {};
  return std::u16string(1, text[static_cast<std::size_t>(index)]);
}

int32_t TextPos(std::u16string_view sub, std::u16string_view text) {
  if (sub.empty()) return -1;
  const std::size_t pos = text.find(sub);
  if (pos == std::u16string_view::npos) return -1;
  return static_cast<int32_t>(pos);
}

std::u16string TextFrom(std::u16string_view text, int32_t index) {
  const std::size_t start = index < 0 ? 0 : static_cast<std::size_t>(index);
  if (start >= text.size()) return {};
  return std::u16string(text.substr(start));
}

std::u16string TextMid(std::u16string_view text, int32_t index, int32_t count) {
  if (count <= 0) return {};
  const std::size_t start = index < 0 ? 0 : static_cast<std::size_t>(index);
  if (start >= text.size()) return {};
  return std::u16string(text.substr(start, static_cast<std::size_t>(count)));
}

std::u16string RemoveSpaces(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (char16_t c : text) {
    if (!IsSpaceUnit(c)) result.push_back(c);
  }
  return result;
}

bool IsHalfWidth(std::u16string_view text) {
  // Text comparison with the bounds, as the callers' one-character texts need it.
  return (text >= u" " && text <= u"~") || (text >= u"\uFF61" && text <= u"\uFF9F");
}

int32_t SurrogateKind(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t c = text[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

void TextToBuffer(char16_t* buffer, std::size_t capacity, std::u16string_view text) {
  if (buffer == nullptr || capacity == 0) return;
  const std::size_t length = std::min(text.size(), capacity - 1);
  if (length > 0) std::memcpy(buffer, text.data(), length * sizeof(char16_t));
  buffer[length] = u'\0';
}

bool FileThere(std::u16string_view fileName) {
  return !fileName.empty() && platform::FileExists(fileName);
}

bool TryDeleteFile(std::u16string_view fileName) {
  return !fileName.empty() && platform::DeleteFileQuietly(fileName);
}

bool EscapeDown() {
  return platform::EscapeKeyDown();
}

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
  // 32-bit arithmetic that wraps like the host's, without signed overflow.
  const uint32_t value = static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                         static_cast<uint32_t>(b) * 65536u;
  return static_cast<int32_t>(value);
}
