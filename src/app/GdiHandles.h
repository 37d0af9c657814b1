// Owners of the GDI objects the window makes (brushes, fonts, bitmaps, a memory DC) and of the
// icons it loads: each frees its object when it goes or takes another, so that no path through
// the code has to remember it. An object selected into a DC is put back by SelectedObject before
// the DC or the object goes, as GDI asks.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

template <typename Handle, BOOL(WINAPI* Free)(Handle)>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

namespace gdi_detail {
// DeleteObject takes any GDI object; each owner below names the kind it holds.
template <typename Handle>
BOOL WINAPI DeleteGdiObject(Handle object) {
  return DeleteObject(object);
}
}  // namespace gdi_detail

using Brush = OwnedHandle<HBRUSH, gdi_detail::DeleteGdiObject<HBRUSH>>;
using Font = OwnedHandle<HFONT, gdi_detail::DeleteGdiObject<HFONT>>;
using Bitmap = OwnedHandle<HBITMAP, gdi_detail::DeleteGdiObject<HBITMAP>>;
using Pen = OwnedHandle<HPEN, gdi_detail::DeleteGdiObject<HPEN>>;
using MemoryDC = OwnedHandle<HDC, DeleteDC>;
// An icon loaded at a size of its own (LoadImageW without LR_SHARED) is the loader's to free.
using Icon = OwnedHandle<HICON, DestroyIcon>;

// Selects an object into a DC for a scope and puts the one it replaced back at its end.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() { SelectObject(dc_, previous_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A bitmap of the size given, compatible with `target`, selected into a memory DC of its own:
// drawing goes there first and is copied to the screen in one piece.
class OffscreenBuffer {
 public:
  OffscreenBuffer(HDC target, int width, int height)
      : dc_(CreateCompatibleDC(target)),
        bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)),
        selected_(dc_.Get(), bitmap_.Get()) {}

  HDC Dc() const { return dc_.Get(); }

 private:
  // In this order: the bitmap is put back out of the DC before either goes.
  MemoryDC dc_;
  Bitmap bitmap_;
  SelectedObject selected_;
};

// The device context of a window's client area, for measuring, given back at the end.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() { ReleaseDC(window_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint and EndPaint for a WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};
