// Text and value helpers shared by the exchange-file code and the window.
//
// Texts are UTF-16 code units (std::u16string); positions count from 0. None of the routines
// throws or reports errors: bad input gives the neutral result (0, 0.0, false, empty text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// True for "T", "TR", "TRU", "TRUE" (any case), "1", "１", "○", "ON" (any case), "真", "正".
bool IsTrueText(std::u16string_view text);
// "1" or "0".
std::u16string BoolText(bool flag);

// Decimal (leading blanks, optional sign) or hexadecimal behind "$", "x", "X", "0x", "0X".
// Anything else, and values outside the 32-bit range, give 0.
int32_t TextToInt(std::u16string_view text);
std::u16string IntText(int32_t value);

// Leading blanks, optional sign, digits with "." fraction and optional exponent; else 0.0.
double TextToReal(std::u16string_view text);
// General format, 15 significant digits, "." as separator ("12.5", "1E-5", "1.23456789012346E17").
std::u16string RealText(double value);
// Same digits as RealText, written as ASCII into `buf` (room for 32 characters); returns the end.
char* RealChars(char* buf, double value);
// Same digits as RealText, appended to `out` as ASCII; the writer's hot path uses them.
void AppendRealText(std::u16string& out, double value);
void AppendRealText(std::string& out, double value);
void AppendIntText(std::u16string& out, int32_t value);
void AppendIntText(std::string& out, int32_t value);

// Cuts (mode 0), raises (mode 1) or rounds half away from zero (other modes) to `places`.
double RoundDecimals(int32_t places, int32_t mode, double value);
double PointDistance(double x1, double y1, double x2, double y2);

int32_t TextLength(std::u16string_view text);
std::u16string TextCharAt(std::u16string_view text, int32_t index);
int32_t TextPos(std::u16string_view sub, std::u16string_view text);
std::u16string TextFrom(std::u16string_view text, int32_t index);
std::u16string TextMid(std::u16string_view text, int32_t index, int32_t count);
// Blanks, ideographic spaces (U+3000) and code units below U+0020: what RemoveSpaces drops.
inline bool IsSpaceUnit(char16_t c) {
  return c <= u' ' || c == u'\u3000';
}
// Drops blanks, ideographic spaces (U+3000) and code units below U+0020.
std::u16string RemoveSpaces(std::u16string_view text);
bool IsHalfWidth(std::u16string_view text);
// 1 leading surrogate, 2 trailing surrogate, 0 otherwise (looks at the first code unit).
int32_t SurrogateKind(std::u16string_view text);
// Copies the text and a terminating zero; a text too long is cut so that the zero still fits.
void TextToBuffer(char16_t* buffer, std::size_t capacity, std::u16string_view text);

bool FileThere(std::u16string_view fileName);
bool TryDeleteFile(std::u16string_view fileName);

// Physical state of the Esc key at this moment (StopToken.h samples it for the write-back).
bool EscapeDown();

int32_t MakeRGB(int32_t r, int32_t g, int32_t b);
