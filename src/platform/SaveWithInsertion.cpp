// The save whose first lines come last: the rest waits in a scratch file beside the target, then
// the file is written as the lines and a block copy of the rest, through the one atomic save.
#include <memory>

#include "platform/FileSystem.h"
#include "platform/SaveFileAtomically.h"
#include "platform/ScratchFile.h"
#include "platform/StagedWriter.h"

namespace platform {

bool WriteFileAtomicallyWithInsertion(std::u16string_view path,
                                      const std::function<bool(const TByteWriter& write)>& produce,
                                      const std::function<TInsertion()>& insertion) {
  TScratchFile scratch;
  const bool written = WriteFileAtomically(path, [&](const TByteWriter& write) {
    if (!scratch.Open(path)) return false;
    TStagedWriter staged([&scratch](std::string_view piece) { return scratch.Write(piece); });
    if (!produce([&staged](std::string_view piece) { return staged.Write(piece); }) ||
        !staged.Flush())
      return false;
    const TInsertion inserted = insertion();
    const uint64_t size = scratch.Size();
    const uint64_t at = inserted.at < size ? inserted.at : size;
    constexpr std::size_t kCopy = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopy);
    return scratch.CopyTo(0, at, buffer.get(), kCopy, write) && write(inserted.bytes) &&
           scratch.CopyTo(at, size, buffer.get(), kCopy, write);
  });
  // The save saw only that the bytes stopped coming; the scratch file knows why.
  if (!written && LastSaveFailure() == TSaveFailure::Stopped &&
      scratch.Failure() != TSaveFailure::None)
    detail::SetLastSaveFailure(scratch.Failure());
  return written;
}

}  // namespace platform
