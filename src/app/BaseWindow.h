// The entry of a window class's messages, shared by the window classes of the front end: one
// static window procedure finds the C++ object that created the window and hands it every
// message through its HandleMessage, where a switch calls one named handler per message.
//
// The object comes in with WM_NCCREATE (the last argument of CreateWindowExW) and is kept in the
// window's user data. The object outlives its window: once WM_NCDESTROY has been handled the
// link is cut and Handle() is null again, so that a window closed by the user is never
// destroyed a second time by its object.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

template <typename Derived>
class BaseWindow {
 public:
  HWND Handle() const { return hwnd_; }

 protected:
  BaseWindow() = default;
  ~BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  // Registers the class `windowClass` describes, once per process; this class's window procedure
  // and the program's instance are filled in. False when it could not be registered.
  static bool RegisterWindowClass(WNDCLASSEXW windowClass) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    if (GetClassInfoExW(instance, windowClass.lpszClassName, &registered)) return true;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    return RegisterClassExW(&windowClass) != 0;
  }

  // Creates the window with this object as its owner of the messages; its handle, or null.
  HWND CreateWindowFor(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style,
                       int x, int y, int width, int height, HWND parent, HMENU menuOrId) {
    CreateWindowExW(exStyle, className, caption, style, x, y, width, height, parent, menuOrId,
                    GetModuleHandleW(nullptr), this);
    return hwnd_;
  }

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BaseWindow* self = nullptr;
    if (message == WM_NCCREATE) {
      self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = static_cast<Derived*>(self)->HandleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
    }
    return result;
  }
};
