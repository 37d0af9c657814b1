#include "platform/EscapeKey.h"

namespace platform {

// No window runs here, so no key can cancel a conversion.
bool EscapeKeyDown() {
  return false;
}

}  // namespace platform
