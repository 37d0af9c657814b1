// The texts of a drawing repeat: a few fonts, layer names and labels stand on thousands of lines.
// Converting between the code page and UTF-16 goes through the system's converter, which costs
// far more than a lookup, so the last conversions are kept and looked up first.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

template <typename TFromChar, typename TToChar>
class TRecentConversions {
 public:
  using TFrom = std::basic_string_view<TFromChar>;
  using TTo = std::basic_string<TToChar>;

  // Appends the conversion of `from` to `out`; convert(from, text) appends it to `text` when it
  // is not known. The conversion must depend on `from` alone.
  template <typename TConvert>
  void Append(TFrom from, TTo& out, TConvert&& convert) {
    if (from.size() > kLongest) {
      convert(from, out);
      return;
    }
    TEntry& entry = entries_[std::hash<TFrom>{}(from) % kEntries];
    if (entry.from != from) {
      entry.from.assign(from);
      entry.to.clear();
      convert(from, entry.to);
    }
    out.append(entry.to);
  }

 private:
  // Few entries of short texts: the memory stays a few kilobytes.
  static constexpr std::size_t kEntries = 64, kLongest = 128;
  struct TEntry {
    std::basic_string<TFromChar> from;
    TTo to;
  };
  std::array<TEntry, kEntries> entries_;
};
