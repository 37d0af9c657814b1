// Gathers the small pieces of a file being written into one buffer, so that a file handed over
// a line at a time still goes to the system in large writes. Pieces as big as the buffer go
// straight through.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace platform {

template <typename WriteAll>  // bool(std::string_view): writes every byte or fails
class TStagedWriter {
 public:
  explicit TStagedWriter(WriteAll writeAll) : writeAll_(std::move(writeAll)) {}

  bool Write(std::string_view piece) {
    if (failed_) return false;
    if (piece.size() > kSize - used_) {
      if (!Flush()) return false;
      if (piece.size() >= kSize) return Check(writeAll_(piece));
    }
    std::memcpy(buffer_.get() + used_, piece.data(), piece.size());
    used_ += piece.size();
    return true;
  }

  bool Flush() {
    if (failed_) return false;
    const std::string_view staged(buffer_.get(), used_);
    used_ = 0;
    return staged.empty() || Check(writeAll_(staged));
  }

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 20;

  bool Check(bool ok) {
    failed_ = !ok;
    return ok;
  }

  WriteAll writeAll_;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kSize);
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace platform
