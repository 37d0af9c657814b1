/*
 * Keeps a list of text lines in one contiguous byte buffer, with a table of end offsets marking
 * where each line stops. A line that is all ASCII takes one byte per character plus CR LF; any
 * other is kept as bare UTF-16 units, and the kWide bit in its end offset tells the two apart.
 * Stores append at the end, so storing at an earlier index first discards that line and those
 * after it. Reading hands out either one line as text or a block of neighbouring lines as raw
 * bytes.
 */
#include "jww/TMemLines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// The counters are zeroed along with the buffer's departure, so the moved-from object is a
// consistent empty list.
TMemLines::TMemLines(TMemLines&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      ends_(std::exchange(other.ends_, {})),
      length_(std::exchange(other.length_, 0)) {}

TMemLines& TMemLines::operator=(TMemLines&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    used_ = std::exchange(other.used_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    ends_ = std::exchange(other.ends_, {});
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

// Growing only raises the length: the added lines have no bytes and read as empty.
void TMemLines::resize(std::size_t length) {
  if (length < ends_.size()) DropFrom(length);
  length_ = length;
}

void TMemLines::assign(std::size_t length, std::u16string_view text) {
  clear();
  for (std::size_t i = 0; i < length; ++i)
    store(i, text);
}

// The line count is a total, while the bytes come on top of those already used.
void TMemLines::reserve(std::size_t lines, std::size_t bytes) {
  ends_.reserve(lines);
  if (bytes > capacity_ - used_) Room(bytes);
}

std::u16string TMemLines::operator[](std::size_t i) const {
  const TRun line = run(i, i + 1);
  if (line.lines == 0) return {};
  if (!line.wide) return std::u16string(line.bytes.begin(), line.bytes.end() - 2);  // no CR LF
  std::u16string text(line.bytes.size() / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), line.bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

// A wide line comes back alone, narrow ones as far as they follow each other: with narrow, narrow,
// wide, run(0, 3) gives two lines and run(2, 3) the third. The view points into the buffer, so
// growing it invalidates the result.
TMemLines::TRun TMemLines::run(std::size_t first, std::size_t limit) const {
  limit = std::min(limit, ends_.size());
  if (first >= limit) return {};
  const std::size_t start = StartOf(first);
  const bool wide = (ends_[first] & kWide) != 0;
  std::size_t last = first;
  if (!wide) {
    while (last + 1 < limit && (ends_[last + 1] & kWide) == 0)
      ++last;
  }
  const std::size_t end = static_cast<std::size_t>(ends_[last] & ~kWide);
  return {std::string_view(bytes_.get() + start, end - start), wide, last - first + 1};
}

void TMemLines::store(std::size_t i, std::u16string_view text) {
  store(i, std::string_view(), text);
}

void TMemLines::storeAscii(std::size_t i, std::string_view line) {
  PrepareStore(i);
  const std::size_t n = line.size();
  char* out = Room(n + 2);
  if (n != 0) std::memcpy(out, line.data(), n);
  out[n] = '\r';
  out[n + 1] = '\n';
  used_ += n + 2;
  ends_.push_back(used_);
}

void TMemLines::store(std::size_t i, std::string_view asciiHead, std::u16string_view text) {
  PrepareStore(i);
  // The OR of all units stays below 0x80 only if each unit does: 0x41 with 0x3042 gives 0x3043,
  // hence wide.
  char16_t seen = 0;
  for (const char16_t c : text)
    seen |= c;
  const std::size_t h = asciiHead.size(), n = text.size();
  if (seen < 0x80) {
    char* out = Room(h + n + 2);
    if (h != 0) std::memcpy(out, asciiHead.data(), h);
    for (std::size_t k = 0; k < n; ++k)
      out[h + k] = static_cast<char>(text[k]);
    out[h + n] = '\r';
    out[h + n + 1] = '\n';
    used_ += h + n + 2;
    ends_.push_back(used_);
    return;
  }
  // Units go in with memcpy: the buffer is not aligned for char16_t.
  char* out = Room((h + n) * sizeof(char16_t));
  for (const char c : asciiHead) {
    const char16_t unit = static_cast<unsigned char>(c);
    std::memcpy(out, &unit, sizeof unit);
    out += sizeof unit;
  }
  if (n != 0) std::memcpy(out, text.data(), n * sizeof(char16_t));
  used_ += (h + n) * sizeof(char16_t);
  ends_.push_back(used_ | kWide);
}

void TMemLines::store(std::size_t i, const TMemLines& from, std::size_t k) {
  if (k >= from.ends_.size()) return store(i, std::u16string_view());
  PrepareStore(i);
  const std::size_t start = from.StartOf(k);
  const std::size_t size = static_cast<std::size_t>(from.ends_[k] & ~kWide) - start;
  char* out = Room(size);
  if (size != 0) std::memcpy(out, from.bytes_.get() + start, size);
  used_ += size;
  ends_.push_back(used_ | (from.ends_[k] & kWide));
}

void TMemLines::PrepareOutOfOrder(std::size_t i) {
  if (i < ends_.size()) {
    DropFrom(i);
    return;
  }
  // Empty lines up to i: their CR LF alone.
  const std::size_t missing = i - ends_.size();
  char* out = Room(missing * 2);
  for (std::size_t k = 0; k < missing; ++k) {
    out[2 * k] = '\r';
    out[2 * k + 1] = '\n';
    used_ += 2;
    ends_.push_back(used_);
  }
}

void TMemLines::DropFrom(std::size_t i) {
  used_ = StartOf(i);
  ends_.resize(i);
}

char* TMemLines::Grow(std::size_t more) {
  const std::size_t capacity = std::max({capacity_ * 2, used_ + more, std::size_t{4096}});
  char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
  // A failed realloc leaves the old block with bytes_. After success that block is gone, so bytes_
  // must release it without freeing before taking the new one.
  if (grown == nullptr) throw std::bad_alloc();
  (void)bytes_.release();
  bytes_.reset(grown);
  capacity_ = capacity;
  return bytes_.get() + used_;
}
