// What both halves of the atomic save share: why the last save failed, and the tests' hooks.
#include <atomic>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemTestHooks.h"
#include "platform/SaveFileAtomically.h"

namespace platform {

namespace {

// The last save's, of any thread: no thread_local here, whose emulated storage under MinGW has
// crashed the 32-bit programs as they ended. Only w418-apply, saving on its one thread, asks.
std::atomic<TSaveFailure> lastSaveFailure{TSaveFailure::None};

}  // namespace

bool WriteFileAtomically(std::u16string_view path,
                         const std::function<bool(const TByteWriter& write)>& produce) {
  lastSaveFailure = TSaveFailure::None;
  lastSaveFailure = detail::SaveFileAtomically(path, produce);
  return lastSaveFailure.load() == TSaveFailure::None;
}

TSaveFailure LastSaveFailure() {
  return lastSaveFailure;
}

namespace detail {

void SetLastSaveFailure(TSaveFailure failure) {
  lastSaveFailure = failure;
}

TFileSystemTestHooks& TestHooks() {
  static TFileSystemTestHooks hooks;
  return hooks;
}

}  // namespace detail

namespace test_hooks {

void SetWriteAccessCheck(std::function<bool(std::u16string_view path)> mayWrite) {
  detail::TestHooks().mayWrite = std::move(mayWrite);
}

void SetTemporaryFileError(int nativeError) {
  detail::TestHooks().temporaryFileError = nativeError;
}

// A save on Linux never waits for a busy file: the observer is only called on Windows.
void SetBusyWaitObserver(std::function<void()> observer) {
  detail::TestHooks().busyWait = std::move(observer);
}

}  // namespace test_hooks

}  // namespace platform
