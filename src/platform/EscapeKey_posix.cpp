#include "platform/EscapeKey.h"

namespace platform {

// Without a display connection there is no key state to ask; the window installs its own probe.
bool EscapeKeyDown() {
  return false;
}

}  // namespace platform
