// The physical state of the Esc key, for interrupting a long write-back. The core asks it
// through EscapeDown (MyFunc.h), sampled by the window's stop token (StopToken.h).
#pragma once

namespace platform {

// Windows: the key as it is at this moment, not a queued key message. Elsewhere always false:
// the window exists only on Windows, and on Linux only the apply command converts, with nobody
// at a keyboard to cancel it.
bool EscapeKeyDown();

}  // namespace platform
