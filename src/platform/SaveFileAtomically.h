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

// What the system's error of the call that just failed (errno, or GetLastError on Windows) means
// for the user.
TSaveFailure FailureOfLastSystemError();
// Puts in place of what the last save gave as its failure a cause found beside it.
void SetLastSaveFailure(TSaveFailure failure);

struct TFileSystemTestHooks {
  std::function<bool(std::u16string_view path)> mayWrite;  // empty: the system's answer
  std::atomic<int> temporaryFileError{0};  // an errno or a Win32 error code; 0: none
  std::function<void()> busyWait;          // called before a save waits for a busy file
};
TFileSystemTestHooks& TestHooks();

}  // namespace platform::detail
