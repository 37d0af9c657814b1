#include "platform/Memory.h"

namespace platform {

// Windows has no call that backs pages of committed memory ahead of the first write.
void PrepareForWriting(void*, std::size_t) {}

// Large pages on Windows need a privilege that users do not hold.
void PreferLargePages(void*, std::size_t) {}

// The Windows heap merges freed blocks as they are freed.
void TidyFreedMemory() {}

}  // namespace platform
