// The Esc-key probe that lets the user interrupt a long write-back. The core asks EscapeDown()
// every 100 elements while no messages are processed, so the probe reads the physical key state:
// through the X11 display of the running Qt application on Linux, the Win32 key state on
// Windows, and false on every other Qt platform (offscreen, Wayland).
#pragma once

// Installs the probe with SetEscapeProbe; call once a QGuiApplication exists.
void InstallEscapeKeyProbe();
