// Windows: the Esc key's physical state at this moment, not a queued key message, so that a
// long write-back that processes no messages can still be interrupted.
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

#include "platform/EscapeKey.h"

namespace platform {

bool EscapeKeyDown() {
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

}  // namespace platform
