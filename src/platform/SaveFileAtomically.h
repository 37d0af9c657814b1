// Inside the platform layer: the half of WriteFileAtomically that each system does its own way,
// and the stand-ins the tests set (FileSystemTestHooks.h), kept once for both halves.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform::detail {

// The save itself: the temporary file, the bytes, the replace; why it failed, or None.
TSaveFailure SaveFileAtomically(std::u16string_view path,
                                const std::function<bool(const TByteWriter& write)>& produce);

struct TFileSystemTestHooks {
  std::function<bool(std::u16string_view path)> mayWrite;  // empty: the system's answer
  std::atomic<int> temporaryFileError{0};  // an errno or a Win32 error code; 0: none
  std::function<void()> busyWait;          // called before a save waits for a busy file
};
TFileSystemTestHooks& TestHooks();

}  // namespace platform::detail
