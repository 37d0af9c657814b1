// The physical state of the Esc key, for interrupting a long write-back.
#pragma once

namespace platform {

// Windows: the asynchronous key state. Elsewhere false: there the window installs its own probe
// (see SetEscapeProbe), since only it knows the display connection.
bool EscapeKeyDown();

}  // namespace platform
