// Reading a file piece by piece on top of TFileReader, the same on every system.
#include <memory>

#include "platform/FileSystem.h"

namespace platform {

bool ReadFilePieces(std::u16string_view path,
                    const std::function<bool(std::string_view piece)>& take) {
  TFileReader reader;
  if (!reader.Open(path)) return false;
  constexpr std::size_t kPiece = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
  for (;;) {
    const std::ptrdiff_t got = reader.Read(buffer.get(), kPiece);
    if (got < 0) return false;
    if (got == 0 || !take(std::string_view(buffer.get(), static_cast<std::size_t>(got))))
      return true;
  }
}

}  // namespace platform
