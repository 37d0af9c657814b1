// The geometric tests that decide whether an element is written or built, shared by the element
// commands and the builder so that every element the builder accepts is also written.
//
// Coordinates closer than the tolerance are one point and values below it are zero. The tests
// form the difference first and compare in extended precision, so values just around the
// tolerance are judged the same way on every machine with an x87-width long double (NaN fails
// every test alike).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "MyFunc.h"

namespace jww {

constexpr long double kEps = 1e-10L;

inline bool Coincide(double xi, double yi, double xj, double yj) {
  return std::fabs(static_cast<long double>(xi) - static_cast<long double>(xj)) < kEps &&
         std::fabs(static_cast<long double>(yi) - static_cast<long double>(yj)) < kEps;
}

inline bool AboveEps(double v) {
  return static_cast<long double>(v) > kEps;
}

inline bool AbsAboveEps(double v) {
  return std::fabs(static_cast<long double>(v)) > kEps;
}

// A ring ("so", "sg"): both radii positive and the inner one clearly inside the outer.
inline bool RingFits(double r, double ri) {
  return AboveEps(r) && AboveEps(ri) &&
         static_cast<long double>(r) - static_cast<long double>(ri) > kEps;
}

// Which corners of a four-cornered solid are kept: all four, three of them (a triangle), or none.
// Two equal corners make a triangle, or nothing when they are opposite each other; the first rule
// that applies decides.
struct TSolid4Corners {
  int count;                    // 4, 3 or 0
  std::array<int, 3> triangle;  // with count 3: the corners (0 to 3) of the triangle
};

inline TSolid4Corners Solid4Corners(const double (&x)[4], const double (&y)[4]) {
  const auto same = [&](int i, int j) { return Coincide(x[i], y[i], x[j], y[j]); };
  if (same(0, 1)) return {3, {0, 2, 3}};
  if (same(0, 2)) return {0, {}};
  if (same(0, 3)) return {3, {0, 1, 2}};
  if (same(1, 2)) return {3, {0, 1, 3}};
  if (same(1, 3)) return {0, {}};
  if (same(2, 3)) return {3, {0, 1, 2}};
  return {4, {}};
}

// Blanks, ideographic spaces and control characters only: nothing the host could show. The
// characters RemoveSpaces drops, looked for without building the text it would give.
inline bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), IsSpaceUnit);
}

// The figure of a dimension without text: its length to ten decimal places, halves upward.
inline std::u16string MeasuredLength(double x1, double y1, double x2, double y2) {
  const long double d = PointDistance(x1, y1, x2, y2);
  return RealText(static_cast<double>(std::trunc(d / kEps + 0.5L) * kEps));
}

}  // namespace jww
