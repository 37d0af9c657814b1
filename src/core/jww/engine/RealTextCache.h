// The texts of recently written reals, so that a repeated value is copied instead of formatted.
//
// Drawings repeat their numbers: grid coordinates, the shared end points of a chain of lines,
// common radii and sizes. Formatting a real to 15 digits is by far the dearest step of writing
// back, so the texts of recently written values are kept in a small table keyed by the value's
// bits. Each writer owns one (the store for its own buffer, each slot of the lines formatted
// ahead for its own): a cache never crosses threads, and a hit or miss never changes a text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MyFunc.h"

class TRealTextCache {
 public:
  // Room a text takes at `out`, beyond its length.
  static constexpr std::size_t kRoom = 32;

  // Writes the text of `value` at `out` and returns its length; `out` must have kRoom bytes.
  std::size_t Copy(char* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    Entry& e = entries_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (e.length != 0 && e.bits == bits) {
      // Copies of a fixed size need no call; most texts fit the shorter one.
      if (e.length <= 16) {
        std::memcpy(out, e.text, 16);
      } else {
        std::memcpy(out, e.text, kMaxText);
      }
      return e.length;
    }
    const auto length = static_cast<std::size_t>(RealChars(out, value) - out);
    if (length <= kMaxText) {
      e.bits = bits;
      e.length = static_cast<uint8_t>(length);
      std::memcpy(e.text, out, length);
    }
    return length;
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kMaxText = 23;  // "-1.23456789012346E-308" has 22
  struct Entry {
    uint64_t bits;
    uint8_t length;  // 0: empty
    char text[kMaxText];
  };
  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};
