/*
 * Chooses at compile time how the physical state of Esc is read and registers that reader through
 * SetEscapeProbe. On the X11 path, a missing application, display or keycode counts as "not
 * pressed", so the operation being watched simply runs on.
 */
#include "EscapeKeyProbe.h"

#include <QGuiApplication>

#include "MyFunc.h"

#if defined(Q_OS_WIN)
#include "platform/EscapeKey.h"
#elif defined(W418_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
// Xlib defines macros (None, Bool, KeyPress) that clash with Qt: include it after Qt.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace {

#if defined(W418_HAVE_X11) && !defined(Q_OS_WIN)
bool X11EscapeDown() {
  auto* app = qGuiApp;
  if (app == nullptr) return false;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return false;  // not on the xcb platform
  Display* display = x11->display();
  if (display == nullptr) return false;
  const KeyCode code = XKeysymToKeycode(display, XK_Escape);
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // The keymap holds one bit per keycode, 256 in 32 bytes: keycode 9 is byte 1, bit 1.
  return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1u;
}
#endif

}  // namespace

void InstallEscapeKeyProbe() {
#if defined(Q_OS_WIN)
  SetEscapeProbe([] { return platform::EscapeKeyDown(); });
#elif defined(W418_HAVE_X11)
  SetEscapeProbe([] { return X11EscapeDown(); });
#else
  SetEscapeProbe([] { return false; });
#endif
}
