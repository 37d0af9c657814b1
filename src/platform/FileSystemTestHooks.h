// Tests only: stand-ins for answers of the system that a test cannot bring about on its machine
// (a run as root may write every file; a disk is seldom full on purpose). Set them while no save
// runs, and reset them before the test ends.
#pragma once

#include <functional>
#include <string_view>

namespace platform::test_hooks {

// Replaces the system's answer to "may this program write the file?"; empty: the system's.
void SetWriteAccessCheck(std::function<bool(std::u16string_view path)> mayWrite);

// Every temporary file a save tries to create fails with this system error (an errno on Linux,
// a Win32 error code on Windows); 0: none fails.
void SetTemporaryFileError(int nativeError);

// Called on the saving thread each time a save finds its file busy (held by another program for
// a moment: Windows only) and is about to wait before it tries again; empty: nothing is called.
// A test that holds the file lets it go there, however fast or slow the machine.
void SetBusyWaitObserver(std::function<void()> observer);

}  // namespace platform::test_hooks
