// The output buffer's lines, packed. Seen from outside it is an array of texts (its length, line i
// as a text, entries beyond those written empty); inside, every line stands in one byte buffer
// with one end offset per line: an ASCII line as its bytes followed by CR LF, exactly as the file
// holds it, any other line as its UTF-16 code units. A million elements then cost their text and
// eight bytes a line instead of a heap string each, and saving copies whole runs of ASCII lines
// into the file at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemLines {
 public:
  TMemLines() = default;
  TMemLines(TMemLines&& other) noexcept;
  TMemLines& operator=(TMemLines&& other) noexcept;
  TMemLines(const TMemLines&) = delete;
  TMemLines& operator=(const TMemLines&) = delete;

  // The array's length; lines at `stored()` and beyond it are empty.
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  // A shorter length drops the lines beyond it.
  void resize(std::size_t length);
  // Length 0; the storage is kept for the next run (move from a fresh object to free it).
  void clear() { resize(0); }
  void assign(std::size_t length, std::u16string_view text);
  // Room for `lines` lines of `bytes` bytes in all, so that a big write-back does not regrow.
  void reserve(std::size_t lines, std::size_t bytes);

  // Line i as a text; empty beyond the lines written (and beyond the length).
  std::u16string operator[](std::size_t i) const;

  // Stores line i: the lines after it are dropped first (they carry no meaning once an earlier
  // line is written again), missing ones before it become empty, and the length grows to take it.
  void store(std::size_t i, std::u16string_view text);
  // The same with a line known to be ASCII, given as its bytes.
  void storeAscii(std::size_t i, std::string_view line);
  // The same with a line made of an ASCII head, given as its bytes, and a text.
  void store(std::size_t i, std::string_view asciiHead, std::u16string_view text);
  // The same with line k of `from` (empty beyond its held lines), copied as it is packed.
  void store(std::size_t i, const TMemLines& from, std::size_t k);

  // How many lines are held in the byte buffer (the rest are empty).
  std::size_t stored() const { return ends_.size(); }
  // Held lines as they are packed, from `first` up to (not including) `limit`: either one or more
  // ASCII lines, each followed by CR LF, or one `wide` line as UTF-16 code units in this
  // machine's order (not necessarily aligned for char16_t). Empty at `stored()` and beyond.
  struct TRun {
    std::string_view bytes;
    bool wide = false;
    std::size_t lines = 0;
  };
  TRun run(std::size_t first, std::size_t limit) const;

 private:
  static constexpr uint64_t kWide = uint64_t{1} << 63;

  struct TFree {
    void operator()(char* p) const { std::free(p); }
  };

  std::size_t StartOf(std::size_t i) const {
    return i == 0 ? 0 : static_cast<std::size_t>(ends_[i - 1] & ~kWide);
  }
  void DropFrom(std::size_t i);
  // What storing line i does before the line itself: drops the lines from i on, or adds empty
  // ones up to it, and takes i into the length. The writer stores line after line, so that
  // case is kept short enough to inline.
  void PrepareStore(std::size_t i) {
    if (i != ends_.size()) PrepareOutOfOrder(i);
    if (i >= length_) length_ = i + 1;
  }
  void PrepareOutOfOrder(std::size_t i);
  // Room for `more` bytes after the used ones; returns where they go.
  char* Room(std::size_t more) {
    return capacity_ - used_ >= more ? bytes_.get() + used_ : Grow(more);
  }
  char* Grow(std::size_t more);

  // Grown with realloc: big blocks then move by remapping pages instead of being copied, so a
  // growing buffer never holds its old and new copy at once.
  std::unique_ptr<char, TFree> bytes_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  // End offset of each held line in `bytes_` (behind the CR LF of an ASCII line), with kWide set
  // for a UTF-16 line.
  std::vector<uint64_t> ends_;
  std::size_t length_ = 0;
};
